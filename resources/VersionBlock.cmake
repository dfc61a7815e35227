# pelmorra_embed_version_block(<target>
#     [FILE_VERSION <text>]        "FileVersion"; default ${PELMORRA_FILE_VERSION}
#     [PRODUCT_VERSION <text>]     "ProductVersion"; default ${PELMORRA_PRODUCT_VERSION}
#     [FIXED_FILE_VERSION a.b.c.d] numeric file version; default FILE_VERSION when it is one, else 0.0.0.0
#     [FIXED_PRODUCT_VERSION a.b.c.d]
#     [FLAGS_MASK <n>] [FLAGS <n>] [FILE_OS <n>] [FILE_TYPE <n>]   defaults 0x3F, 0, 4, 1
#     [LANGUAGE <n>] [CODE_PAGE <n>]                             defaults 0x0409, 0x04E4
#     [WITHOUT_FILE_VERSION])      leave "FileVersion" out of the string table
#
# Compiles the version block into <target> as the section .pelmorra_version, which
# GetVersionInfo reads back from the executable file. Texts are ASCII.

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

function(pelmorra_embed_version_block ARG_TARGET)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "WITHOUT_FILE_VERSION"
        "FILE_VERSION;PRODUCT_VERSION;FIXED_FILE_VERSION;FIXED_PRODUCT_VERSION;FLAGS_MASK;FLAGS;FILE_OS;FILE_TYPE;LANGUAGE;CODE_PAGE"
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

    set(strings "")
    if(NOT ARG_WITHOUT_FILE_VERSION)
        list(APPEND strings "FileVersion" "${ARG_FILE_VERSION}")
    endif()
    list(APPEND strings
        "CompanyName" "Ferrowind Software"
        "FileDescription" ""
        "InternalName" "Pelmorra"
        "LegalCopyright" ""
        "LegalTrademarks" ""
        "OriginalFilename" "Pelmorra.exe"
        "ProductName" "Pelmorra"
        "ProductVersion" "${ARG_PRODUCT_VERSION}"
        "Comments" "")
    set(VERSION_BLOCK_STRINGS "")
    list(LENGTH strings count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET strings ${i} key)
        list(GET strings ${j} value)
        string(REPLACE "\\" "\\\\" value "${value}")
        string(REPLACE "\"" "\\\"" value "${value}")
        string(APPEND VERSION_BLOCK_STRINGS "    {\"${key}\", \"${value}\"},\n")
    endforeach()

    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_version_block.cpp")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionBlock.cpp.in" "${generated}" @ONLY)
    target_sources(${ARG_TARGET} PRIVATE "${generated}")
    # The generated file needs the version block's header only, not the library.
    target_include_directories(${ARG_TARGET} PRIVATE
        $<TARGET_PROPERTY:pelmorra_version,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:pelmorra_platform,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()
