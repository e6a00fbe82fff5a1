# The report in a real browser: whole-program runs write reports that headless
# Chromium opens (tests/browser/). Labelled `browser`; skipped without Chromium.
if(NOT BUILD_TESTING)
  return()
endif()

file(GLOB BROWSER_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/browser/*.cpp)
add_executable(plovenka_browser_tests ${BROWSER_TEST_SOURCES})
target_link_libraries(plovenka_browser_tests PRIVATE plovenka_test_support GTest::gtest_main)
gtest_discover_tests(plovenka_browser_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS browser)
