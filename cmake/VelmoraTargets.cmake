# Shared settings for every target of the project.

add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE -Wall -Wextra)
if(VELMORA_WERROR)
    target_compile_options(velmora_warnings INTERFACE -Werror)
endif()
if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# velmora_shared_pch(NAME HEADERS...): the headers compiled once in the object library NAME, for
# velmora_use_shared_pch. Parsing the standard library (and, in tests, GoogleTest) took about as
# long as compiling a file's own code. GCC only: it uses a precompiled header where the macros
# it reads are defined alike and parses the headers otherwise, so every target can share one;
# _REENTRANT (in SDL2's flags, read by the C library's headers) is defined for all of them.
# Not with a compiler launcher: a compiler cache would not cache files built with the header.
function(velmora_shared_pch name)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_LAUNCHER)
        return()
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the precompiled headers of ${name}.\n")
    add_library(${name} OBJECT "${source}")
    target_compile_definitions(${name} PRIVATE _REENTRANT)
    target_link_libraries(${name} PRIVATE velmora_warnings)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# velmora_use_shared_pch(TARGET PCH): TARGET's files start from PCH's headers, with the compile
# options PCH hands to its users (INTERFACE_COMPILE_OPTIONS).
function(velmora_use_shared_pch target pch)
    if(TARGET ${pch})
        target_compile_definitions(${target} PRIVATE _REENTRANT)
        target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${pch},INTERFACE_COMPILE_OPTIONS>)
        target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
endfunction()

velmora_shared_pch(velmora_module_pch
    <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <string> <string_view> <unordered_map> <utility> <variant> <vector>
    <nlohmann/json.hpp>)

# velmora_module(NAME SOURCES... [DEPS ...] [PKG ...]): a static library of one module,
# its headers reachable as "platform/<module>/X.h" or "core/X.h" from src/. It builds only files
# of its own folder, and the module graph stays free of cycles (checked at the end of the
# configuration, below).
function(velmora_module name)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS;PKG" ${ARGN})
    add_library(${name} STATIC ${M_SOURCES})
    velmora_use_shared_pch(${name} velmora_module_pch)
    set_property(GLOBAL APPEND PROPERTY VELMORA_MODULES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE velmora_warnings)
    foreach(pkg IN LISTS M_PKG)
        target_link_libraries(${name} PUBLIC PkgConfig::${pkg})
    endforeach()
endfunction()

# velmora_test(NAME SOURCES... DEPS ... [LABELS ...]): one GoogleTest executable; every test is a ctest case.
# The aggregate target velmora_tests_<label> builds every test executable of that label.
# Unit tests of the platform, the boot and the services (threads, callbacks, files and the store)
# are labelled "unit_sanitized" instead of "unit" (one label: a list of labels does not survive
# test discovery), so `ctest -L unit` runs them with the others and `ctest -L sanitized` runs only
# them; they are also built by velmora_tests_sanitized, which the sanitizer tree builds alone to
# keep the whole run short on two cores.
set(VELMORA_SANITIZED_TEST_DIRS tests/unit/platform tests/unit/core tests/unit/services)

function(velmora_test name)
    cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main velmora_warnings)
    velmora_use_shared_pch(${name} velmora_test_pch)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set(aggregates ${T_LABELS})
    if(NOT T_LABELS)
        set(T_LABELS unit)
        set(aggregates unit)
        file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        foreach(dir IN LISTS VELMORA_SANITIZED_TEST_DIRS)
            if(here STREQUAL dir OR here MATCHES "^${dir}/")
                set(T_LABELS unit_sanitized)
                list(APPEND aggregates sanitized)
                break()
            endif()
        endforeach()
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${T_LABELS}")
    foreach(aggregate IN LISTS aggregates)
        if(NOT TARGET velmora_tests_${aggregate})
            add_custom_target(velmora_tests_${aggregate})
        endif()
        add_dependencies(velmora_tests_${aggregate} ${name})
    endforeach()
endfunction()

# velmora_bench(NAME SOURCES... DEPS ...): one Google Benchmark executable (run by hand, not by ctest).
function(velmora_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark velmora_warnings)
endfunction()

# Adds every direct child folder that has a CMakeLists.txt, in name order.
function(velmora_add_children)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# At the end of the configuration, when every module exists: describes each module (folder,
# compiled files, direct links to other modules) in module-graph.cmake of the build tree and
# checks the graph; a module that builds another folder's file, or a cycle by links or by
# included headers, stops the configuration. The test module_graph.keeps_its_rules checks the
# same description again, so an include edited since the configuration is caught too.
include(VelmoraModuleGraph)

function(velmora_check_module_graph)
    get_property(modules GLOBAL PROPERTY VELMORA_MODULES)
    set(description "# The modules of this build, written by the configuration for the module-graph check.\n")
    string(APPEND description "set(VELMORA_GRAPH_INCLUDE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\n")
    string(APPEND description "set(VELMORA_GRAPH_MODULES \"${modules}\")\n")
    foreach(module IN LISTS modules)
        get_target_property(dir ${module} SOURCE_DIR)
        get_target_property(sources ${module} SOURCES)
        get_target_property(links ${module} LINK_LIBRARIES)
        set(files)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            # Files generated in the build tree are left out: no folder of the sources holds them.
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE)
            cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated)
            if(NOT generated)
                list(APPEND files "${source}")
            endif()
        endforeach()
        set(deps)
        foreach(link IN LISTS links)
            if(link IN_LIST modules)
                list(APPEND deps ${link})
            endif()
        endforeach()
        string(APPEND description "set(VELMORA_GRAPH_${module}_DIR \"${dir}\")\n")
        string(APPEND description "set(VELMORA_GRAPH_${module}_SOURCES \"${files}\")\n")
        string(APPEND description "set(VELMORA_GRAPH_${module}_LINKS \"${deps}\")\n")
    endforeach()
    set(graph "${CMAKE_BINARY_DIR}/module-graph.cmake")
    file(CONFIGURE OUTPUT "${graph}" CONTENT "${description}" @ONLY)
    include("${graph}")
    velmora_graph_check(errors)
    if(errors)
        list(JOIN errors "\n" shown)
        message(FATAL_ERROR "Module graph: ${shown}")
    endif()
endfunction()
cmake_language(DEFER CALL velmora_check_module_graph)
