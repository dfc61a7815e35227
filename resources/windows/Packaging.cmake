# The portable Windows folder and its zip: `cmake --build <build> --target pelmorra_windows_zip`
# (./build.sh windows) makes Pelmorra-<version>-windows-x64.zip in the build folder. There is no
# deployment tool for Qt on Debian, so the list of what the program needs is kept here: the
# executable, Qt's DLLs, the platform plugin and the style, the compiler's run-time, the readme.
# Nothing else: the settings file appears beside the executable when the player changes a setting.
set(PELMORRA_WINDOWS_FOLDER "Pelmorra-${PELMORRA_FILE_VERSION}-windows-x64")
if(NOT PELMORRA_WITH_QT)
  return()
endif()

get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin "${qt_core}" DIRECTORY)
get_filename_component(qt_prefix "${qt_bin}" DIRECTORY)
set(windows_dlls ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll ${qt_bin}/Qt6Widgets.dll)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found "${found}" REALPATH)
  list(APPEND windows_dlls "${found}")
endforeach()
# Each plugin as <folder below the executable>/<file>.
set(windows_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)

add_custom_target(pelmorra_windows_zip
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_BINARY_DIR}/${PELMORRA_WINDOWS_FOLDER}
          -DZIP=${PROJECT_BINARY_DIR}/${PELMORRA_WINDOWS_FOLDER}.zip
          -DEXECUTABLE=$<TARGET_FILE:Pelmorra> -DREADME=${PROJECT_BINARY_DIR}/ui/Pelmorra.txt
          "-DDLLS=${windows_dlls}" -DPLUGIN_ROOT=${qt_prefix}/plugins "-DPLUGINS=${windows_plugins}"
          -DSTRIP=${CMAKE_STRIP} -P ${CMAKE_CURRENT_LIST_DIR}/MakeZip.cmake
  DEPENDS Pelmorra pelmorra_docs
  COMMENT "Making ${PELMORRA_WINDOWS_FOLDER}.zip"
  VERBATIM)
