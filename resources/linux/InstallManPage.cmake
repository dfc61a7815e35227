# Install step: the man page, written for the prefix it is installed under (so that it names the
# readme where this installation put it), compressed as manual pages are.
# Set before inclusion: PELMORRA_MAN_PAGE_IN, PELMORRA_ROFF_DIR, PELMORRA_RELEASE_DATE,
# PELMORRA_FILE_VERSION, PELMORRA_DOCDIR, PELMORRA_MANDIR (the last two relative to the prefix).
file(READ ${PELMORRA_ROFF_DIR}/synopsis.roff PELMORRA_SYNOPSIS)
file(READ ${PELMORRA_ROFF_DIR}/options.roff PELMORRA_OPTIONS)
cmake_path(SET PELMORRA_INSTALLED_README NORMALIZE "${CMAKE_INSTALL_PREFIX}/${PELMORRA_DOCDIR}/Pelmorra.txt")
set(page ${PELMORRA_ROFF_DIR}/install/Pelmorra.1)
configure_file(${PELMORRA_MAN_PAGE_IN} ${page} @ONLY)
# -n: no name or time stamp in the archive, so the same page gives the same file.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${page} failed: ${status}")
endif()
file(INSTALL ${page}.gz DESTINATION "${CMAKE_INSTALL_PREFIX}/${PELMORRA_MANDIR}/man1"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
