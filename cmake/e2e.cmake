# End-to-end tests: the built program on a pseudo-terminal, read back through
# libvterm. Each case of tests/e2e/cases/ (once per terminal it names) is one
# CTest test.
if(NOT BUILD_TESTING)
  return()
endif()

pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
find_library(UTIL_LIBRARY util REQUIRED)

file(GLOB E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
add_executable(plovenka_e2e ${E2E_SOURCES})
target_include_directories(plovenka_e2e PRIVATE tests)
target_link_libraries(plovenka_e2e PRIVATE plovenka_core PkgConfig::VTERM PkgConfig::NCURSESW
                                           ${UTIL_LIBRARY} GTest::gtest GTest::gtest_main)
target_compile_definitions(plovenka_e2e PRIVATE PLOVENKA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests"
                                                PLOVENKA_BINARY="$<TARGET_FILE:plovenka>")
add_dependencies(plovenka_e2e plovenka)
# Listed when CTest runs, so that a new case file needs no rebuild.
gtest_discover_tests(plovenka_e2e DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 60 LABELS e2e)
