# graph_saver FILE TAG COUNT: another copy of a program saving graphs into
# one graph file, for the chart tests of two copies saving at once.
add_executable(graph_saver ${CMAKE_SOURCE_DIR}/tools/graph_saver.cpp)
target_link_libraries(graph_saver PRIVATE QNGKWRAP)
plain_side(graph_saver)

if(TARGET test_chart)
  add_dependencies(test_chart graph_saver)
  target_compile_definitions(test_chart PRIVATE GRAPH_SAVER="$<TARGET_FILE:graph_saver>")
endif()

# graph_file_windows pick|save FILE: the pick or save window on the screen,
# over a graph file seeded with a few graphs (for screenshots).
add_executable(graph_file_windows ${CMAKE_SOURCE_DIR}/tools/graph_file_windows.cpp)
target_link_libraries(graph_file_windows PRIVATE QNGKWRAP)
plain_side(graph_file_windows)
