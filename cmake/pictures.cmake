# The README's pictures of the program, drawn from its golden screens by
# tools/screen_picture.cpp into docs/images/. `cmake --build build --target
# pictures` draws them again; the test Docs.Pictures fails when the committed
# ones are not those of the current golden screens.
add_executable(plovenka_screen_picture EXCLUDE_FROM_ALL tools/screen_picture.cpp)
set(plovenka_pictures
    ${CMAKE_SOURCE_DIR}/tests/golden/main_menu.screen ${CMAKE_SOURCE_DIR}/docs/images/main_menu.svg
    ${CMAKE_SOURCE_DIR}/tests/golden/calc_results_worked.screen
    ${CMAKE_SOURCE_DIR}/docs/images/results_worked.svg)
add_custom_target(pictures COMMAND plovenka_screen_picture ${plovenka_pictures} VERBATIM)

if(BUILD_TESTING)
  set_target_properties(plovenka_screen_picture PROPERTIES EXCLUDE_FROM_ALL OFF)
  add_test(NAME Docs.Pictures COMMAND plovenka_screen_picture --check ${plovenka_pictures})
endif()
