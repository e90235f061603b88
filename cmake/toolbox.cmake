# The settings toolbox's pictures: toolbox_pictures draws them into
# resources/pictures (run it again after changing a picture), and a test
# checks that the kept copies are what it draws. They are installed with the
# library, which looks for them under share/QNGKWRAP/pictures.
add_executable(toolbox_pictures ${CMAKE_SOURCE_DIR}/tools/toolbox_pictures.cpp)
target_link_libraries(toolbox_pictures PRIVATE ${QT_LIBRARIES})
add_test(NAME toolbox_pictures
  COMMAND toolbox_pictures --check ${CMAKE_SOURCE_DIR}/resources/pictures)
set_tests_properties(toolbox_pictures PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

install(FILES
  ${CMAKE_SOURCE_DIR}/resources/pictures/PATTERNS.BMP ${CMAKE_SOURCE_DIR}/resources/pictures/DASHED.BMP
  ${CMAKE_SOURCE_DIR}/resources/pictures/THICK.BMP ${CMAKE_SOURCE_DIR}/resources/pictures/SYMBOLS.BMP
  DESTINATION ${CMAKE_INSTALL_DATADIR}/QNGKWRAP/pictures
  COMPONENT ${QNGKWRAP_LIB_COMPONENT})

# toolbox_host: graph windows with the toolbox, to look at and try by hand.
add_executable(toolbox_host ${CMAKE_SOURCE_DIR}/tools/toolbox_host.cpp)
target_link_libraries(toolbox_host PRIVATE QNGKWRAP platform ${QT_LIBRARIES})

# A graph made, saved and printed with the keyboard alone, in the real
# program on a display of its own (scripts/keyboard_walk.sh).
add_test(NAME keyboard_walk COMMAND ${CMAKE_SOURCE_DIR}/scripts/keyboard_walk.sh ${CMAKE_BINARY_DIR})
set_tests_properties(keyboard_walk PROPERTIES TIMEOUT 600)
