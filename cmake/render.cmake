# Pictures without a window (platform/render): SVG through Qt Svg, PDF
# through Qt Gui's PDF writer. The render command draws a stored graph with
# them: qngkwrap-render FILE.gph NAME|ID OUT.{png,svg,pdf,bmp,wmf}.
find_package(Qt6 REQUIRED COMPONENTS Svg)
target_link_libraries(platform_qt PUBLIC Qt6::Svg)

add_executable(qngkwrap-render ${CMAKE_SOURCE_DIR}/tools/qngkwrap_render.cpp)
target_link_libraries(qngkwrap-render PRIVATE QNGKWRAP)
plain_side(qngkwrap-render)

# Installed with the library (its page: cmake/chart_install.cmake), finding
# it in the lib folder beside its own.
include(GNUInstallDirs)
file(RELATIVE_PATH QNGKWRAP_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(qngkwrap-render PROPERTIES INSTALL_RPATH "$ORIGIN/${QNGKWRAP_BIN_TO_LIB}")
install(TARGETS qngkwrap-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${QNGKWRAP_LIB_COMPONENT})

# The render command's test runs it, and reads its pictures back with
# rsvg-convert, pdftoppm and libwmf's wmf2svg.
if(TARGET test_qt_chart_render)
  target_link_libraries(test_qt_chart_render PRIVATE Qt6::Svg)
  target_compile_definitions(test_qt_chart_render PRIVATE WMF2SVG="${WMF2SVG}"
    QNGKWRAP_RENDER="$<TARGET_FILE:qngkwrap-render>")
  add_dependencies(test_qt_chart_render qngkwrap-render)
endif()
