# The chart library for other programs: `cmake --install` puts into the
# prefix the headers (include/QNGKWRAP), libQNGKWRAP.so with its soname,
# libplatform.so, a CMake package (find_package(QNGKWRAP) gives the target
# QNGKWRAP::QNGKWRAP), a pkg-config file (QNGKWRAP.pc), the reference
# (share/doc/qngkwrap/qngkwrap.md, man 3 qngkwrap) and the render command
# (bin/qngkwrap-render, man 1 qngkwrap-render).
#
# In two install components, one per package a distribution would make:
#   libqngkwrap1     the shared libraries and the render command with its page
#   libqngkwrap-dev  headers, CMake package, pkg-config file, the reference
#                    and the section-3 pages
# (`cmake --install build --component libqngkwrap-dev` installs one.)
set(QNGKWRAP_LIB_COMPONENT libqngkwrap1)
set(QNGKWRAP_DEV_COMPONENT libqngkwrap-dev)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QNGKWRAP_VERSION 1.0.0)
set_target_properties(QNGKWRAP PROPERTIES VERSION ${QNGKWRAP_VERSION} SOVERSION 1)
set_target_properties(platform PROPERTIES VERSION ${QNGKWRAP_VERSION} SOVERSION 1)
# Installed side by side: each finds the other next to itself.
set_target_properties(QNGKWRAP platform PROPERTIES INSTALL_RPATH "$ORIGIN")

# Sources include "platform/..." and "chart/..." from the source root; the
# installed headers keep that layout under include/QNGKWRAP.
set(QNGKWRAP_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/QNGKWRAP)
set_target_properties(platform PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>;$<INSTALL_INTERFACE:${QNGKWRAP_INCLUDE_DIR}>")
target_compile_features(platform INTERFACE cxx_std_20)

install(TARGETS QNGKWRAP platform EXPORT QNGKWRAPTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${QNGKWRAP_LIB_COMPONENT}
    NAMELINK_COMPONENT ${QNGKWRAP_DEV_COMPONENT})
install(FILES chart/qngkwrap.h chart/qngkwrap.hpp chart/qngkwrap_bind.h
  DESTINATION ${QNGKWRAP_INCLUDE_DIR}/chart COMPONENT ${QNGKWRAP_DEV_COMPONENT})
file(GLOB QNGKWRAP_RUNTIME_HEADERS ${CMAKE_SOURCE_DIR}/platform/runtime/*.h)
file(GLOB QNGKWRAP_FILES_HEADERS ${CMAKE_SOURCE_DIR}/platform/files/*.h)
list(FILTER QNGKWRAP_RUNTIME_HEADERS EXCLUDE REGEX "_internal\\.h$")
# The file manager's internals, the server store's with them (libpq).
list(FILTER QNGKWRAP_FILES_HEADERS EXCLUDE REGEX "(_internal|_server|server_link)\\.h$")
install(FILES ${QNGKWRAP_RUNTIME_HEADERS} DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/runtime
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
install(FILES ${QNGKWRAP_FILES_HEADERS} DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/files
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
install(FILES platform/qt/host.h DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/qt
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})

# The reference: one Markdown file, and the same as manual pages made from
# it (scripts/md2man.py), one more page per function that shows the
# library's own, qngkwrap(3).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QNGKWRAP_MAN ${CMAKE_BINARY_DIR}/package/man)
add_custom_command(OUTPUT ${QNGKWRAP_MAN}/man3/qngkwrap.3 ${QNGKWRAP_MAN}/man1/qngkwrap-render.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QNGKWRAP_MAN}/man1 ${QNGKWRAP_MAN}/man3
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/md2man.py ${CMAKE_SOURCE_DIR}/docs/qngkwrap.md
    ${QNGKWRAP_MAN}/man3/qngkwrap.3 qngkwrap 3 "chart library: graph data, graph controls, graph files and pictures"
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/md2man.py ${CMAKE_SOURCE_DIR}/docs/qngkwrap-render.md
    ${QNGKWRAP_MAN}/man1/qngkwrap-render.1 qngkwrap-render 1 "draw a stored graph into a picture file"
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/md2man.py ${CMAKE_SOURCE_DIR}/docs/qngkwrap.md
    ${CMAKE_SOURCE_DIR}/docs/qngkwrap-render.md)
add_custom_target(qngkwrap_man ALL DEPENDS ${QNGKWRAP_MAN}/man3/qngkwrap.3 ${QNGKWRAP_MAN}/man1/qngkwrap-render.1)
install(FILES docs/qngkwrap.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qngkwrap
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
install(FILES ${QNGKWRAP_MAN}/man3/qngkwrap.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
install(FILES ${QNGKWRAP_MAN}/man1/qngkwrap-render.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT ${QNGKWRAP_LIB_COMPONENT})
set(QNGKWRAP_MAN_ALIASES GK_CLEARDATA GK_ADDDATA GK_PICKGRAPH GK_LOADGRAPH GK_SAVEGRAPH GK_DELETEGRAPH
  GK_SAVEIMAGE GK_CREATEPRINTIMAGE GK_SETTOOLBOX GK_DISPLAYGRAPH GK_SETGRAPHTHREAD GK_GETGRAPHTHREAD
  GK_UPDATEGRAPH GK_STDVBXEVENTHANDLING GK_OPENTOOLBOX GK_COPYTOCLIPBOARD GK_DRAWIMAGE GK_DRAWIMAGEMESSAGE
  QNGKWRAP_ORDINAL QNGKWRAP_NAMED)
foreach(alias ${QNGKWRAP_MAN_ALIASES})
  file(WRITE ${CMAKE_BINARY_DIR}/package/man3/${alias}.3 ".so man3/qngkwrap.3\n")
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/package/man3/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})

set(QNGKWRAP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QNGKWRAP)
install(EXPORT QNGKWRAPTargets NAMESPACE QNGKWRAP:: DESTINATION ${QNGKWRAP_CMAKE_DIR}
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
configure_package_config_file(chart/package/QNGKWRAPConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake INSTALL_DESTINATION ${QNGKWRAP_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake
  VERSION ${QNGKWRAP_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake DESTINATION ${QNGKWRAP_CMAKE_DIR}
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})

# The .pc file finds the prefix from where it lies, so the tree may move.
file(RELATIVE_PATH QNGKWRAP_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QNGKWRAP_PC_TO_PREFIX "${QNGKWRAP_PC_TO_PREFIX}")
configure_file(chart/package/QNGKWRAP.pc.in ${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT ${QNGKWRAP_DEV_COMPONENT})
