# The real program read through the accessibility bus, as a screen reader
# reads it, each check on a display and buses of its own (tests/a11y/session.sh):
# every window the frame can open, popups asked for from the keyboard, and
# a list following the changes another process makes to its file.
foreach(check walk_windows keyboard_popups follow_changes graph_table toolbox_walk)
  add_test(NAME accessibility.${check}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/a11y/session.sh ${check}.py ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(accessibility.${check} PROPERTIES TIMEOUT 900)
endforeach()
