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
target_link_libraries(plovenka_e2e PRIVATE plovenka_test_support PkgConfig::VTERM
                                           PkgConfig::NCURSESW ${UTIL_LIBRARY} GTest::gtest_main)
target_compile_definitions(plovenka_e2e PRIVATE PLOVENKA_BINARY="$<TARGET_FILE:plovenka>"
                                                $<$<BOOL:${PLOVENKA_SANITIZE}>:PLOVENKA_SANITIZED>)
add_dependencies(plovenka_e2e plovenka)

# The plovenka command as installed, for the cases that run through it
# (`launcher`): the launcher script with the build tree's program.
set(launcher_program "$<TARGET_FILE:plovenka>")
set(launcher_default_cfg "${CMAKE_SOURCE_DIR}/data/plovenka.cfg")
set(launcher_version "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/src/platform/posix/plovenka.sh.in
               ${CMAKE_BINARY_DIR}/e2e/plovenka.sh.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/e2e/plovenka INPUT ${CMAKE_BINARY_DIR}/e2e/plovenka.sh.in
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
target_compile_definitions(plovenka_e2e PRIVATE PLOVENKA_LAUNCHER="${CMAKE_BINARY_DIR}/e2e/plovenka")

# Faults injected into the program of a case (its `faults` line). Built without
# the sanitizers: it is loaded before their run-time library.
add_library(plovenka_fault_shim MODULE ${CMAKE_SOURCE_DIR}/tests/e2e/shim/fault_shim.cpp)
set_target_properties(plovenka_fault_shim PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wpedantic"
                                                     LINK_OPTIONS "")
target_link_libraries(plovenka_fault_shim PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(plovenka_e2e PRIVATE
                           PLOVENKA_FAULT_SHIM="$<TARGET_FILE:plovenka_fault_shim>")
add_dependencies(plovenka_e2e plovenka_fault_shim)
# Listed when CTest runs, so that a new case file needs no rebuild.
gtest_discover_tests(plovenka_e2e DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 60 LABELS e2e)
