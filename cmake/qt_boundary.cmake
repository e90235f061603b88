# The Qt boundary, checked: a Qt include compiled with the very flags of each
# plain folder's sources must fail, and with those of the Qt backend's must
# build (so the check itself can see Qt). CMakeLists.txt draws the boundary.
set(QT_BOUNDARY_PLATFORM)
foreach(area ${PLATFORM_PLAIN})
  list(APPEND QT_BOUNDARY_PLATFORM platform/${area})
endforeach()
set(QT_BOUNDARY_PLAIN ${QT_BOUNDARY_PLATFORM} chart ${DEMO_FOLDERS} tests)
# Passed with commas: a list's semicolons do not survive the test's command.
string(REPLACE ";" "," QT_BOUNDARY_PLAIN "${QT_BOUNDARY_PLAIN}")
string(REPLACE ";" "," QT_BOUNDARY_MUST "platform/qt;${QT_BOUNDARY_PLATFORM}")
add_test(NAME qt_boundary
  COMMAND ${CMAKE_COMMAND}
    -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/qt_boundary
    -DPLAIN=${QT_BOUNDARY_PLAIN}
    -DMUST_CHECK=${QT_BOUNDARY_MUST}
    -P ${CMAKE_SOURCE_DIR}/cmake/qt_boundary.script)
