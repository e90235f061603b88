# The whole program installed like a desktop program, in one GNU layout:
#   bin/demo
#   lib/libplatform.so.1, lib/libQNGKWRAP.so.1 (and the chart library's
#     headers, CMake package and pkg-config file: cmake/chart_install.cmake)
#   share/vantor-demo/          the resources: help pages, pictures, source
#                               texts, sample data, the order form
#   share/applications/vantor-demo.desktop and share/icons/hicolor/...
# `cmake --install build --prefix PREFIX` installs it under any prefix;
# `cpack -G DEB` in build/ makes a Debian package of it.
include(GNUInstallDirs)

set(VANTOR_DEMO_VERSION 1.0.0)
set(DEMO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/vantor-demo)

# The program finds its libraries and its resources relative to itself, so
# the installed tree works wherever it lies.
file(RELATIVE_PATH DEMO_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH DEMO_BIN_TO_SHARE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${DEMO_SHARE_DIR})
set_target_properties(demo PROPERTIES INSTALL_RPATH "$ORIGIN/${DEMO_BIN_TO_LIB}")
set_property(SOURCE platform/runtime/resources.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "RT_INSTALLED_RESOURCES=\"${DEMO_BIN_TO_SHARE}\"")

install(TARGETS demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The resources by folder, from the build tree's copy (the demo_resources
# and demo_shipped_sources targets): whatever is added to resources/ later
# is installed too, and the source texts are the exercises' own.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/resources/ DESTINATION ${DEMO_SHARE_DIR}
  PATTERN README.md EXCLUDE)
install(FILES desktop/vantor-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# draw_icon FOLDER: draws the icon theme of desktop/icons again.
add_executable(draw_icon ${CMAKE_SOURCE_DIR}/tools/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE Qt6::Gui Qt6::Svg)

# The Debian package: everything above, with the Debian packages of the
# libraries it links found by dpkg-shlibdeps, and what it starts or shows
# named by hand.
set(CPACK_PACKAGE_NAME vantor-demo)
set(CPACK_PACKAGE_VERSION ${VANTOR_DEMO_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantor")
set(CPACK_PACKAGE_CONTACT "Vantor demo developers <vantor-demo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantor Templates demonstration: browse lists, popup menus and graphs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The demo program shows a browse engine, a popup-menu engine and the chart
library QNGKWRAP over a small recipe database kept in SQLite files. The
package also holds the chart library's headers, CMake package and
pkg-config file for other programs.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# xdg-open opens the order form; the program draws in DejaVu fonts; a word
# processor is what opens the order form.
# libwmf's player is loaded at run time (platform/report/metafile_player.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-dejavu-core, libwmflite-0.2-7")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer | abiword")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# demo_install: installs into a temporary prefix and starts the installed
# program on the offscreen platform with a fresh home; a probe loaded into it
# (tests/qt_install/probe) opens a help topic, the source viewer and the order
# form. demo_package: builds the Debian package and reads it back.
add_library(install_probe MODULE ${CMAKE_SOURCE_DIR}/tests/qt_install/probe/install_probe.cpp)
target_link_libraries(install_probe PRIVATE Qt6::Widgets)
set_target_properties(install_probe PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe/generic)
add_test(NAME demo_install
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/qt_install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/probe)
add_test(NAME demo_package
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/qt_install/package_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(demo_install demo_package PROPERTIES TIMEOUT 300)
