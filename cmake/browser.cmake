# The report in a real browser: whole-program runs write reports that headless
# Chromium opens (tests/browser/). Labelled `browser`; skipped without Chromium.
if(NOT BUILD_TESTING)
  return()
endif()

file(GLOB BROWSER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/browser/*.cpp)
add_executable(plovenka_browser_tests ${BROWSER_TEST_SOURCES}
                                      ${CMAKE_SOURCE_DIR}/tests/support/program_run.cpp
                                      ${CMAKE_SOURCE_DIR}/tests/files/started_program.cpp)
target_include_directories(plovenka_browser_tests PRIVATE tests)
target_link_libraries(plovenka_browser_tests PRIVATE plovenka_core GTest::gtest GTest::gtest_main)
target_compile_definitions(plovenka_browser_tests PRIVATE PLOVENKA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests")
gtest_discover_tests(plovenka_browser_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS browser)
