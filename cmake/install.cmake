# Installation: the plovenka command, the program behind it, the default
# plovenka.cfg, the manual pages (English and Czech), the menu entry with its
# icon, and the documentation directory.
#
# bin/plovenka is a small launcher that starts the program in the user's
# application folder; the program itself lives in libexec/plovenka. The build
# tree's own plovenka is the program, run in whatever directory it is started.

install(TARGETS plovenka RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/plovenka)
install(FILES data/plovenka.cfg DESTINATION ${CMAKE_INSTALL_DATADIR}/plovenka)

# The launcher learns the installed paths at install time, so that both
# `cmake --install --prefix DIR` and the package get their own.
set(launcher_in ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/posix/plovenka.sh.in)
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
set(launcher_version "@PROJECT_VERSION@")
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

# Manual pages and the Debian changelog are installed compressed, as Debian
# has them (gzip -n: no name or time stamp in the file).
function(plovenka_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && gzip -9 -n -c \"$1\" > \"$2\"" sh ${source}
            ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
set(man_page_gz ${CMAKE_CURRENT_BINARY_DIR}/man/plovenka.1.gz)
set(man_page_cs_gz ${CMAKE_CURRENT_BINARY_DIR}/man/cs/plovenka.1.gz)
plovenka_gzip(${CMAKE_CURRENT_SOURCE_DIR}/man/plovenka.1 ${man_page_gz})
plovenka_gzip(${CMAKE_CURRENT_SOURCE_DIR}/man/cs/plovenka.1 ${man_page_cs_gz})
install(FILES ${man_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_page_cs_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man1)

# The menu entry and its icon, where desktops look for them.
install(FILES packaging/plovenka.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/plovenka.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The documentation directory: the copyright file in Debian's machine-readable
# form (with the text of LICENSE), the Debian changelog and the README.
set(PLOVENKA_DEB_RELEASE 1)
set(deb_version ${PROJECT_VERSION}-${PLOVENKA_DEB_RELEASE})
# The licence text as a field of the copyright file: each line indented by a
# blank, an empty line as " .".
file(READ LICENSE license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n" "\n " license_text " ${license_text}")
string(REPLACE "\n \n" "\n .\n" license_text "${license_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
configure_file(packaging/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright @ONLY)
configure_file(packaging/changelog.Debian.in ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.Debian @ONLY)
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.Debian.gz)
plovenka_gzip(${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.Debian ${changelog_gz})
add_custom_target(plovenka_compressed ALL DEPENDS ${man_page_gz} ${man_page_cs_gz} ${changelog_gz})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${changelog_gz} README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Lintian's overrides, each with its reason, go into the Debian package only
# (cmake/package.cmake installs this component too).
install(FILES packaging/lintian-overrides RENAME plovenka
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT deb EXCLUDE_FROM_ALL)

if(BUILD_TESTING)
  add_test(NAME Install.Launcher
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/launcher_test.sh
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  add_test(NAME Install.ManPage
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/man_page_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/man/plovenka.1)
  add_test(NAME Install.ManPageCzech
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/man_page_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/man/cs/plovenka.1 cs)
  set_tests_properties(Install.ManPage Install.ManPageCzech PROPERTIES SKIP_RETURN_CODE 77)
endif()
