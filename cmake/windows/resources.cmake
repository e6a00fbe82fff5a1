# The resources of plovenka.exe (packaging/windows/plovenka.rc.in): the icon,
# packaging/windows/plovenka.ico (made from packaging/plovenka.svg by
# scripts/make-icon.sh), and the version, its copyright and licence read from
# LICENSE. MinGW's resource compiler (windres) builds them.
enable_language(RC)

file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE PLOVENKA_LICENCE LIMIT_COUNT 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE PLOVENKA_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
# The holder, after "Copyright (c) YEAR".
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" PLOVENKA_AUTHORS "${PLOVENKA_COPYRIGHT}")
set(PLOVENKA_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/plovenka.ico)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/plovenka.rc.in
               ${CMAKE_BINARY_DIR}/generated/plovenka.rc @ONLY)
target_sources(plovenka PRIVATE ${CMAKE_BINARY_DIR}/generated/plovenka.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/plovenka.rc APPEND PROPERTY OBJECT_DEPENDS
             ${PLOVENKA_ICON})

if(BUILD_TESTING)
  # tests/platform/win32/resources_test.cpp reads them from the program beside it.
  add_dependencies(plovenka_tests plovenka)
  target_link_libraries(plovenka_tests PRIVATE version)
endif()
