# The Windows zip: `cpack -G ZIP` in build-windows makes
# plovenka-1.0.0-win64.zip, a folder of that name with plovenka.exe, the
# default plovenka.cfg and a short README.txt in Czech and English. The
# program finds its files in its working directory, which is that folder when
# it is started by a double-click.

# The README is UTF-8 with a byte-order mark, for Notepad; its line ends are
# made CR LF.
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
               ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS plovenka RUNTIME DESTINATION .)
install(FILES data/plovenka.cfg ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME plovenka)
set(CPACK_PACKAGE_VENDOR Vranokos)
set(CPACK_PACKAGE_FILE_NAME plovenka-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
