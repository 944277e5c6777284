# Turns one word list of the npm package naughty-words (a JSON array of strings) into the chat
# filter's content: one word a line, each line ended by a line feed.
#   cmake -DSOURCE=<code>.json -DOUTPUT=<content>/BadWords/<code>.txt -P WordListContent.cmake
# A list that is not an array of strings, or a word holding a line break, stops the build: the
# line format could not carry it.
file(READ "${SOURCE}" json)
string(JSON kind ERROR_VARIABLE error TYPE "${json}")
if(error OR NOT kind STREQUAL "ARRAY")
    message(FATAL_ERROR "${SOURCE}: not a JSON array of words ${error}")
endif()
string(JSON count LENGTH "${json}")
set(text "")
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON type TYPE "${json}" ${index})
        if(NOT type STREQUAL "STRING")
            message(FATAL_ERROR "${SOURCE}: entry ${index} is a ${type}, not a word")
        endif()
        string(JSON word GET "${json}" ${index})
        if(word MATCHES "[\r\n]")
            message(FATAL_ERROR "${SOURCE}: entry ${index} holds a line break")
        endif()
        string(APPEND text "${word}\n")
    endforeach()
endif()
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
