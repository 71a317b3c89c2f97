# cpack -G DEB: a Debian package of the installed tree, dependencies from
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@tavrin.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the user-defined procedures of Zorvik motor drivers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrin.org/")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tavrin lets a drive engineer compose the program of a Zorvik motor driver
without typing code: procedures and conditions built with a calculator-like
keypad, saved as the driver's binary procedure file. It names registers from
a register description, translates the program into C pseudo-code,
simulates it, checks it and draws it as a state diagram. The interface is in
Simplified Chinese.")
# Qt's own Chinese texts for its dialogs are loaded at start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
