# The Qt backend's tests press real widgets with QtTest and read the help
# pages among the resources; the shell's tests start the real program.
find_package(Qt6 COMPONENTS Test)
if(TARGET Qt6::Test)
  # Found here, used by a target of tests/: visible everywhere.
  set_target_properties(Qt6::Test PROPERTIES IMPORTED_GLOBAL TRUE)
endif()
if(TARGET test_qt AND TARGET Qt6::Test)
  target_link_libraries(test_qt PRIVATE Qt6::Test)
  add_dependencies(test_qt demo_resources)
endif()
if(TARGET test_qt_popup AND TARGET Qt6::Test)
  # Clicks through Qt's own hit-testing, at a point of a window.
  target_link_libraries(test_qt_popup PRIVATE Qt6::Test)
endif()
if(TARGET test_shell)
  add_dependencies(test_shell demo demo_resources demo_shipped_sources)
endif()
