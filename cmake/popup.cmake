# popup_screenshot FILE list|region|button: a picture of the popup controls
# window with a popup open (run on a virtual display with a window manager).
add_executable(popup_screenshot ${CMAKE_SOURCE_DIR}/tools/popup_screenshot.cpp)
target_link_libraries(popup_screenshot PRIVATE demo_core ${QT_LIBRARIES})
