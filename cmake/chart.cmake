# The chart library's own tests that must not link it.

find_package(GTest REQUIRED)
include(GoogleTest)

# test_chart_bind: loads libQNGKWRAP with dlopen and binds it by ordinal.
add_executable(test_chart_bind ${CMAKE_SOURCE_DIR}/tests/chart/dlopen/bind_test.cpp)
target_include_directories(test_chart_bind PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(test_chart_bind PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(test_chart_bind PRIVATE QNGKWRAP_LIBRARY="$<TARGET_FILE:QNGKWRAP>")
add_dependencies(test_chart_bind QNGKWRAP)
plain_side(test_chart_bind)
gtest_discover_tests(test_chart_bind DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)

# bmp_check FILE RRGGBB...: does QImage read the bitmap, with these colours?
add_executable(bmp_check ${CMAKE_SOURCE_DIR}/tools/bmp_check.cpp)
target_link_libraries(bmp_check PRIVATE Qt6::Gui)

# chart_package: installs into a temporary prefix and builds, runs and checks
# the example against it with find_package and with pkg-config.
add_test(NAME chart_package
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/chart/package/package_test.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_CXX_COMPILER} $<TARGET_FILE:bmp_check>)
set_tests_properties(chart_package PROPERTIES TIMEOUT 300)
