# Fuzz targets (tests/fuzz/, clang's libFuzzer), one program per parser of
# outside input, built only with -DVANTOR_FUZZ=ON and clang: scripts/fuzz.sh
# configures build-fuzz/ so and runs them. The project's own code is built
# with -fsanitize=fuzzer-no-link (and the sanitizers), the targets link the
# fuzzer's main.
option(VANTOR_FUZZ "Build the libFuzzer targets of tests/fuzz" OFF)
if(VANTOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTOR_FUZZ needs clang (libFuzzer)")
  endif()
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
  set(FUZZ_TARGETS)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE demo_core)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    plain_side(${name})
    list(APPEND FUZZ_TARGETS ${name})
  endforeach()
  add_custom_target(fuzz_targets DEPENDS ${FUZZ_TARGETS})
endif()
