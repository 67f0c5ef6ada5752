# tarn_add_parser(<name> <grammar>
#                 [PREFIX <symbol_prefix>] [FILE_PREFIX <file_prefix>]
#                 [STACK_SIZE <n>] [VERBOSE] [DEBUG] [SPLIT] [NO_LINES]
#                 [WARNINGS_AS_ERRORS] [EXCLUDE_FROM_ALL])
#
# Runs tarn on <grammar> at build time and makes an object library <name>
# from the generated code.  Link it into the program that supplies yylex()
# and yyerror().
#
#   PREFIX              symbol prefix (-p): the class becomes <symbol_prefix>Parser
#   FILE_PREFIX         stem of the generated files (-b), default <name>; a plain
#                       identifier, since it also names the header's include guard
#   STACK_SIZE          YYSTACKSIZE, for <name> and for every target that links it
#   VERBOSE             also write <file_prefix>.output, the readable report (-v)
#   DEBUG               compile tracing in by default (-t)
#   SPLIT               tables in <file_prefix>.tab.c, code in <file_prefix>.code.c (-r)
#   NO_LINES            no #line directives pointing back at the grammar (-l)
#   WARNINGS_AS_ERRORS  fail the build when tarn writes a warning
#   EXCLUDE_FROM_ALL    build <name> only for a target that links it
#
# <name> compiles with the grammar's own directory as an include directory,
# so that headers beside the grammar are found from its %{ %} code.  A target
# that links <name> gets its objects, the directory of the generated files
# as an include directory, YYSTACKSIZE when STACK_SIZE is given, and a small
# source file that makes its link fail when it compiles the header with
# another stack size than <name> does (see note [stack size] below).
#
# The files are written into the current binary directory; each is replaced
# only when its content changed, so that an edit of an action does not
# recompile every file that includes the header.  Set afterwards:
#   TARN_<name>_SOURCES      the generated code files (compiled as C++) and the
#                            stamp of the run, so that a target that lists them
#                            among its sources runs tarn before compiling them
#   TARN_<name>_HEADER       <file_prefix>.tab.h
#   TARN_<name>_REPORT       <file_prefix>.output (only with VERBOSE)
#   TARN_<name>_OUTPUTS      every generated file
#   TARN_<name>_INCLUDE_DIR  the directory that holds them
function(tarn_add_parser name grammar)
  cmake_parse_arguments(PARSE_ARGV 2 arg
    "VERBOSE;DEBUG;SPLIT;NO_LINES;WARNINGS_AS_ERRORS;EXCLUDE_FROM_ALL"
    "PREFIX;FILE_PREFIX;STACK_SIZE" "")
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
  if(DEFINED arg_STACK_SIZE AND NOT arg_STACK_SIZE MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "tarn_add_parser(${name}): the stack size \"${arg_STACK_SIZE}\" is not a "
                        "positive number")
  endif()

  get_filename_component(grammar_path "${grammar}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(grammar_dir "${grammar_path}" DIRECTORY)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}")
  # tarn writes into a directory of its own; the run then copies what
  # changed next to the other files of the build.
  set(work "${dir}/CMakeFiles/${name}.tarn")
  set(stamp "${work}/stamp")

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

  # tarn runs in the work directory with a plain file prefix, so that the
  # include line and the guard it writes stay valid after the copy; the
  # grammar is named by its full path, which #line directives and
  # diagnostics then show.  The stamp is the rule's output: the generated
  # files keep their time when their content stays the same.  Ninja runs
  # the rule again when one of them is missing; the Makefile generators
  # learn of them from a depfile that names them as the stamp's
  # dependencies, so that there, too, a file deleted from the build
  # directory is generated again instead of failing the compile.
  set(depfile "")
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(depfile DEPFILE "${stamp}.d")
  endif()
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${outputs}
    COMMAND "${CMAKE_COMMAND}"
            "-DTARN=$<TARGET_FILE:tarn::tarn>"
            "-DFLAGS=${flags}"
            "-DFILE_PREFIX=${file_prefix}"
            "-DSYMBOL_PREFIX=${arg_PREFIX}"
            "-DGRAMMAR=${grammar_path}"
            "-DDIR=${dir}"
            "-DWORK=${work}"
            "-DSTAMP=${stamp}"
            "-DWARNINGS_AS_ERRORS=${arg_WARNINGS_AS_ERRORS}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TarnRun.cmake"
    MAIN_DEPENDENCY "${grammar_path}"
    DEPENDS $<TARGET_FILE:tarn::tarn> ${tool_target}
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TarnRun.cmake"
    WORKING_DIRECTORY "${dir}"
    ${depfile}
    COMMENT "Generating parser ${name} from ${grammar}"
    VERBATIM)

  # note [stack size]: yyParser holds its stacks by value, so its layout
  # follows YYSTACKSIZE (or YYMAXDEPTH) as seen where the header is
  # included.  Both the parser's code and every target that links it
  # compute that size the way the header does.  The parser target defines a
  # symbol named after its size; a linking target refers to the symbol for
  # the size it sees, which is undefined when the two differ, so the link
  # fails instead of the program.  Definitions made in a source file itself
  # (or in the grammar's %{ %} code) are out of the check's sight.
  string(MAKE_C_IDENTIFIER "tarn_${name}_YYSTACKSIZE" size_record)
  set(stack_size "// Written by tarn_add_parser(${name}); see note [stack size] in TarnParser.cmake.
// The stack size that ${file_prefix}.tab.h gives the parser class here.
#if defined(YYSTACKSIZE)
#define TARN_STACK_SIZE (YYSTACKSIZE)
#elif defined(YYMAXDEPTH)
#define TARN_STACK_SIZE (YYMAXDEPTH)
#else
#define TARN_STACK_SIZE 500
#endif
template <long Size> struct ${size_record} {
    static const int same_in_the_parser_target;
};
")
  file(CONFIGURE OUTPUT "${work}/stack_size.cpp" @ONLY CONTENT "${stack_size}
template <> const int ${size_record}<TARN_STACK_SIZE>::same_in_the_parser_target = 1;
")
  file(CONFIGURE OUTPUT "${work}/stack_size_check.cpp" @ONLY CONTENT "${stack_size}
// Compiled in every target that links ${name}.  An undefined reference to
// ${size_record}<n> means that this target sees the stack size n and
// the parser target ${name} another one: give the size to both with
// STACK_SIZE in tarn_add_parser(${name} ...), not to one of them.
template <> const int ${size_record}<TARN_STACK_SIZE>::same_in_the_parser_target;
// Kept by the compiler although nothing reads it, and by a linker that
// drops unused sections (retain marks the section on ELF targets; elsewhere
// the compiler would only warn that it ignores the attribute).
#if defined(__GNUC__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(retain)
#define TARN_KEEP __attribute__((used, retain))
#endif
#endif
#if !defined(TARN_KEEP) && defined(__GNUC__)
#define TARN_KEEP __attribute__((used))
#endif
#if !defined(TARN_KEEP)
#define TARN_KEEP
#endif
TARN_KEEP static const int *const tarn_stack_size_check =
    &${size_record}<TARN_STACK_SIZE>::same_in_the_parser_target;
")

  set_source_files_properties(${sources} PROPERTIES LANGUAGE CXX GENERATED TRUE)
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_library(${name} OBJECT ${exclude} ${sources} ${header} "${stamp}" "${work}/stack_size.cpp")
  target_include_directories(${name} PUBLIC "${dir}" PRIVATE "${grammar_dir}")
  target_sources(${name} INTERFACE "${work}/stack_size_check.cpp")
  if(DEFINED arg_STACK_SIZE)
    target_compile_definitions(${name} PUBLIC "YYSTACKSIZE=${arg_STACK_SIZE}")
  endif()

  set(TARN_${name}_SOURCES ${sources} "${stamp}" PARENT_SCOPE)
  set(TARN_${name}_HEADER "${header}" PARENT_SCOPE)
  set(TARN_${name}_REPORT "${report}" PARENT_SCOPE)
  set(TARN_${name}_OUTPUTS ${outputs} PARENT_SCOPE)
  set(TARN_${name}_INCLUDE_DIR "${dir}" PARENT_SCOPE)
endfunction()
