# Build-time step of tarn_add_parser: runs tarn in the work directory, then
# copies each generated file whose content changed into the output
# directory, names them in the depfile of the stamp and touches the stamp.
# A failed run (or, with WARNINGS_AS_ERRORS, a run that warned) leaves the
# stamp missing, so the next build runs tarn again instead of taking the old
# files for current.
#   -DTARN=<tool> -DFLAGS=<letters> -DFILE_PREFIX=<stem> -DSYMBOL_PREFIX=<prefix>
#   -DGRAMMAR=<file> -DDIR=<output directory> -DWORK=<work directory>
#   -DSTAMP=<stamp file> -DWARNINGS_AS_ERRORS=<bool>
file(REMOVE "${STAMP}")
file(MAKE_DIRECTORY "${WORK}")

set(files "${FILE_PREFIX}.tab.c" "${FILE_PREFIX}.tab.h")
if(FLAGS MATCHES "r")
  list(APPEND files "${FILE_PREFIX}.code.c")
endif()
if(FLAGS MATCHES "v")
  list(APPEND files "${FILE_PREFIX}.output")
endif()
set(fresh "")
foreach(file IN LISTS files)
  file(REMOVE "${WORK}/${file}")
  list(APPEND fresh "${WORK}/${file}")
endforeach()

set(args "")
if(FLAGS)
  list(APPEND args "-${FLAGS}")
endif()
list(APPEND args -b "${FILE_PREFIX}")
if(NOT SYMBOL_PREFIX STREQUAL "")
  list(APPEND args -p "${SYMBOL_PREFIX}")
endif()
list(APPEND args -- "${GRAMMAR}")

# tarn's messages reach the build's output as they are; the copy kept here
# is searched for warnings.
execute_process(COMMAND "${TARN}" ${args} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE messages ECHO_ERROR_VARIABLE)
if(NOT status EQUAL 0)
  # A run that fails on its %expect still writes the report that shows the
  # conflicts; it replaces the report of the last good run, which would
  # otherwise pass for the grammar's.
  set(report "${FILE_PREFIX}.output")
  if(FLAGS MATCHES "v" AND EXISTS "${WORK}/${report}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${WORK}/${report}" "${DIR}")
    message(FATAL_ERROR "tarn failed on ${GRAMMAR} (status ${status}); its report is "
                        "${DIR}/${report}")
  endif()
  message(FATAL_ERROR "tarn failed on ${GRAMMAR} (status ${status})")
endif()
if(WARNINGS_AS_ERRORS AND messages MATCHES "(^|\n)[^\n]*: w - ")
  message(FATAL_ERROR "tarn warned about ${GRAMMAR}, and its warnings are errors here "
                      "(WARNINGS_AS_ERRORS)")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${fresh} "${DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot copy the files generated from ${GRAMMAR} to ${DIR}")
endif()
# The generated files as dependencies of the stamp, for the Makefile
# generators: a file missing from the output directory runs tarn again.
# Spaces in the paths are escaped as make reads them.
string(REPLACE " " "\\ " depends "${STAMP}:")
foreach(file IN LISTS files)
  string(REPLACE " " "\\ " path "${DIR}/${file}")
  string(APPEND depends " ${path}")
endforeach()
file(WRITE "${STAMP}.d" "${depends}\n")
file(TOUCH "${STAMP}")
