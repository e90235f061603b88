# Every window the frame can open, read through the accessibility bus as a
# screen reader reads it (the real program on a display of its own).
add_test(NAME accessibility.walk_windows
  COMMAND ${CMAKE_SOURCE_DIR}/tests/a11y/walk_windows.sh ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(accessibility.walk_windows PROPERTIES TIMEOUT 280)
