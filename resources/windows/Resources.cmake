# The Windows folder's readme and the executable's icon, made by the cross-built programs
# themselves, run through the emulator (Wine) the build names as CMAKE_CROSSCOMPILING_EMULATOR.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows build runs its own programs for the readme and the icon: "
                        "set CMAKE_CROSSCOMPILING_EMULATOR (./build.sh windows does)")
endif()

# The readme beside the executable, from Pelmorra --help as on Linux (no man page on Windows).
set(PELMORRA_README ${PROJECT_BINARY_DIR}/ui/Pelmorra.txt)
add_custom_command(OUTPUT ${PELMORRA_README}
    COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DPROGRAM=$<TARGET_FILE:Pelmorra>
            -DREADME_IN=${CMAKE_CURRENT_SOURCE_DIR}/Pelmorra.txt -DREADME=${PELMORRA_README}
            -DLINE_ENDINGS=CRLF -P ${CMAKE_CURRENT_SOURCE_DIR}/linux/WriteDocs.cmake
    DEPENDS Pelmorra Pelmorra.txt linux/WriteDocs.cmake
    COMMENT "Writing the readme from Pelmorra --help")
add_custom_target(pelmorra_docs ALL DEPENDS ${PELMORRA_README})

# The icon of the executable: every size Windows shows, drawn by the program's own artwork.
add_executable(pelmorra_render_icons RenderIcons.cpp)
target_link_libraries(pelmorra_render_icons PRIVATE pelmorra_artwork pelmorra_warnings)
set(PELMORRA_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/Pelmorra.ico PARENT_SCOPE)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Pelmorra.ico
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:pelmorra_render_icons>
            --ico ${CMAKE_CURRENT_BINARY_DIR}/Pelmorra.ico 16 20 24 32 40 48 64 256
    DEPENDS pelmorra_render_icons
    COMMENT "Rendering the program's icon")
add_custom_target(pelmorra_icon DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Pelmorra.ico)
