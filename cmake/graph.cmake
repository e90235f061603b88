# The graph control's own programs.

# graph_gallery FOLDER: every graph type in each style, as PNG pictures with
# an index page (docs/graphs/).
add_executable(graph_gallery ${CMAKE_SOURCE_DIR}/tools/graph_gallery.cpp)
target_link_libraries(graph_gallery PRIVATE platform ${QT_LIBRARIES})
