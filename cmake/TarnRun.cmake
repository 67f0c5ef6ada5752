# Build-time step of tarn_add_parser: runs tarn and, when it fails, removes
# what it had already written, so that the next build runs it again instead
# of compiling a half-written parser.
#   -DTARN=<tool> -DFLAGS=<letters> -DFILE_PREFIX=<stem> -DSYMBOL_PREFIX=<prefix>
#   -DGRAMMAR=<file> -DDIR=<output directory>
set(args "")
if(FLAGS)
  list(APPEND args "-${FLAGS}")
endif()
list(APPEND args -b "${FILE_PREFIX}")
if(NOT SYMBOL_PREFIX STREQUAL "")
  list(APPEND args -p "${SYMBOL_PREFIX}")
endif()
list(APPEND args -- "${GRAMMAR}")

execute_process(COMMAND "${TARN}" ${args} WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${DIR}/${FILE_PREFIX}.tab.c" "${DIR}/${FILE_PREFIX}.tab.h"
              "${DIR}/${FILE_PREFIX}.code.c" "${DIR}/${FILE_PREFIX}.output")
  message(FATAL_ERROR "tarn failed on ${GRAMMAR} (status ${status})")
endif()
