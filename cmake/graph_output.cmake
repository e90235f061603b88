# The graph control's picture output: metafiles are encoded by libUEMF.
find_path(UEMF_INCLUDE_DIR uwmf.h REQUIRED)
find_library(UEMF_LIBRARY uemf REQUIRED)
target_include_directories(platform_qt PRIVATE ${UEMF_INCLUDE_DIR})
target_link_libraries(platform PRIVATE ${UEMF_LIBRARY})

# Its tests read the metafiles back with libwmf's wmf2svg and draw the SVG.
if(TARGET test_qt_graph_output)
  find_program(WMF2SVG wmf2svg REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Svg)
  # Found here, used by a target of tests/: visible everywhere.
  set_target_properties(Qt6::Svg PROPERTIES IMPORTED_GLOBAL TRUE)
  target_link_libraries(test_qt_graph_output PRIVATE Qt6::Svg)
  target_compile_definitions(test_qt_graph_output PRIVATE WMF2SVG="${WMF2SVG}")
endif()
