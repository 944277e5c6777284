# The module-graph checker on small graphs and source trees written here: the cycle it reports
# (in order, behind a tail, through a header with no file of its own in a subfolder), the file
# built outside its module's folder, and a graph along one direction that passes.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/VelmoraModuleGraph.cmake")

set(failures 0)
# expect(<what> <actual> STREQUAL|MATCHES <expected>)
function(expect what actual test expected)
    if(NOT "${actual}" ${test} "${expected}")
        message(SEND_ERROR "${what}: got '${actual}', expected ${test} '${expected}'")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

# Cycle finding: edges, and the cycle expected (empty for none).
foreach(case IN ITEMS
        "a diamond has none|a>b,a>c,b>d,c>d|"
        "two modules that need each other|a>b,b>a|a,b,a"
        "three in a ring behind a tail, with a way out|x>a,a>b,b>c,c>a,c>d|a,b,c,a"
        "a module on itself|a>a|a,a")
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 edges)
    list(LENGTH fields count)
    set(expected "")
    if(count GREATER 2)
        list(GET fields 2 expected)
    endif()
    string(REPLACE "," ";" edges "${edges}")
    string(REPLACE "," ";" expected "${expected}")
    velmora_graph_find_cycle(cycle ${edges})
    expect("${name}" "${cycle}" STREQUAL "${expected}")
endforeach()

# check_tree(<errors> <name> <lower sources> <upper sources> <file>...): writes a source tree of
# two folders, `lower` and `upper`, where upper links lower, and checks it. The sources are
# comma-separated paths in the tree; each file is "path=text", "|" starting a new line.
function(check_tree errors name lower_sources upper_sources)
    set(root "${SCRATCH}/${name}")
    file(REMOVE_RECURSE "${root}")
    foreach(entry IN LISTS ARGN)
        string(FIND "${entry}" "=" at)
        string(SUBSTRING "${entry}" 0 ${at} path)
        math(EXPR from "${at} + 1")
        string(SUBSTRING "${entry}" ${from} -1 text)
        string(REPLACE "|" "\n" text "${text}")
        file(WRITE "${root}/${path}" "${text}\n")
    endforeach()
    set(VELMORA_GRAPH_INCLUDE_ROOT "${root}")
    set(VELMORA_GRAPH_MODULES lower upper)
    foreach(module IN ITEMS lower upper)
        set(VELMORA_GRAPH_${module}_DIR "${root}/${module}")
        string(REPLACE "," ";" sources "${${module}_sources}")
        list(TRANSFORM sources PREPEND "${root}/")
        set(VELMORA_GRAPH_${module}_SOURCES ${sources})
    endforeach()
    set(VELMORA_GRAPH_upper_LINKS lower)
    velmora_graph_check(found)
    set(${errors} "${found}" PARENT_SCOPE)
endfunction()

check_tree(errors along-one-direction lower/Menu.cpp upper/Level.cpp
    "lower/Menu.h=#pragma once"
    "lower/Menu.cpp=#include \"lower/Menu.h\"|#include \"lower/Keys.h\""
    "lower/Keys.h=#pragma once|#include <string>"
    "upper/Level.h=#pragma once|#include \"lower/Menu.h\""
    "upper/Level.cpp=#include \"upper/Level.h\"|#include \"lower/Keys.h\"")
expect("a graph along one direction" "${errors}" STREQUAL "")

check_tree(errors menu-calls-the-level lower/Menu.cpp upper/Level.cpp
    "lower/Menu.h=#pragma once"
    "lower/Menu.cpp=#include \"lower/Menu.h\"|#include \"upper/Level.h\""
    "upper/Level.h=#pragma once"
    "upper/Level.cpp=#include \"upper/Level.h\"")
expect("an include against the links" "${errors}" MATCHES
    "cycle: lower -> upper -> lower:\n  lower/Menu.cpp \\(lower\\) includes upper/Level.h \\(upper\\)\n  upper links lower$")

check_tree(errors header-on-its-own lower/Menu.cpp upper/Level.cpp
    "lower/detail/Keys.h=#pragma once|#include \"upper/Level.h\""
    "lower/Menu.cpp=#include \"lower/Menu.h\""
    "lower/Menu.h=#pragma once"
    "upper/Level.h=#pragma once"
    "upper/Level.cpp=#include \"upper/Level.h\"")
expect("a header with no file of its own, in a subfolder" "${errors}" MATCHES
    "lower/detail/Keys.h \\(lower\\) includes upper/Level.h \\(upper\\)")

check_tree(errors built-in-another-folder "" "upper/Level.cpp,lower/Menu.cpp"
    "lower/Menu.h=#pragma once"
    "lower/Menu.cpp=#include \"lower/Menu.h\"|#include \"upper/Level.h\""
    "upper/Level.h=#pragma once|#include \"lower/Menu.h\""
    "upper/Level.cpp=#include \"upper/Level.h\"")
expect("a file built into another folder's module" "${errors}" MATCHES
    "^upper builds \\.\\./lower/Menu\\.cpp, which lies outside its folder [^\n]*/upper$")

if(failures GREATER 0)
    message(FATAL_ERROR "The module-graph checker failed ${failures} case(s)")
endif()
