# tarn_add_parser(<name> <grammar>
#                 [PREFIX <symbol_prefix>] [FILE_PREFIX <file_prefix>]
#                 [VERBOSE] [DEBUG] [SPLIT] [NO_LINES])
#
# Runs tarn on <grammar> at build time and makes an object library <name>
# from the generated code.  Link it into the program that supplies yylex()
# and yyerror(); it also carries the directory of the generated header.
#
#   PREFIX       symbol prefix (-p): the class becomes <symbol_prefix>Parser
#   FILE_PREFIX  stem of the generated files (-b), default <name>; a plain
#                identifier, since it also names the header's include guard
#   VERBOSE      also write <file_prefix>.output, the readable report (-v)
#   DEBUG        compile tracing in by default (-t)
#   SPLIT        tables in <file_prefix>.tab.c, code in <file_prefix>.code.c (-r)
#   NO_LINES     no #line directives pointing back at the grammar (-l)
#
# The files are written into the current binary directory.  Set afterwards:
#   TARN_<name>_SOURCES      the generated code files (compiled as C++)
#   TARN_<name>_HEADER       <file_prefix>.tab.h
#   TARN_<name>_REPORT       <file_prefix>.output (only with VERBOSE)
#   TARN_<name>_OUTPUTS      every generated file
#   TARN_<name>_INCLUDE_DIR  the directory that holds them
function(tarn_add_parser name grammar)
  cmake_parse_arguments(PARSE_ARGV 2 arg "VERBOSE;DEBUG;SPLIT;NO_LINES" "PREFIX;FILE_PREFIX" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarn_add_parser(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET tarn::tarn)
    message(FATAL_ERROR "tarn_add_parser(${name}): the tarn::tarn executable is not known; "
                        "use find_package(tarn) or add_subdirectory on tarn's sources first")
  endif()

  set(file_prefix "${name}")
  if(DEFINED arg_FILE_PREFIX)
    set(file_prefix "${arg_FILE_PREFIX}")
  endif()
  # The prefix names the files and, inside the header, its include guard, so
  # anything but an identifier would give a header that does not compile.
  if(NOT file_prefix MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "tarn_add_parser(${name}): the file prefix \"${file_prefix}\" is not an "
                        "identifier; choose one with FILE_PREFIX")
  endif()
  if(DEFINED arg_PREFIX AND NOT arg_PREFIX MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "tarn_add_parser(${name}): the symbol prefix \"${arg_PREFIX}\" is not an identifier")
  endif()

  get_filename_component(grammar_path "${grammar}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}")

  set(flags "")
  set(sources "${dir}/${file_prefix}.tab.c")
  set(report "")
  if(arg_VERBOSE)
    string(APPEND flags "v")
    set(report "${dir}/${file_prefix}.output")
  endif()
  if(arg_DEBUG)
    string(APPEND flags "t")
  endif()
  if(arg_SPLIT)
    string(APPEND flags "r")
    list(APPEND sources "${dir}/${file_prefix}.code.c")
  endif()
  if(arg_NO_LINES)
    string(APPEND flags "l")
  endif()
  set(header "${dir}/${file_prefix}.tab.h")
  set(outputs ${sources} ${header} ${report})

  # In tarn's own tree tarn::tarn is an alias; a dependency on the real
  # target makes the tool build first.
  get_target_property(tool_target tarn::tarn ALIASED_TARGET)
  if(NOT tool_target)
    set(tool_target "")
  endif()

  # tarn runs in the output directory with a plain file prefix, so that the
  # include line and the guard it writes stay valid; the grammar is named
  # by its full path, which #line directives and diagnostics then show.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${CMAKE_COMMAND}"
            "-DTARN=$<TARGET_FILE:tarn::tarn>"
            "-DFLAGS=${flags}"
            "-DFILE_PREFIX=${file_prefix}"
            "-DSYMBOL_PREFIX=${arg_PREFIX}"
            "-DGRAMMAR=${grammar_path}"
            "-DDIR=${dir}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TarnRun.cmake"
    MAIN_DEPENDENCY "${grammar_path}"
    DEPENDS $<TARGET_FILE:tarn::tarn> ${tool_target}
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TarnRun.cmake"
    WORKING_DIRECTORY "${dir}"
    COMMENT "Generating parser ${name} from ${grammar}"
    VERBATIM)

  set_source_files_properties(${sources} PROPERTIES LANGUAGE CXX GENERATED TRUE)
  add_library(${name} OBJECT ${sources} ${header})
  target_include_directories(${name} PUBLIC "${dir}")

  set(TARN_${name}_SOURCES ${sources} PARENT_SCOPE)
  set(TARN_${name}_HEADER "${header}" PARENT_SCOPE)
  set(TARN_${name}_REPORT "${report}" PARENT_SCOPE)
  set(TARN_${name}_OUTPUTS ${outputs} PARENT_SCOPE)
  set(TARN_${name}_INCLUDE_DIR "${dir}" PARENT_SCOPE)
endfunction()
