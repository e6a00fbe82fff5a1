# The Debian package: `cpack -G DEB` in the build directory makes
# plovenka_VERSION_ARCH.deb with everything `cmake --install` puts in place.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plovenka)
set(CPACK_PACKAGE_VENDOR Vranokos)
set(CPACK_PACKAGE_CONTACT "Vranokos <${kontaktEmail}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Czech text-mode program: does a person float in water?")
set(CPACK_PACKAGE_DESCRIPTION
    "Plovenka leads you through four steps: the person's mass, the gravitational\n"
    "acceleration, the density of the water and the body volume, typed in\n"
    "directly or computed from twenty body measurements. It then computes the\n"
    "gravitational and buoyant forces and the body density and says whether the\n"
    "person floats. Projects can be saved and opened again, and the results\n"
    "written as an HTML report. The user interface is Czech, for an 80x25\n"
    "colour terminal.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${webAdresa}")

# Installed with DESTDIR, so that the launcher learns the final /usr paths.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
# Everything `cmake --install` installs, and the files for the package alone.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};plovenka;ALL;/" "${CMAKE_BINARY_DIR};plovenka;deb;/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of the version, as in doc/changelog.Debian (cmake/install.cmake).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PLOVENKA_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens the report when BROWSER names no program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
