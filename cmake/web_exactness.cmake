# The browser computes what the terminal computes: a driver of the lower
# layers (tests/web_exactness/driver.cpp: the number text form, the number
# input, the wide arithmetic) is built natively and with em++ from the same
# sources, and the CTest test WebExactness.SameNumbersAsNative (label web)
# runs it natively and under node over a large deterministic sample and
# compares the outputs byte for byte. The test exists only where em++ and
# node are found; the em++ build needs node-acorn (NODE_PATH).
if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  add_executable(web_exactness_driver tests/web_exactness/driver.cpp)
  target_link_libraries(web_exactness_driver PRIVATE plovenka_text)

  find_program(PLOVENKA_EMXX em++)
  find_program(PLOVENKA_NODE NAMES node nodejs)
  set(PLOVENKA_EMSCRIPTEN_NODE_PATH /usr/share/nodejs
      CACHE STRING "NODE_PATH for emscripten's tools (Debian's node-acorn)")
  if(PLOVENKA_EMXX AND PLOVENKA_NODE)
    # Every source of the layers the driver links, as the native build has them.
    set(web_sources ${CMAKE_SOURCE_DIR}/tests/web_exactness/driver.cpp)
    foreach(layer base text)
      get_target_property(sources plovenka_${layer} SOURCES)
      list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/src/${layer}/)
      list(APPEND web_sources ${sources})
    endforeach()
    file(GLOB web_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/base/*.h
         ${CMAKE_SOURCE_DIR}/src/text/*.h)
    set(web_driver ${CMAKE_BINARY_DIR}/web_exactness/web_exactness_driver.js)
    add_custom_command(
      OUTPUT ${web_driver}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web_exactness
      COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${PLOVENKA_EMSCRIPTEN_NODE_PATH} ${PLOVENKA_EMXX}
              -std=c++20 -O2 -Wall -Wextra -fexceptions -sEXIT_RUNTIME=1 -sENVIRONMENT=node
              -I${PLOVENKA_LAYERS_DIR}/base -I${PLOVENKA_LAYERS_DIR}/text ${web_sources}
              -o ${web_driver}
      DEPENDS ${web_sources} ${web_headers}
      COMMENT "Building the exactness driver with em++"
      VERBATIM)
    add_custom_target(web_exactness_driver_js ALL DEPENDS ${web_driver})
    add_test(NAME WebExactness.SameNumbersAsNative
             COMMAND ${CMAKE_SOURCE_DIR}/tests/web_exactness/compare.sh
                     $<TARGET_FILE:web_exactness_driver> ${PLOVENKA_NODE} ${web_driver})
    set_tests_properties(WebExactness.SameNumbersAsNative PROPERTIES LABELS web TIMEOUT 300)
  endif()
endif()
