# Installation: the plovenka command, the program behind it, the default
# plovenka.cfg and the manual page.
#
# bin/plovenka is a small launcher that starts the program in the user's
# application folder; the program itself lives in libexec/plovenka. The build
# tree's own plovenka is the program, run in whatever directory it is started.

install(TARGETS plovenka RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/plovenka)
install(FILES data/plovenka.cfg DESTINATION ${CMAKE_INSTALL_DATADIR}/plovenka)

# The launcher learns the installed paths at install time, so that both
# `cmake --install --prefix DIR` and the package get their own.
set(launcher_in ${CMAKE_CURRENT_SOURCE_DIR}/src/launcher/plovenka.sh.in)
set(launcher_out ${CMAKE_CURRENT_BINARY_DIR}/launcher/plovenka)
set(launcher_code [[
function(plovenka_installed_path out path)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  # The launcher holds the path in single quotes.
  string(REPLACE "'" "'\\''" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
plovenka_installed_path(launcher_program "@CMAKE_INSTALL_LIBEXECDIR@/plovenka/plovenka")
plovenka_installed_path(launcher_default_cfg "@CMAKE_INSTALL_DATADIR@/plovenka/plovenka.cfg")
configure_file("@launcher_in@" "@launcher_out@" @ONLY)
set(launcher_bindir "@CMAKE_INSTALL_BINDIR@")
if(NOT IS_ABSOLUTE "${launcher_bindir}")
  set(launcher_bindir "${CMAKE_INSTALL_PREFIX}/${launcher_bindir}")
endif()
file(INSTALL "@launcher_out@" DESTINATION "${launcher_bindir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
]])
string(CONFIGURE "${launcher_code}" launcher_code @ONLY)
install(CODE "${launcher_code}")

# Manual pages are installed compressed, as Debian has them.
set(man_page_gz ${CMAKE_CURRENT_BINARY_DIR}/man/plovenka.1.gz)
add_custom_command(
  OUTPUT ${man_page_gz}
  COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && gzip -9 -n -c \"$1\" > \"$2\"" sh
          ${CMAKE_CURRENT_SOURCE_DIR}/man/plovenka.1 ${man_page_gz}
  DEPENDS man/plovenka.1
  VERBATIM)
add_custom_target(plovenka_man ALL DEPENDS ${man_page_gz})
install(FILES ${man_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(BUILD_TESTING)
  add_test(NAME Install.Launcher
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/launcher_test.sh
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  add_test(NAME Install.ManPage
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/man_page_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/man/plovenka.1)
  set_tests_properties(Install.ManPage PROPERTIES SKIP_RETURN_CODE 77)
endif()
