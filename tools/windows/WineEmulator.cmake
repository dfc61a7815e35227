# A Windows build on Linux runs its own programs (the tests, the readme and icon steps) under
# Wine, through <build>/wine-run, in a prefix of the build's own.
find_program(PELMORRA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PELMORRA_WINE NAMES wine64 wine)
if(NOT PELMORRA_WINE)
  message(FATAL_ERROR "Wine is needed to run the Windows build's programs (package wine64)")
endif()
set(PELMORRA_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine-prefix" CACHE PATH "The Wine prefix the build's programs run in")

# The DLLs the programs load: the compiler's run-time, and Qt's.
set(dll_folders)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found "${found}" REALPATH)
  get_filename_component(folder "${found}" DIRECTORY)
  list(APPEND dll_folders "${folder}")
endforeach()
if(TARGET Qt6::Core)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(folder "${qt_core}" DIRECTORY)
  list(APPEND dll_folders "${folder}")
endif()
list(REMOVE_DUPLICATES dll_folders)
# Wine sees the Linux root as drive Z:.
list(TRANSFORM dll_folders PREPEND "Z:")
list(JOIN dll_folders ";" PELMORRA_WINE_DLL_PATH)
set(PELMORRA_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run")
