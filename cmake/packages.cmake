# The Debian packages, one per install component, split as Debian ships a
# program with a library (`cpack -G DEB` in build/ makes all three):
#   vantor-demo      the program, its resources, menu entry, AppStream data,
#                    icons and manual page (cmake/install.cmake)
#   libqngkwrap1     the shared libraries (cmake/chart_install.cmake)
#   libqngkwrap-dev  headers, .so links, CMake package, .pc file, reference
# Each also holds /usr/share/doc/PKG/ with the copyright file and the
# changelog (packaging/), which `cmake --install` puts in place too, so the
# installed tree is the three packages together. The version is the
# changelog's newest entry.
include(GNUInstallDirs)

file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog VANTOR_CHANGELOG_TOP LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
if(NOT VANTOR_CHANGELOG_TOP MATCHES "^vantor-demo \\(([^-)]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not 'vantor-demo (VERSION-REVISION)'")
endif()
set(VANTOR_DEB_REVISION ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_1 STREQUAL VANTOR_DEMO_VERSION OR NOT CMAKE_MATCH_1 STREQUAL QNGKWRAP_VERSION)
  message(FATAL_ERROR "packaging/changelog is at ${CMAKE_MATCH_1}, the program at ${VANTOR_DEMO_VERSION}, "
    "the library at ${QNGKWRAP_VERSION}")
endif()
set(VANTOR_DEB_VERSION ${VANTOR_DEMO_VERSION}-${VANTOR_DEB_REVISION})

# The changelog compressed as Debian ships it: gzip -9n, so the bytes do not
# change with the time of the build.
set(VANTOR_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
function(gzip_for_install source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND VANTOR_COMPRESSED ${output})
  set(VANTOR_COMPRESSED ${VANTOR_COMPRESSED} PARENT_SCOPE)
endfunction()
gzip_for_install(${CMAKE_SOURCE_DIR}/packaging/changelog ${VANTOR_PACKAGE_DIR}/changelog.Debian.gz)
add_custom_target(vantor_compressed ALL DEPENDS ${VANTOR_COMPRESSED})

# Installed as it is, compressed by the last install rule (CMakeLists.txt).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/man/vantor-demo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT ${VANTOR_DEMO_COMPONENT})

# lintian's overrides, one file for all three: each override says why.
set(VANTOR_PACKAGES ${VANTOR_DEMO_COMPONENT} ${QNGKWRAP_LIB_COMPONENT} ${QNGKWRAP_DEV_COMPONENT})
foreach(package ${VANTOR_PACKAGES})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${VANTOR_PACKAGE_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${package} COMPONENT ${package})
endforeach()

# The library's control files: shlibs, so that a package built against it
# depends on libqngkwrap1 (>= the version that brought its ABI), and the
# ldconfig trigger (dpkg runs ldconfig once after all packages are in,
# where a maintainer script would run it for each).
set(QNGKWRAP_ABI_VERSION 1.0.0)
set(QNGKWRAP_CONTROL ${VANTOR_PACKAGE_DIR}/debian/${QNGKWRAP_LIB_COMPONENT})
file(WRITE ${QNGKWRAP_CONTROL}/shlibs
  "libQNGKWRAP 1 ${QNGKWRAP_LIB_COMPONENT} (>= ${QNGKWRAP_ABI_VERSION})\n"
  "libqngkwrap-platform 1 ${QNGKWRAP_LIB_COMPONENT} (>= ${QNGKWRAP_ABI_VERSION})\n")
file(WRITE ${QNGKWRAP_CONTROL}/triggers "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VANTOR_PACKAGES})
set(CPACK_PACKAGE_NAME vantor-demo)
set(CPACK_PACKAGE_VERSION ${VANTOR_DEMO_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VANTOR_DEB_REVISION})
set(CPACK_PACKAGE_VENDOR "Vantor")
set(CPACK_PACKAGE_CONTACT "Vantor demo developers <vantor-demo@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)

# Component names are the package names; CPack's variables spell them in
# upper case.
string(TOUPPER ${VANTOR_DEMO_COMPONENT} demo_var)
string(TOUPPER ${QNGKWRAP_LIB_COMPONENT} lib_var)
string(TOUPPER ${QNGKWRAP_DEV_COMPONENT} dev_var)

set(CPACK_DEBIAN_${demo_var}_PACKAGE_NAME vantor-demo)
set(CPACK_DEBIAN_${demo_var}_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_${demo_var}_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_${demo_var}_DESCRIPTION "Vantor Templates demonstration: browse lists, popup menus and graphs
The demo program shows a browse engine, a popup-menu engine and the chart
library QNGKWRAP over a small recipe database kept in SQLite files: browse
exercises with locators, range limits, update forms and editing in place,
right-click menus on any control, and graph worksheets with a settings
toolbox.")
# xdg-open opens the order form; the program draws in DejaVu fonts; the
# Wayland platform plugin lets it run natively on a Wayland desktop; a word
# processor is what opens the order form. The library is this build's own.
set(CPACK_DEBIAN_${demo_var}_PACKAGE_DEPENDS
  "${QNGKWRAP_LIB_COMPONENT} (= ${VANTOR_DEB_VERSION}), xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_${demo_var}_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_${demo_var}_PACKAGE_SUGGESTS "libreoffice-writer | abiword")

set(CPACK_DEBIAN_${lib_var}_PACKAGE_NAME ${QNGKWRAP_LIB_COMPONENT})
set(CPACK_DEBIAN_${lib_var}_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_${lib_var}_DESCRIPTION "chart library QNGKWRAP: graph data, graph controls and graph files
QNGKWRAP collects graph data and settings in memory, shows them on a graph
control of a window, keeps named graphs in a graph file, edits a graph's
settings live in a toolbox window, and writes, prints and copies the graph
picture.
.
This package holds the shared library and the application runtime it
stands on (windows, controls, threads and keyed files).")
# The metafile player and the metafile encoder are loaded with dlopen
# (platform/report/metafile_player.cpp, platform/graph_output/uemf_calls.h),
# which dpkg-shlibdeps cannot see; the renderer draws text in DejaVu fonts.
set(QNGKWRAP_DLOPEN_DEPENDS "libwmflite-0.2-7, libuemf0")
set(CPACK_DEBIAN_${lib_var}_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_${lib_var}_PACKAGE_CONTROL_EXTRA "${QNGKWRAP_CONTROL}/shlibs;${QNGKWRAP_CONTROL}/triggers")
# Its Depends come from dpkg-shlibdeps run by packaging/cpack_project.cmake:
# CPack's own run would add the ldconfig calls to maintainer scripts that
# the trigger replaces.
set(CPACK_DEBIAN_${lib_var}_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_${dev_var}_PACKAGE_NAME ${QNGKWRAP_DEV_COMPONENT})
set(CPACK_DEBIAN_${dev_var}_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_${dev_var}_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_${dev_var}_DESCRIPTION "chart library QNGKWRAP: development files
QNGKWRAP collects graph data and settings in memory, shows them on a graph
control of a window, keeps named graphs in a graph file, edits a graph's
settings live in a toolbox window, and writes, prints and copies the graph
picture.
.
This package holds the headers, the CMake package (find_package(QNGKWRAP))
and the pkg-config file (QNGKWRAP.pc) to build programs with the library.")
# The CMake package and the .pc file need SQLite's.
set(CPACK_DEBIAN_${dev_var}_PACKAGE_DEPENDS
  "${QNGKWRAP_LIB_COMPONENT} (= ${VANTOR_DEB_VERSION}), libsqlite3-dev")

# At cpack time: the library package's Depends, read from the libraries.
set(VANTOR_SHLIBDEPS_COMPONENT ${QNGKWRAP_LIB_COMPONENT})
set(VANTOR_SHLIBDEPS_VAR ${lib_var})
configure_file(${CMAKE_SOURCE_DIR}/packaging/cpack_project.cmake.in
  ${VANTOR_PACKAGE_DIR}/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${VANTOR_PACKAGE_DIR}/cpack_project.cmake)

include(CPack)
