# The keyed file manager's and the recipe database's own programs.

# make_sample_data FOLDER: builds the four recipe files from resources/sampledata.
add_executable(make_sample_data ${CMAKE_SOURCE_DIR}/tools/make_sample_data.cpp)
target_link_libraries(make_sample_data PRIVATE demo_core)

# A second station for the recipe database tests (another process on the
# same files).
add_executable(recipe_db_helper ${CMAKE_SOURCE_DIR}/tools/recipe_db_helper.cpp)
target_link_libraries(recipe_db_helper PRIVATE demo_core)

if(TARGET test_recipe_db)
  add_dependencies(test_recipe_db recipe_db_helper make_sample_data)
  target_compile_definitions(test_recipe_db PRIVATE
    RECIPE_DB_HELPER="$<TARGET_FILE:recipe_db_helper>"
    MAKE_SAMPLE_DATA="$<TARGET_FILE:make_sample_data>")
endif()

# Another station that writes to a data file with plain SQLite and waits for
# no lock: the tests of readers that must not keep writers waiting.
add_executable(sql_station ${CMAKE_SOURCE_DIR}/tools/sql_station.cpp)
target_link_libraries(sql_station PRIVATE SQLite::SQLite3)
foreach(area files browse)
  if(TARGET test_${area})
    add_dependencies(test_${area} sql_station)
    target_compile_definitions(test_${area} PRIVATE SQL_STATION="$<TARGET_FILE:sql_station>")
  endif()
endforeach()

# What bench/quiet.sh measures: an idle program's wake-ups, and its start-up
# against a bare Qt window.
add_executable(quiet_probe ${CMAKE_SOURCE_DIR}/tools/quiet_probe.cpp)
target_link_libraries(quiet_probe PRIVATE demo_core ${QT_LIBRARIES})

# A browsing station for tools/team_bench.sh: a browse paging headless.
add_executable(team_station ${CMAKE_SOURCE_DIR}/tools/team_station.cpp)
target_link_libraries(team_station PRIVATE demo_core)
