# pelmorra_embed_version_block(<target>
#     [FILE_VERSION <text>]        "FileVersion"; default ${PELMORRA_FILE_VERSION}
#     [PRODUCT_VERSION <text>]     "ProductVersion"; default ${PELMORRA_PRODUCT_VERSION}
#     [FIXED_FILE_VERSION a.b.c.d] numeric file version; default FILE_VERSION when it is one, else 0.0.0.0
#     [FIXED_PRODUCT_VERSION a.b.c.d]
#     [FLAGS_MASK <n>] [FLAGS <n>] [FILE_OS <n>] [FILE_TYPE <n>]   defaults 0x3F, 0, 4, 1
#     [LANGUAGE <n>] [CODE_PAGE <n>]                             defaults 0x0409, 0x04E4
#     [WITHOUT_FILE_VERSION]       leave "FileVersion" out of the string table
#     [ICON <file.ico>])           Windows: the program's icon (resource id 1); ignored elsewhere
#
# Compiles the version block into <target>, from where GetVersionInfo reads it back from the
# executable file: on Windows a VERSIONINFO resource (windres, CMake's RC language), elsewhere the
# section .pelmorra_version. Texts are ASCII.

# "1.1.0.26" -> "1, 1, 0, 26"; a text that is not up to four dotted numbers -> zeros.
function(_pelmorra_fixed_version text out)
    if(text MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
        string(REPLACE "." ";" parts "${text}")
        list(LENGTH parts count)
        while(count LESS 4)
            list(APPEND parts 0)
            math(EXPR count "${count} + 1")
        endwhile()
        list(JOIN parts ", " joined)
    else()
        set(joined "0, 0, 0, 0")
    endif()
    set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# 1033 or 0x409 -> "0409": four upper-case hex digits, as the string table's name has them.
function(_pelmorra_hex4 number out)
    math(EXPR value "${number}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${value}" 2 -1 digits)
    string(TOUPPER "${digits}" digits)
    string(LENGTH "${digits}" length)
    while(length LESS 4)
        string(PREPEND digits "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# Appends one entry of the string table to the variable `out`: a line of the resource script on
# Windows, an initialiser of the generated source elsewhere.
function(_pelmorra_add_string out key value)
    string(REPLACE "\\" "\\\\" value "${value}")
    if(WIN32)
        # A quote in a resource script's text is doubled.
        string(REPLACE "\"" "\"\"" value "${value}")
        string(APPEND ${out} "            VALUE \"${key}\", \"${value}\"\n")
    else()
        string(REPLACE "\"" "\\\"" value "${value}")
        string(APPEND ${out} "    {\"${key}\", \"${value}\"},\n")
    endif()
    set(${out} "${${out}}" PARENT_SCOPE)
endfunction()

function(pelmorra_embed_version_block ARG_TARGET)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "WITHOUT_FILE_VERSION"
        "FILE_VERSION;PRODUCT_VERSION;FIXED_FILE_VERSION;FIXED_PRODUCT_VERSION;FLAGS_MASK;FLAGS;FILE_OS;FILE_TYPE;LANGUAGE;CODE_PAGE;ICON"
        "")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pelmorra_embed_version_block: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT DEFINED ARG_FILE_VERSION)
        set(ARG_FILE_VERSION "${PELMORRA_FILE_VERSION}")
    endif()
    if(NOT DEFINED ARG_PRODUCT_VERSION)
        set(ARG_PRODUCT_VERSION "${PELMORRA_PRODUCT_VERSION}")
    endif()
    foreach(pair "FLAGS_MASK;0x3F" "FLAGS;0" "FILE_OS;4" "FILE_TYPE;1" "LANGUAGE;0x0409" "CODE_PAGE;0x04E4")
        list(GET pair 0 name)
        list(GET pair 1 default)
        if(NOT DEFINED ARG_${name})
            set(ARG_${name} "${default}")
        endif()
        if(NOT ARG_${name} MATCHES "^(0x[0-9A-Fa-f]+|[0-9]+)$")
            message(FATAL_ERROR "pelmorra_embed_version_block: ${name} must be a number, not '${ARG_${name}}'")
        endif()
    endforeach()

    if(DEFINED ARG_FIXED_FILE_VERSION)
        _pelmorra_fixed_version("${ARG_FIXED_FILE_VERSION}" VERSION_BLOCK_FIXED_FILE)
    else()
        _pelmorra_fixed_version("${ARG_FILE_VERSION}" VERSION_BLOCK_FIXED_FILE)
    endif()
    if(DEFINED ARG_FIXED_PRODUCT_VERSION)
        _pelmorra_fixed_version("${ARG_FIXED_PRODUCT_VERSION}" VERSION_BLOCK_FIXED_PRODUCT)
    else()
        _pelmorra_fixed_version("${ARG_PRODUCT_VERSION}" VERSION_BLOCK_FIXED_PRODUCT)
    endif()

    # Texts are added one by one, not through a list: a text may end in a backslash.
    set(VERSION_BLOCK_STRINGS "")
    if(NOT ARG_WITHOUT_FILE_VERSION)
        _pelmorra_add_string(VERSION_BLOCK_STRINGS "FileVersion" "${ARG_FILE_VERSION}")
    endif()
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "CompanyName" "Ferrowind Software")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "FileDescription" "")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "InternalName" "Pelmorra")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "LegalCopyright" "")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "LegalTrademarks" "")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "OriginalFilename" "Pelmorra.exe")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "ProductName" "Pelmorra")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "ProductVersion" "${ARG_PRODUCT_VERSION}")
    _pelmorra_add_string(VERSION_BLOCK_STRINGS "Comments" "")

    if(WIN32)
        _pelmorra_hex4("${ARG_LANGUAGE}" language)
        _pelmorra_hex4("${ARG_CODE_PAGE}" code_page)
        set(VERSION_BLOCK_TABLE "${language}${code_page}")
        set(VERSION_BLOCK_ICON "")
        set(generated "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_version_block.rc")
        if(DEFINED ARG_ICON)
            cmake_path(ABSOLUTE_PATH ARG_ICON BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE icon)
            set(VERSION_BLOCK_ICON "1 ICON \"${icon}\"")
            # The resource compiler reads the icon: a new icon rebuilds the resource.
            set_property(SOURCE "${generated}" APPEND PROPERTY OBJECT_DEPENDS "${icon}")
        endif()
        configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionBlock.rc.in" "${generated}" @ONLY)
        target_sources(${ARG_TARGET} PRIVATE "${generated}")
        return()
    endif()

    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_version_block.cpp")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionBlock.cpp.in" "${generated}" @ONLY)
    target_sources(${ARG_TARGET} PRIVATE "${generated}")
    # The generated file needs the version block's header only, not the library.
    target_include_directories(${ARG_TARGET} PRIVATE
        $<TARGET_PROPERTY:pelmorra_version,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:pelmorra_platform,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()
