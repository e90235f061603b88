# The chart library for other programs: `cmake --install` puts into the
# prefix the headers (include/QNGKWRAP), libQNGKWRAP.so with its soname,
# libplatform.so, a CMake package (find_package(QNGKWRAP) gives the target
# QNGKWRAP::QNGKWRAP) and a pkg-config file (QNGKWRAP.pc).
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
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES chart/qngkwrap.h chart/qngkwrap_bind.h DESTINATION ${QNGKWRAP_INCLUDE_DIR}/chart)
file(GLOB QNGKWRAP_RUNTIME_HEADERS ${CMAKE_SOURCE_DIR}/platform/runtime/*.h)
file(GLOB QNGKWRAP_FILES_HEADERS ${CMAKE_SOURCE_DIR}/platform/files/*.h)
list(FILTER QNGKWRAP_RUNTIME_HEADERS EXCLUDE REGEX "_internal\\.h$")
# The file manager's internals, the server store's with them (libpq).
list(FILTER QNGKWRAP_FILES_HEADERS EXCLUDE REGEX "(_internal|_server|server_link)\\.h$")
install(FILES ${QNGKWRAP_RUNTIME_HEADERS} DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/runtime)
install(FILES ${QNGKWRAP_FILES_HEADERS} DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/files)
install(FILES platform/qt/host.h DESTINATION ${QNGKWRAP_INCLUDE_DIR}/platform/qt)

set(QNGKWRAP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QNGKWRAP)
install(EXPORT QNGKWRAPTargets NAMESPACE QNGKWRAP:: DESTINATION ${QNGKWRAP_CMAKE_DIR})
configure_package_config_file(chart/package/QNGKWRAPConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake INSTALL_DESTINATION ${QNGKWRAP_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake
  VERSION ${QNGKWRAP_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfig.cmake
  ${CMAKE_BINARY_DIR}/package/QNGKWRAPConfigVersion.cmake DESTINATION ${QNGKWRAP_CMAKE_DIR})

# The .pc file finds the prefix from where it lies, so the tree may move.
file(RELATIVE_PATH QNGKWRAP_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QNGKWRAP_PC_TO_PREFIX "${QNGKWRAP_PC_TO_PREFIX}")
configure_file(chart/package/QNGKWRAP.pc.in ${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/QNGKWRAP.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
