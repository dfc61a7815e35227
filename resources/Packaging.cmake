# The Debian package: `./build.sh package` (or `cpack` in a configured build folder) makes
# pelmorra_<version>_<arch>.deb from the install rules. Its dependencies are not listed by hand:
# dpkg-shlibdeps (package dpkg-dev, with `file` to find the executables) reads them from the libraries the executable links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmorra)
set(CPACK_PACKAGE_VERSION "${PELMORRA_FILE_VERSION}")
set(CPACK_PACKAGE_VENDOR "Ferrowind Software")
set(CPACK_PACKAGE_CONTACT "Ferrowind Software <support@ferrowind.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert Unreal Tournament screenshots to JPEG")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Pelmorra turns the screenshot bitmaps of Unreal Tournament 2004, 2003 and the original\n"
    "Unreal Tournament into JPEG files, beside the bitmap or in a folder of your choice, or\n"
    "moves the bitmaps there. It never overwrites a file and deletes a bitmap only once its\n"
    "JPEG is complete on disk.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.ferrowind.com")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The executable's version block is an allocated section of its own; stripping keeps it.
set(CPACK_STRIP_FILES ON)
include(CPack)
