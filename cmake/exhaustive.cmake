# The exhaustive check of the number text form over every finite single, as
# the CTest test NumberText.EveryFiniteSingle with the label "exhaustive".
# It takes minutes, so it exists only in a build configured with
#   -DPLOVENKA_EXHAUSTIVE=ON -DBUILD_TESTING=ON
# and runs there with `ctest -L exhaustive` (`ctest -LE exhaustive` runs the rest).

option(PLOVENKA_EXHAUSTIVE "Add the exhaustive number text test (minutes long)" OFF)

if(PLOVENKA_EXHAUSTIVE AND BUILD_TESTING)
  add_executable(number_text_all exhaustive/number_text_all.cpp
                                 tests/text/number_text_reference.cpp)
  target_include_directories(number_text_all PRIVATE tests)
  target_link_libraries(number_text_all PRIVATE plovenka_text)
  find_package(Threads REQUIRED)
  target_link_libraries(number_text_all PRIVATE Threads::Threads)
  add_test(NAME NumberText.EveryFiniteSingle COMMAND number_text_all)
  set_tests_properties(NumberText.EveryFiniteSingle PROPERTIES LABELS exhaustive TIMEOUT 14400
                                                               RUN_SERIAL TRUE)
endif()
