# The graph control's own programs.

# graph_gallery FOLDER: every graph type in each style, as PNG pictures with
# an index page (docs/graphs/).
add_executable(graph_gallery ${CMAKE_SOURCE_DIR}/tools/graph_gallery.cpp)
target_link_libraries(graph_gallery PRIVATE platform ${QT_LIBRARIES})

# The widget's tests press it with QtTest.
find_package(Qt6 COMPONENTS Test)
if(TARGET test_qt_graph AND TARGET Qt6::Test)
  target_link_libraries(test_qt_graph PRIVATE Qt6::Test)
endif()

# The renderer's benchmark measures Qt Charts beside it; nothing else uses
# Qt Charts.
find_package(Qt6 REQUIRED COMPONENTS Charts)
# Found here, used by a target of bench/: visible everywhere.
set_target_properties(Qt6::Charts PROPERTIES IMPORTED_GLOBAL TRUE)
if(TARGET demo_bench)
  target_link_libraries(demo_bench PRIVATE Qt6::Charts)
endif()

# QCustomPlot too, where it is installed (scripts/setup.sh installs it): the
# benchmark's second peer, nothing else.
find_package(Qt6 COMPONENTS PrintSupport)
find_package(QCustomPlotQt6 QUIET)
if(TARGET demo_bench AND TARGET QCustomPlotQt6::QCustomPlotQt6 AND TARGET Qt6::PrintSupport)
  set_target_properties(QCustomPlotQt6::QCustomPlotQt6 Qt6::PrintSupport PROPERTIES IMPORTED_GLOBAL TRUE)
  target_link_libraries(demo_bench PRIVATE QCustomPlotQt6::QCustomPlotQt6)
  target_compile_definitions(demo_bench PRIVATE HAVE_QCUSTOMPLOT)
endif()
