# The Debian package of the suite, made by CPack (tools/package.sh): the
# suite in /opt/pentara-zadozoz, its menu entries, icons and AppStream
# description in /usr/share, the dependencies worked out from the programs
# and libraries as dpkg-shlibdeps does.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pentara-zadozoz)
set(CPACK_PACKAGE_VERSION ${PZ_FILE_VERSION})
set(CPACK_PACKAGE_VENDOR "Pentara Zadozoz")
set(CPACK_PACKAGE_CONTACT "Pentara Zadozoz <zadozoz@pentara.example>")
# Installed with the prefix /, which lays the suite out as a system's own
# (see the top CMakeLists.txt), into CPack's staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_INSTALL_PREFIX /)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${PZ_VENDOR_HOST}/zadozoz")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' own libraries are loaded from ../Shared/ and need no package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PZ_SHARED_DIR})
# Not linked, but loaded or read at run time: libcurl (on the first request)
# and libcups (on the first look at the printers), the CA store that every
# HTTPS connection checks the server against, the Polish texts of Qt's own
# dialogs, the metric twins of the fonts the layouts ask for, and the
# proportional face that fontconfig gives for "sans-serif" (Qt's dialogs and
# the message boxes; without it a machine may have only a monospace one).
# The browser opener serves only the links: recommended, and its absence is
# told to the user. tools/check-package.sh checks these against the files
# the programs use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libcurl4 (>= 7.85.0), libcups2, ca-certificates, qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Polish office and accounting calculators
Pentara Zadozoz is a launcher and eleven calculators for office and
accounting work in Poland: checks of bank account numbers (NRB) and IBANs,
converters of units of mass, length, area and volume, the prolongation fee
on deferred tax, and the allowances of business travel at home and abroad.
Every calculator has print preview, printing and PDF output.

Pentara Zadozoz to program startowy i jedenaście kalkulatorów do pracy
biurowej i księgowej: weryfikacja numerów rachunków bankowych (NRB)
i numerów IBAN, konwertery jednostek masy, odległości, powierzchni
i objętości, opłata prolongacyjna oraz należności z tytułu podróży
służbowych w kraju i za granicą. Każdy kalkulator ma podgląd wydruku,
drukowanie i zapis do PDF.]=])
include(CPack)
