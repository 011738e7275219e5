# The Debian package: `cmake --build --preset release --target package` leaves
# build/release/timercalc_<version>_<arch>.deb. Its dependencies come from the binaries (dpkg-shlibdeps)
# plus the fonts the window draws with and Qt's translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME timercalc)
set(CPACK_PACKAGE_VENDOR "The timercalc developers")
set(CPACK_PACKAGE_CONTACT "${TIMERCALC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "EEPROM lines of a daily eight-interval timer's firmware")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIMERCALC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(TIMERCALC_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TIMERCALC_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Liberation Sans and Liberation Sans Narrow stand in for the window's Arial and Arial Narrow;
# Qt's own dialogs and menus speak Russian with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "For the owner of a microcontroller-driven daily timer with eight switching
intervals: enter each interval's on and off times or pulse, the clock's time
at reset and its rate correction, and the calculator shows the timer's 48
EEPROM bytes as you type and saves them as Intel HEX lines to paste into the
timer's firmware file.
.
The package holds the calculator window (timercalc, with a menu entry) and
timercalc-cli, which makes the same lines from scripts, reads them back and
writes them into firmware files.")

include(CPack)
