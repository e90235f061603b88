# The viewer's source texts (DEMO002, DEMO003, DEMO004, POPCTRLS): the
# exercises' own source files where they exist, else the placeholders in
# resources/source. Each is written only when its text changes, so the file
# never stands as a placeholder between two copies.
set(SHIPPED_SOURCES
  "DEMO002=exercises/browse_beginning.cpp|exercises/beginning_browse.cpp"
  "DEMO003=exercises/browse_intermediate.cpp|exercises/intermediate_browse.cpp"
  "DEMO004=exercises/browse_advanced.cpp|exercises/advanced_browse.cpp"
  "POPCTRLS=exercises/popup_controls.cpp")
set(_ship_commands)
foreach(pair ${SHIPPED_SOURCES})
  string(REPLACE "=" ";" pair "${pair}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(SUBLIST pair 1 -1 candidates)
  set(_from ${CMAKE_SOURCE_DIR}/resources/source/${name}.cpp)
  foreach(c ${candidates})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${c})
      set(_from ${CMAKE_SOURCE_DIR}/${c})
      break()
    endif()
  endforeach()
  list(APPEND _ship_commands COMMAND ${CMAKE_COMMAND}
    -DFROM=${_from} -DTO=${CMAKE_BINARY_DIR}/bin/resources/source/${name}.cpp
    -P ${CMAKE_SOURCE_DIR}/cmake/ship_source.script)
endforeach()
add_custom_target(demo_shipped_sources ALL ${_ship_commands} VERBATIM)
add_dependencies(demo_shipped_sources demo_resources)
