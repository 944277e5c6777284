# Checks the module graph that a configuration described (cmake -DGRAPH=<build>/module-graph.cmake
# -P CheckModuleGraph.cmake), reading the included headers as they are now; fails on a module that
# builds another folder's file or on a cycle between modules.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/VelmoraModuleGraph.cmake")

if(NOT EXISTS "${GRAPH}")
    message(FATAL_ERROR "No module graph description at '${GRAPH}': configure the build first")
endif()
include("${GRAPH}")
velmora_graph_check(errors)
if(errors)
    list(JOIN errors "\n" shown)
    message(FATAL_ERROR "Module graph: ${shown}")
endif()
