# The Debian package: `./build.sh package` (or `cpack` in a configured build folder) makes
# pelmorra_<version>_<arch>.deb from the install rules. Its dependencies are not listed by hand:
# dpkg-shlibdeps (package dpkg-dev, with `file` to find the executables) reads them from the libraries the executable links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmorra)
set(CPACK_PACKAGE_VERSION "${PELMORRA_FILE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Ferrowind Software")
set(CPACK_PACKAGE_CONTACT "Ferrowind Software <support@ferrowind.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert Unreal Tournament screenshots to JPEG")
# Each line of the extended description stays within 79 columns (80 with the leading blank).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Pelmorra turns the screenshots of Unreal Tournament 2004, 2003 and the\n"
    "original Unreal Tournament (bitmaps, and the PNG files of today's community\n"
    "builds) into JPEG files, beside the screenshot or in a folder of your\n"
    "choice, or moves them there. It converts each new screenshot while you\n"
    "play, and works from the command line too. It never overwrites a file and\n"
    "deletes a screenshot only once its JPEG is complete on disk.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.ferrowind.com")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The executable's version block is an allocated section of its own; stripping keeps it.
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR under the real prefix, so that what is written at install time (the man
# page naming the readme) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)
