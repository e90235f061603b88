# The graph control's picture output: metafiles are encoded by libUEMF.
find_path(UEMF_INCLUDE_DIR uwmf.h REQUIRED)
find_library(UEMF_LIBRARY uemf REQUIRED)
target_include_directories(platform_qt PRIVATE ${UEMF_INCLUDE_DIR})
# Not linked: loaded locally at run time (platform/graph_output/uemf_calls.h).
target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS})

# The tests of pictures and printouts read metafiles back with libwmf's
# wmf2svg and draw the SVG; they print through Qt Print Support.
find_program(WMF2SVG wmf2svg REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Svg PrintSupport)
# Found here, used by targets of tests/: visible everywhere.
set_target_properties(Qt6::Svg Qt6::PrintSupport PROPERTIES IMPORTED_GLOBAL TRUE)
foreach(t test_qt_graph_output test_qt_report test_qt_chart_images test_qt_pictures)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE Qt6::Svg Qt6::PrintSupport)
    target_compile_definitions(${t} PRIVATE WMF2SVG="${WMF2SVG}")
  endif()
endforeach()
