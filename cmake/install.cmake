# The program installed like a desktop program, in one GNU layout, as the
# install component vantor-demo (its Debian package, cmake/packages.cmake):
#   bin/vantor-demo             the program (the build tree calls it demo)
#   share/vantor-demo/          the resources: help pages, pictures, source
#                               texts, sample data, the order form
#   share/applications/vantor-demo.desktop, share/icons/hicolor/...,
#   share/metainfo/ (AppStream) and share/man/man1/vantor-demo.1.gz
# The libraries it links are the chart library's (cmake/chart_install.cmake).
# `cmake --install build --prefix PREFIX` installs it under any prefix;
# `cpack -G DEB` in build/ makes the Debian packages.
include(GNUInstallDirs)

set(VANTOR_DEMO_VERSION 1.0.0)
set(VANTOR_DEMO_COMPONENT vantor-demo)
set(DEMO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/vantor-demo)

# The installed command has a name of its own: a plain "demo" could be any
# package's. It is the same program as bin/demo, linked a second time.
add_executable(vantor_demo app/main.cpp)
target_link_libraries(vantor_demo PRIVATE demo_core ${QT_LIBRARIES})
set_target_properties(vantor_demo PROPERTIES OUTPUT_NAME vantor-demo)

# The program finds its libraries and its resources relative to itself, so
# the installed tree works wherever it lies.
file(RELATIVE_PATH DEMO_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH DEMO_BIN_TO_SHARE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${DEMO_SHARE_DIR})
set_target_properties(vantor_demo PROPERTIES INSTALL_RPATH "$ORIGIN/${DEMO_BIN_TO_LIB}")
set_property(SOURCE platform/runtime/resources.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "RT_INSTALLED_RESOURCES=\"${DEMO_BIN_TO_SHARE}\"")

install(TARGETS vantor_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${VANTOR_DEMO_COMPONENT})
# The resources by folder, from the build tree's copy (the demo_resources
# and demo_shipped_sources targets): whatever is added to resources/ later
# is installed too, and the source texts are the exercises' own.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/resources/ DESTINATION ${DEMO_SHARE_DIR}
  COMPONENT ${VANTOR_DEMO_COMPONENT} PATTERN README.md EXCLUDE)
install(FILES desktop/vantor-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT ${VANTOR_DEMO_COMPONENT})
install(FILES desktop/org.example.vantor_demo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT ${VANTOR_DEMO_COMPONENT})
install(DIRECTORY desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  COMPONENT ${VANTOR_DEMO_COMPONENT})

# draw_icon FOLDER: draws the icon theme of desktop/icons again.
add_executable(draw_icon ${CMAKE_SOURCE_DIR}/tools/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE Qt6::Gui Qt6::Svg)

# demo_install: installs into a temporary prefix and starts the installed
# program on the offscreen platform with a fresh home; a probe loaded into it
# (tests/qt_install/probe) opens a help topic, the source viewer and the order
# form. demo_package: builds the Debian packages and checks them, with
# lintian among others (cmake/packages.cmake).
add_library(install_probe MODULE ${CMAKE_SOURCE_DIR}/tests/qt_install/probe/install_probe.cpp)
target_link_libraries(install_probe PRIVATE Qt6::Widgets)
set_target_properties(install_probe PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe/generic)
add_test(NAME demo_install
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/qt_install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/probe
    ${CMAKE_INSTALL_LIBDIR})
add_test(NAME demo_package
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/qt_install/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
    ${CMAKE_INSTALL_LIBDIR})
set_tests_properties(demo_install demo_package PROPERTIES TIMEOUT 300)
set_tests_properties(demo_package PROPERTIES SKIP_RETURN_CODE 77)
