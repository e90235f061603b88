# The chart library for other programs. `cmake --install` puts into the
# prefix, in two install components, each a Debian package of the same name
# (cmake/packages.cmake; `cmake --install build --component NAME` installs one):
#   libqngkwrap1     lib/<multiarch>/libQNGKWRAP.so.1 and the runtime it
#                    stands on, libqngkwrap-platform.so.1 (a soname of its
#                    own, not a generic "libplatform" on the system path),
#                    and the toolbox's pictures
#   libqngkwrap-dev  the headers (include/QNGKWRAP), the .so links, a CMake
#                    package (find_package(QNGKWRAP) gives the target
#                    QNGKWRAP::QNGKWRAP) and a pkg-config file (QNGKWRAP.pc)
#   (and in libqngkwrap1 the render command, bin/qngkwrap-render, with its
#   page; in libqngkwrap-dev the reference, share/doc/qngkwrap/qngkwrap.md,
#   and the section-3 pages made from it)
set(QNGKWRAP_LIB_COMPONENT libqngkwrap1)
set(QNGKWRAP_DEV_COMPONENT libqngkwrap-dev)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QNGKWRAP_VERSION 1.0.0)
set_target_properties(QNGKWRAP PROPERTIES VERSION ${QNGKWRAP_VERSION} SOVERSION 1)
set_target_properties(platform PROPERTIES VERSION ${QNGKWRAP_VERSION} SOVERSION 1
  OUTPUT_NAME qngkwrap-platform)
# Installed side by side: each finds the other next to itself.
set_target_properties(QNGKWRAP platform PROPERTIES INSTALL_RPATH "$ORIGIN")

# The library finds its pictures under share/QNGKWRAP from its own folder.
file(RELATIVE_PATH QNGKWRAP_LIB_TO_PICTURES ${CMAKE_INSTALL_FULL_LIBDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/QNGKWRAP/pictures)
set_property(SOURCE chart/toolbox_window.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QNGKWRAP_INSTALLED_PICTURES=\"${QNGKWRAP_LIB_TO_PICTURES}\"")

# Sources include "platform/..." and "chart/..." from the source root; the
# installed headers keep that layout under include/QNGKWRAP.
set(QNGKWRAP_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/QNGKWRAP)
set_target_properties(platform PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>;$<INSTALL_INTERFACE:${QNGKWRAP_INCLUDE_DIR}>")
target_compile_features(platform INTERFACE cxx_std_20)

install(TARGETS QNGKWRAP platform EXPORT QNGKWRAPTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${QNGKWRAP_LIB_COMPONENT}
    NAMELINK_COMPONENT ${QNGKWRAP_DEV_COMPONENT})

# The headers a user of the library includes, and every header of the source
# tree that these include, found by following their #include lines: the
# runtime's internals stay out. A new public header is one line here.
set(QNGKWRAP_PUBLIC_HEADERS
  chart/qngkwrap.h
  chart/qngkwrap.hpp
  chart/qngkwrap_bind.h
  platform/qt/host.h
  platform/runtime/messages.h
  platform/runtime/window.h)
set(QNGKWRAP_HEADERS)
set(pending ${QNGKWRAP_PUBLIC_HEADERS})
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST QNGKWRAP_HEADERS)
    continue()
  endif()
  list(APPEND QNGKWRAP_HEADERS ${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${header})
  file(STRINGS ${CMAKE_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](chart|platform)/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
endwhile()
foreach(header ${QNGKWRAP_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${QNGKWRAP_INCLUDE_DIR}/${folder} COMPONENT ${QNGKWRAP_DEV_COMPONENT})
endforeach()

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
install(EXPORT QNGKWRAPTargets NAMESPACE QNGKWRAP:: DESTINATION ${QNGKWRAP_CMAKE_DIR} COMPONENT ${QNGKWRAP_DEV_COMPONENT})
configure_package_config_file(chart/package/QNGKWRAPConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake INSTALL_DESTINATION ${QNGKWRAP_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake
  VERSION ${QNGKWRAP_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake DESTINATION ${QNGKWRAP_CMAKE_DIR} COMPONENT ${QNGKWRAP_DEV_COMPONENT})

# The .pc file finds the prefix from where it lies, so the tree may move.
file(RELATIVE_PATH QNGKWRAP_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QNGKWRAP_PC_TO_PREFIX "${QNGKWRAP_PC_TO_PREFIX}")
# Two forms of it: a private prefix gets a run path, so programs built
# against it start without LD_LIBRARY_PATH; /usr gets none, since the system's
# own library folder needs no run path and a packaged program must carry none.
set(QNGKWRAP_PC_RPATH " -Wl,-rpath,\${libdir}")
configure_file(chart/package/QNGKWRAP.pc.in ${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc @ONLY)
set(QNGKWRAP_PC_RPATH "")
configure_file(chart/package/QNGKWRAP.pc.in ${CMAKE_BINARY_DIR}/package/system/QNGKWRAP.pc @ONLY)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(qngkwrap_pc \"${CMAKE_BINARY_DIR}/package/system/QNGKWRAP.pc\")
  else()
    set(qngkwrap_pc \"${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE FILES \"\${qngkwrap_pc}\")
" COMPONENT ${QNGKWRAP_DEV_COMPONENT})
