# The browser build's tests (label web): the site in headless Chromium, driven
# by node with puppeteer-core (tests/web/, pinned by its package-lock.json).
# The end-to-end cases marked `web` against the same golden screens, run logs
# and files as on a terminal; the cases only a browser has; a project shared
# as a link; what the page draws (every colour, the letters of code page 852);
# the page as a screen reader and a keyboard meet it (a11y); and the lint of
# the page's JavaScript and of these tests (ESLint). tests/web/run.sh runs
# them by hand too; its `bench` writes the figures of the page.
if(NOT BUILD_TESTING)
  return()
endif()

# The end-to-end cases' readers (the case file, the golden screen, the masked
# run log), the same code as the terminal harness's, as a module for node.
set(PLOVENKA_WEB_TESTS_DIR ${PROJECT_BINARY_DIR}/web-tests)
add_executable(plovenka_e2e_tool
  ${CMAKE_SOURCE_DIR}/tests/web/e2e_tool.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/case_file.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/masked_text.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/screen_dump.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/diff.cpp)
target_include_directories(plovenka_e2e_tool PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(plovenka_e2e_tool PRIVATE plovenka_base)
set_target_properties(plovenka_e2e_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PLOVENKA_WEB_TESTS_DIR}
                                                   SUFFIX .js)
target_link_options(plovenka_e2e_tool PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=createE2eTool
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_e2e_case,_e2e_screen_difference,_e2e_masked,_e2e_line_diff
  -sEXPORTED_RUNTIME_METHODS=ccall)

set(web_run ${CMAKE_SOURCE_DIR}/tests/web/run.sh)
set(web_env PLOVENKA_SITE=${PLOVENKA_SITE_DIR} PLOVENKA_WEB_TESTS=${PLOVENKA_WEB_TESTS_DIR}
            PLOVENKA_PYTHON=${PLOVENKA_PYTHON3})
# npm ci of the lock file into build-web/web-tests, when it has changed.
add_test(NAME Web.Tools COMMAND ${web_run} install)
set_tests_properties(Web.Tools PROPERTIES LABELS web FIXTURES_SETUP web_tools
                                          ENVIRONMENT "${web_env}" TIMEOUT 300)
foreach(suite IN ITEMS e2e browser drawing words share zoom a11y speed lint)
  add_test(NAME Web.${suite} COMMAND ${web_run} ${suite})
  set_tests_properties(Web.${suite} PROPERTIES LABELS web FIXTURES_REQUIRED web_tools
                                               ENVIRONMENT "${web_env}" TIMEOUT 900)
endforeach()

# The floor of the figures (tests/web/run.sh bench): a page of the same
# toolchain that draws one line.
add_executable(plovenka_web_floor ${CMAKE_SOURCE_DIR}/tests/web/floor/floor.cpp)
set_target_properties(plovenka_web_floor PROPERTIES OUTPUT_NAME floor SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${PLOVENKA_WEB_TESTS_DIR}/floor)
target_link_options(plovenka_web_floor PRIVATE -sENVIRONMENT=web)
add_custom_command(TARGET plovenka_web_floor POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/web/floor/index.html
                           ${PLOVENKA_WEB_TESTS_DIR}/floor/index.html)
