# Build step: the readme and the command-line sections of the man page, written from the program's
# own --help output so that neither can describe another command line than the program has.
#   cmake -DPROGRAM=<Pelmorra> -DTO_ROFF=<pelmorra_usage_to_man_page> -DREADME_IN=<Pelmorra.txt>
#         -DREADME=<readme to write> -DROFF_DIR=<folder for synopsis.roff, options.roff> -P WriteDocs.cmake
# Without TO_ROFF only the readme is written; LINE_ENDINGS=CRLF writes it with Windows line ends.
# EMULATOR runs a program of another system (Wine for the Windows build).
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# Windows programs write CRLF; the readme takes the program's lines as LF and ends them itself.
string(REPLACE "\r\n" "\n" usage "${usage}")
if(TO_ROFF)
  file(WRITE ${ROFF_DIR}/usage.txt "${usage}")
  foreach(part synopsis options)
    execute_process(COMMAND ${TO_ROFF} Pelmorra ${part}
                    INPUT_FILE ${ROFF_DIR}/usage.txt OUTPUT_FILE ${ROFF_DIR}/${part}.roff RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${TO_ROFF} ${part} failed: ${status}")
    endif()
  endforeach()
endif()
string(STRIP "${usage}" PELMORRA_USAGE)
if(LINE_ENDINGS STREQUAL "CRLF")
  configure_file(${README_IN} ${README} @ONLY NEWLINE_STYLE CRLF)
else()
  configure_file(${README_IN} ${README} @ONLY)
endif()
