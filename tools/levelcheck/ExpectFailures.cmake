# Runs the level checker on levels that must each fail: the checker has to exit with 1 and print
# one line naming every one of them.
execute_process(COMMAND ${CHECKER} --catalogue ${CATALOGUE} ${LEVELS}
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(NOT result EQUAL 1)
    message(FATAL_ERROR "the checker exited with ${result}, expected 1")
endif()
foreach(level IN LISTS LEVELS)
    string(FIND "${output}" "${level}:" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no failure line for ${level}")
    endif()
endforeach()
