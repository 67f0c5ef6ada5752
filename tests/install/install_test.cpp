// tarn as a user's build sees it: installing from clean sources, the
// installed layout, a consumer project that finds the installed package, and
// one that adds tarn's source tree, both declaring their parser with
// tarn_add_parser().
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

std::string quoted(const std::string &s) { return "'" + s + "'"; }

struct Shell {
    int status;
    std::string out;
};

Shell sh(const std::string &command) {
    Shell r;
    r.status = run_shell(command, &r.out);
    return r;
}

// Installs the build of tarn under `prefix`.
void install_into(const std::string &prefix) {
    Shell r = sh(quoted(TARN_CMAKE) + " --install " + quoted(TARN_BUILD_DIR) + " --prefix " +
                 quoted(prefix));
    ASSERT_EQ(r.status, 0) << r.out;
}

void replace_once(std::string &text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "no \"" << from << "\" in the grammar";
    text.replace(at, from.size(), to);
}

int line_of(const std::string &text, const std::string &what) {
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos);
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// A consumer project, written as a user would write it, with tarn's
// defaults.  It takes tarn from the source tree named by TARN_SOURCE, or else
// from find_package(tarn), and passes CALC_OPTIONS on to tarn_add_parser().
// CALC_DEFINITIONS and CONSUMER_DEFINITIONS are compile definitions private
// to the parser target and to the program.
const char *consumer_cmake = R"(cmake_minimum_required(VERSION 3.20)
project(consumer LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
if(TARN_SOURCE)
  add_subdirectory("${TARN_SOURCE}" tarn)
else()
  find_package(tarn 1.0 REQUIRED)
endif()
tarn_add_parser(calc calc.y ${CALC_OPTIONS})
tarn_add_parser(spare calc.y EXCLUDE_FROM_ALL)
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE calc)
target_compile_definitions(calc PRIVATE ${CALC_DEFINITIONS})
target_compile_definitions(consumer PRIVATE ${CONSUMER_DEFINITIONS})
install(TARGETS consumer)
# The generated code compiled into a program of its own.
add_executable(direct EXCLUDE_FROM_ALL main.cpp ${TARN_calc_SOURCES})
target_include_directories(direct PRIVATE ${TARN_calc_INCLUDE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
)";

// Included from the grammar's %{ %} code and found beside it without any
// include directory of the user's.
const char *calc_value_header = "#define YYSTYPE long\n";

const char *calc_grammar = R"(%{
#include <stdio.h>
#include "calc_value.h"
int yylex();
void yyerror(const char *message);
%}
%token NUMBER
%left '+' '-'
%left '*'
%%
input : /* empty */
      | input line
      ;
line : expr '\n'          { printf("= %ld\n", $1); }
     | error '\n'         { yyerrok; }
     ;
expr : expr '+' expr      { $$ = $1 + $3; }
     | expr '-' expr      { $$ = $1 - $3; }
     | expr '*' expr      { $$ = $1 * $3; }
     | '(' expr ')'       { $$ = $2; }
     | NUMBER
     ;
)";

const char *consumer_main = R"(#include <cctype>
#include <cstdio>
#include "calc_value.h"
#include "calc.tab.h"

static yyParser *parser;

int yylex() {
    int c;
    while ((c = std::getchar()) == ' ') {}
    if (std::isdigit(c)) {
        long v = 0;
        do v = v * 10 + (c - '0'); while (std::isdigit(c = std::getchar()));
        std::ungetc(c, stdin);
        *parser->getLVal() = v;
        return NUMBER;
    }
    return c == EOF ? 0 : c;
}

void yyerror(const char *message) { std::printf("error: %s\n", message); }

int main() {
    yyParser p;
    parser = &p;
    return p.yyparse();
}
)";

const char *calc_input = "1+2*3\n(1+2)*3\n4-\n10-3-2\n";
const char *calc_output = "= 7\n= 9\nerror: syntax error\n= 5\n";

// An expression nested deeper than the default stack of 500 entries holds.
std::string deep_input() { return std::string(600, '(') + "1" + std::string(600, ')') + "\n"; }

class Consumer {
public:
    Consumer() {
        write_file(src_ / "CMakeLists.txt", consumer_cmake);
        write_file(src_ / "calc.y", calc_grammar);
        write_file(src_ / "calc_value.h", calc_value_header);
        write_file(src_ / "main.cpp", consumer_main);
        write_file(src_ / "input.txt", calc_input);
    }
    std::string source() const { return src_.path(); }
    std::string build() const { return build_.path(); }
    std::string grammar_path() const { return src_ / "calc.y"; }

    Shell configure(const std::string &definitions) {
        return sh(quoted(TARN_CMAKE) + " -S " + quoted(source()) + " -B " + quoted(build()) +
                  " -G " + quoted(TARN_GENERATOR) + " -DCMAKE_CXX_COMPILER=" + quoted(TARN_CXX) +
                  " " + definitions);
    }
    Shell make(const std::string &target = "") {
        return sh(quoted(TARN_CMAKE) + " --build " + quoted(build()) + " -j 8" +
                  (target.empty() ? "" : " --target " + target));
    }
    Shell run(const std::string &env = "") {
        return sh(env + " " + quoted(build_ / program_) + " < " + quoted(src_ / "input.txt"));
    }
    Shell run_on(const std::string &input) {
        write_file(src_ / "other.txt", input);
        return sh(quoted(build_ / program_) + " < " + quoted(src_ / "other.txt"));
    }
    // Another CMakeLists.txt, whose program is named `program`.
    void set_project(const std::string &cmake, const std::string &program) {
        write_file(src_ / "CMakeLists.txt", cmake);
        program_ = program;
    }
    void set_grammar(const std::string &text) { write_file(grammar_path(), text); }

private:
    TempDir src_;
    TempDir build_;
    std::string program_ = "consumer";
};

const char *generating = "Generating parser calc";
// Pieces of the lines a build prints when it compiles the parser and the
// program's own source.
const char *parser_object = "calc.tab.c.o";
const char *program_object = "consumer.dir/main.cpp.o";

// The indented block that follows the line "<!-- example: <name> -->" in
// the guide.
std::string guide_example(const std::string &name) {
    return block_after("doc/guide.md", "<!-- example: " + name + " -->");
}

// A machine with a compiler and CMake and nothing else installed: the
// toolchain file makes every find_package(), find_path() and find_library()
// search only the directory root(), which starts empty.  Paths such as
// /usr/local are looked up under it, so tarn installed with DESTDIR=root()
// is found there.  The package registries, which could name a directory
// outside it, are not read.
class BareMachine {
public:
    BareMachine() {
        sh("mkdir -p " + quoted(root()));
        write_file(toolchain(), "set(CMAKE_FIND_ROOT_PATH \"" + root() + "\")\n"
                                "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)\n"
                                "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)\n"
                                "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)\n"
                                "set(CMAKE_FIND_USE_PACKAGE_REGISTRY FALSE)\n"
                                "set(CMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY FALSE)\n");
    }
    std::string root() const { return dir_ / "root"; }
    std::string toolchain() const { return dir_ / "bare.cmake"; }

private:
    TempDir dir_;
};

// The README's install recipe, run as written in what a fresh clone holds
// (tarn's sources without their build directories), on a machine without
// GoogleTest: the tool installs without the test framework, and a consumer
// project on the same machine finds the installed package and builds.  The
// recipe's cmake takes the toolchain file from the environment (CMake 3.21
// and later); the configure must report GoogleTest as not found, so a run
// that still saw it fails here instead of passing unnoticed.
TEST(Install, ReadmeRecipeOnAMachineWithoutGoogleTest) {
    const std::string recipe = block_after("README.md", "## Installing");
    ASSERT_NE(recipe.find("cmake --install build --prefix /usr/local"), std::string::npos)
        << recipe;
    BareMachine machine;
    TempDir clone;
    for (const std::string &entry : list_dir(TARN_SOURCE_DIR))
        if (entry[0] != '.' && entry.rfind("build", 0) != 0)
            sh("ln -s " + quoted(std::string(TARN_SOURCE_DIR) + "/" + entry) + " " +
               quoted(clone / entry));
    write_file(clone / "recipe.sh", "set -e\n" + recipe);
    const std::string cmake = TARN_CMAKE;
    const std::string cmake_dir = cmake.substr(0, cmake.rfind('/'));
    Shell r = sh("cd " + quoted(clone.path()) + " && PATH=" + quoted(cmake_dir) + ":\"$PATH\"" +
                 " CMAKE_TOOLCHAIN_FILE=" + quoted(machine.toolchain()) +
                 " CMAKE_GENERATOR=" + quoted(TARN_GENERATOR) + " CXX=" + quoted(TARN_CXX) +
                 " CMAKE_BUILD_PARALLEL_LEVEL=8 DESTDIR=" + quoted(machine.root()) +
                 " sh recipe.sh");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("GoogleTest not found"), std::string::npos) << r.out;
    EXPECT_FALSE(file_exists(clone / "build/tests")) << "the tests were configured";

    const std::string installed = machine.root() + "/usr/local";
    r = sh(quoted(installed + "/bin/tarn") + " --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("tarn ") + TARN_VERSION + "\n");

    Consumer c;
    r = c.configure("-DCMAKE_TOOLCHAIN_FILE=" + quoted(machine.toolchain()) +
                    " -DCMAKE_PREFIX_PATH=/usr/local");
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file(c.build() + "/CMakeCache.txt")
                  .find("tarn_DIR:PATH=" + installed + "/lib/cmake/tarn\n"),
              std::string::npos);
    EXPECT_EQ(c.run().out, calc_output);

    // The tests are configured by default where GoogleTest is found; asked
    // for, they need it.
    struct Case {
        const char *what;
        bool bare;
        const char *definitions;
        bool configures, tests;
    } cases[] = {
        {"GoogleTest found", false, "", true, true},
        {"GoogleTest found, tests turned off", false, "-DTARN_BUILD_TESTS=OFF", true, false},
        {"tests asked for without GoogleTest", true, "-DTARN_BUILD_TESTS=ON", false, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        TempDir build;
        r = sh(quoted(TARN_CMAKE) + " -S " + quoted(clone.path()) + " -B " + quoted(build.path()) +
               " -G " + quoted(TARN_GENERATOR) + " -DCMAKE_CXX_COMPILER=" + quoted(TARN_CXX) +
               (k.bare ? " -DCMAKE_TOOLCHAIN_FILE=" + quoted(machine.toolchain()) : "") + " " +
               k.definitions);
        EXPECT_EQ(r.status == 0, k.configures) << r.out;
        if (k.configures) EXPECT_EQ(file_exists(build / "tests"), k.tests) << r.out;
        else EXPECT_NE(r.out.find("Could NOT find GTest"), std::string::npos) << r.out;
    }
}

TEST(Install, LayoutUnderPrefix) {
    TempDir prefix;
    install_into(prefix.path());
    const std::string tarn = quoted(prefix / "bin/tarn");

    Shell usage = sh(tarn);
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out.rfind("usage: ", 0), 0u) << usage.out;

    // --help and --version, as users try them first: the text on the
    // standard output, nothing on the error stream, status 0.  The whole help
    // text is pinned by the end-to-end tests.
    struct Case {
        const char *option;
        std::string begins, ends;  // no end: the whole text
    } cases[] = {{"--help",
                  "usage: " + prefix / "bin/tarn" +
                      " [-dlrtv] [-b file_prefix] [-p symbol_prefix] filename\n"
                      "  -b file_prefix ",
                  "  --version         print the version and exit\n"},
                 {"--version", std::string("tarn ") + TARN_VERSION + "\n", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        Shell out = sh("(" + tarn + " " + c.option + " 2>/dev/null)");
        EXPECT_EQ(out.status, 0);
        if (c.ends.empty()) {
            EXPECT_EQ(out.out, c.begins);
        } else {
            EXPECT_EQ(out.out.rfind(c.begins, 0), 0u) << out.out;
            ASSERT_GE(out.out.size(), c.ends.size());
            EXPECT_EQ(out.out.substr(out.out.size() - c.ends.size()), c.ends) << out.out;
        }
        Shell err = sh("(" + tarn + " " + c.option + " >/dev/null)");
        EXPECT_EQ(err.out, "");
    }

    EXPECT_EQ(read_file(prefix / "share/man/man1/tarn.1"),
              read_file(std::string(TARN_SOURCE_DIR) + "/doc/tarn.1"));
    EXPECT_TRUE(file_exists(prefix / "lib/cmake/tarn/tarnConfig.cmake"));
    if (have_explain()) {
        Shell explain = sh(quoted(prefix / "bin/tarn-explain"));
        EXPECT_EQ(explain.status, 1);
        EXPECT_EQ(explain.out.rfind("usage: ", 0), 0u) << explain.out;
        EXPECT_EQ(read_file(prefix / "share/man/man1/tarn-explain.1"),
                  read_file(std::string(TARN_SOURCE_DIR) + "/doc/tarn-explain.1"));
    }
    EXPECT_TRUE(file_exists(prefix / "lib/cmake/tarn/tarnConfigVersion.cmake"));
}

// find_package(tarn <version>) against the installed package: the version
// file accepts the same major version only, and the package names the
// installed executable.
TEST(Install, PackageVersionCheck) {
    TempDir prefix, project, build;
    install_into(prefix.path());
    write_file(project / "CMakeLists.txt",
               "cmake_minimum_required(VERSION 3.20)\nproject(probe NONE)\n"
               "find_package(tarn ${WANT} REQUIRED)\n"
               "message(STATUS \"tarn executable: ${TARN_EXECUTABLE}\")\n");
    struct Case {
        const char *want;
        bool found;
    } cases[] = {{"1", true}, {"1.0", true}, {"0.9", false}, {"2.0", false}, {"99", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want);
        sh("rm -rf " + quoted(build.path()) + "/*");
        Shell r = sh(quoted(TARN_CMAKE) + " -S " + quoted(project.path()) + " -B " +
                     quoted(build.path()) + " -DCMAKE_PREFIX_PATH=" + quoted(prefix.path()) +
                     " -DWANT=" + c.want);
        EXPECT_EQ(r.status == 0, c.found) << r.out;
        if (c.found)
            EXPECT_NE(r.out.find("tarn executable: " + (prefix / "bin/tarn")), std::string::npos)
                << r.out;
    }
}

// One installed consumer, configured once, goes through a user's edits:
// an unchanged rebuild, a generated file deleted by hand, a changed action
// (which leaves the header and what includes it alone), a new token (which
// changes the header), a grammar error, a misspelled token with and without
// WARNINGS_AS_ERRORS, a compiler error in an action with and without line
// directives.
TEST(Install, FindPackageConsumerFollowsGrammarEdits) {
    TempDir prefix;
    install_into(prefix.path());
    Consumer c;
    Shell r = c.configure("-DCMAKE_PREFIX_PATH=" + quoted(prefix.path()));
    ASSERT_EQ(r.status, 0) << r.out;
    {
        SCOPED_TRACE("a program that compiles TARN_calc_SOURCES itself, built first");
        r = c.make("direct");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
        EXPECT_EQ(sh(quoted(c.build() + "/direct") + " < " + quoted(c.source() + "/input.txt")).out,
                  calc_output);
    }
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.run();
    EXPECT_EQ(r.out, calc_output);
    EXPECT_TRUE(file_exists(c.build() + "/calc.tab.c"));
    EXPECT_TRUE(file_exists(c.build() + "/calc.tab.h"));
    EXPECT_FALSE(file_exists(c.build() + "/calc.code.c"));
    EXPECT_FALSE(file_exists(c.build() + "/calc.output"));

    {
        SCOPED_TRACE("nothing changed");
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find(generating), std::string::npos) << r.out;
    }
    for (const char *file : {"calc.tab.h", "calc.tab.c"}) {
        SCOPED_TRACE(std::string(file) + " deleted from the build directory");
        ASSERT_EQ(std::remove((c.build() + "/" + file).c_str()), 0);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
        EXPECT_TRUE(file_exists(c.build() + "/" + file));
        r = c.make();
        EXPECT_EQ(r.out.find(generating), std::string::npos) << r.out;
    }
    std::string grammar = calc_grammar;
    {
        SCOPED_TRACE("an action changed");
        replace_once(grammar, "printf(\"= %ld\\n\", $1)", "printf(\"result %ld\\n\", $1)");
        c.set_grammar(grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(parser_object), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(program_object), std::string::npos)
            << "the program was recompiled, but the header did not change:\n" << r.out;
        EXPECT_EQ(c.run().out, "result 7\nresult 9\nerror: syntax error\nresult 5\n");
    }
    {
        SCOPED_TRACE("a new token");
        replace_once(grammar, "%token NUMBER\n", "%token NUMBER\n%token SPARE\n");
        c.set_grammar(grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(program_object), std::string::npos) << r.out;
        EXPECT_EQ(c.run().out, "result 7\nresult 9\nerror: syntax error\nresult 5\n");
    }
    {
        SCOPED_TRACE("a grammar error");
        std::string broken = grammar;
        replace_once(broken, "line : expr '\\n'", "line : expr '\\n' %prec");
        c.set_grammar(broken);
        // What tarn itself says about this grammar, named as the build names it.
        TempDir scratch;
        Shell direct = sh("cd " + quoted(scratch.path()) + " && " + quoted(prefix / "bin/tarn") +
                          " " + quoted(c.grammar_path()));
        ASSERT_NE(direct.status, 0) << direct.out;
        ASSERT_NE(direct.out.find("tarn: e - "), std::string::npos) << direct.out;
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(direct.out), std::string::npos)
            << "build output:\n" << r.out << "\ntarn's own output:\n" << direct.out;
        // A second build does not take the half-written output for a
        // parser: it runs tarn again and fails the same way.
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(direct.out), std::string::npos) << r.out;
        // Repairing the grammar makes the build whole again.
        c.set_grammar(grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(c.run().out, "result 7\nresult 9\nerror: syntax error\nresult 5\n");
    }
    {
        SCOPED_TRACE("conflicts against %expect");
        // Without its precedence '*' conflicts with every operator: five
        // shift/reduce conflicts, where the grammar expects none.
        std::string expecting = grammar;
        replace_once(expecting, "%token NUMBER\n", "%token NUMBER\n%expect 0\n");
        std::string loose = expecting;
        replace_once(loose, "%left '*'\n", "");
        c.set_grammar(loose);
        TempDir scratch;
        Shell direct = sh("cd " + quoted(scratch.path()) + " && " + quoted(prefix / "bin/tarn") +
                          " " + quoted(c.grammar_path()));
        ASSERT_EQ(direct.status, 1) << direct.out;
        ASSERT_NE(direct.out.find("expected 0 shift/reduce conflicts, found 5"), std::string::npos)
            << direct.out;
        for (int pass = 0; pass < 2; ++pass) {
            // The second build finds no parser left by the first.
            r = c.make();
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_NE(r.out.find(direct.out), std::string::npos)
                << "build output:\n" << r.out << "\ntarn's own output:\n" << direct.out;
        }
        // The count the grammar now states is accepted, silently.
        replace_once(loose, "%expect 0", "%expect 5");
        c.set_grammar(loose);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("conflict"), std::string::npos) << r.out;
        EXPECT_EQ(c.run().out, "result 7\nresult 9\nerror: syntax error\nresult 5\n");
        c.set_grammar(grammar);
    }
    {
        SCOPED_TRACE("a misspelled token");
        std::string misspelled = grammar;
        replace_once(misspelled, "     | NUMBER\n", "     | NUMBR\n");
        c.set_grammar(misspelled);
        TempDir scratch;
        Shell direct = sh("cd " + quoted(scratch.path()) + " && " + quoted(prefix / "bin/tarn") +
                          " " + quoted(c.grammar_path()));
        ASSERT_EQ(direct.status, 0) << direct.out;
        ASSERT_NE(direct.out.find(": w - the symbol NUMBR is undefined"), std::string::npos)
            << direct.out;
        // Only a warning: the build goes on and shows it.
        r = c.make();
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(direct.out), std::string::npos) << r.out;
        // With WARNINGS_AS_ERRORS the build stops, with tarn's messages,
        // and stops again on the next build.
        r = c.configure("-DCALC_OPTIONS=WARNINGS_AS_ERRORS");
        ASSERT_EQ(r.status, 0) << r.out;
        for (int build = 1; build <= 2; ++build) {
            SCOPED_TRACE("build " + std::to_string(build));
            r = c.make();
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_NE(r.out.find(direct.out), std::string::npos)
                << "build output:\n" << r.out << "\ntarn's own output:\n" << direct.out;
            EXPECT_NE(r.out.find("WARNINGS_AS_ERRORS"), std::string::npos) << r.out;
        }
        c.set_grammar(grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(c.run().out, "result 7\nresult 9\nerror: syntax error\nresult 5\n");
    }
    std::string faulty = grammar;
    replace_once(faulty, "{ $$ = $2; }", "{ $$ = $2 + no_such_variable; }");
    const int fault_line = line_of(faulty, "no_such_variable");
    {
        SCOPED_TRACE("a compiler error in an action, with line directives");
        c.set_grammar(faulty);
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("no_such_variable"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.grammar_path() + ":" + std::to_string(fault_line) + ":"),
                  std::string::npos)
            << "expected line " << fault_line << " of the grammar in:\n" << r.out;
    }
    {
        SCOPED_TRACE("the same error with NO_LINES");
        r = c.configure("-DCALC_OPTIONS=NO_LINES");
        ASSERT_EQ(r.status, 0) << r.out;
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("calc.tab.c:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(c.grammar_path() + ":"), std::string::npos) << r.out;
    }
}

// The files under a prefix, one "./path" a line, sorted.
std::string files_under(const std::string &prefix) {
    return sh("cd " + quoted(prefix) + " && find . -type f | LC_ALL=C sort").out;
}

// add_subdirectory on tarn's source tree, without installing: tarn is
// built first, and the options reach the generated files.  tarn's own
// targets other than the tool, the parser nothing links and tarn's install
// rules stay out of the consumer's build until asked for.
TEST(Install, SourceTreeConsumer) {
    Consumer c;
    Shell r = c.configure("-DTARN_SOURCE=" + quoted(TARN_SOURCE_DIR) +
                          " '-DCALC_OPTIONS=SPLIT;VERBOSE;DEBUG'");
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists(c.build() + "/tarn/tarn")) << "tarn was not built in the consumer";
    EXPECT_TRUE(file_exists(c.build() + "/calc.code.c"));
    EXPECT_TRUE(file_exists(c.build() + "/calc.output"));
    EXPECT_FALSE(file_exists(c.build() + "/tarn/libtarn_core.a"));
    EXPECT_FALSE(file_exists(c.build() + "/tarn/examples")) << "tarn's examples were configured";
    EXPECT_FALSE(file_exists(c.build() + "/tarn/tests")) << "tarn's tests were configured";
    EXPECT_FALSE(file_exists(c.build() + "/spare.tab.c")) << "a parser nothing links was built";
    {
        SCOPED_TRACE("a failed %expect with VERBOSE");
        // Without its precedence '*' conflicts with every operator; the
        // report in the build directory must be the one of this run.
        std::string loose = calc_grammar;
        replace_once(loose, "%token NUMBER\n", "%token NUMBER\n%expect 0\n");
        replace_once(loose, "%left '*'\n", "");
        c.set_grammar(loose);
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        // CMake wraps the message where it likes.
        EXPECT_NE(r.out.find("its report is"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.build() + "/calc.output"), std::string::npos) << r.out;
        EXPECT_NE(read_file(c.build() + "/calc.output").find("shift/reduce conflict"), std::string::npos);
        c.set_grammar(calc_grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(read_file(c.build() + "/calc.output").find("shift/reduce conflict"), std::string::npos);
    }
    {
        SCOPED_TRACE("installing the consumer");
        TempDir prefix;
        r = sh(quoted(TARN_CMAKE) + " --install " + quoted(c.build()) + " --prefix " +
               quoted(prefix.path()));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(files_under(prefix.path()), "./bin/consumer\n");
    }
    {
        SCOPED_TRACE("installing the consumer with TARN_INSTALL=ON");
        r = c.configure("-DTARN_INSTALL=ON");
        ASSERT_EQ(r.status, 0) << r.out;
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        TempDir prefix;
        r = sh(quoted(TARN_CMAKE) + " --install " + quoted(c.build()) + " --prefix " +
               quoted(prefix.path()));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string files = files_under(prefix.path());
        for (const char *f : {"./bin/consumer\n", "./bin/tarn\n", "./share/man/man1/tarn.1\n",
                              "./lib/cmake/tarn/tarnConfig.cmake\n"})
            EXPECT_NE(files.find(f), std::string::npos) << f << " not in:\n" << files;
    }
    {
        SCOPED_TRACE("the parser nothing links, built by name");
        r = c.make("spare");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(file_exists(c.build() + "/spare.tab.c"));
        EXPECT_TRUE(file_exists(c.build() + "/spare.tab.h"));
    }

    r = c.run("YYDEBUG=0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, calc_output);

    // Tracing is compiled in by DEBUG: every line of the run is either a
    // trace line or one of the program's own.
    r = c.run("YYDEBUG=1");
    EXPECT_EQ(r.status, 0);
    std::string own;
    int traced = 0;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start + 1);
        if (line.rfind("yydebug: ", 0) == 0) ++traced;
        else own += line;
        start = end + 1;
    }
    EXPECT_EQ(own, calc_output);
    EXPECT_GT(traced, 20) << r.out;
}

// yyParser holds its stacks by value.  STACK_SIZE gives one size to the
// parser and to the program; a size given to one side only fails the link
// instead of the run.
TEST(Install, StackSizeReachesEveryFile) {
    TempDir prefix;
    install_into(prefix.path());
    Consumer c;
    Shell r = c.configure("-DCMAKE_PREFIX_PATH=" + quoted(prefix.path()));
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.run_on(deep_input());
    EXPECT_EQ(r.out, "error: tarn stack overflow\n");

    struct Case {
        const char *where;
        const char *definitions;
    } one_side[] = {{"the parser target", "-DCALC_DEFINITIONS=YYSTACKSIZE=10000"},
                    {"the program", "-DCONSUMER_DEFINITIONS=YYSTACKSIZE=10000"},
                    {"the parser target, as YYMAXDEPTH", "-DCALC_DEFINITIONS=YYMAXDEPTH=10000"},
                    {"the parser target, linked without unused sections",
                     "-DCALC_DEFINITIONS=YYSTACKSIZE=10000"
                     " '-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections'"
                     " -DCMAKE_EXE_LINKER_FLAGS=-Wl,--gc-sections"}};
    for (const auto &side : one_side) {
        SCOPED_TRACE(std::string("YYSTACKSIZE private to ") + side.where);
        r = c.configure("-UCALC_DEFINITIONS -UCONSUMER_DEFINITIONS " +
                        std::string(side.definitions));
        ASSERT_EQ(r.status, 0) << r.out;
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("tarn_calc_YYSTACKSIZE<"), std::string::npos) << r.out;
    }

    r = c.configure("-UCALC_DEFINITIONS -UCONSUMER_DEFINITIONS -DCMAKE_CXX_FLAGS= "
                    "-DCMAKE_EXE_LINKER_FLAGS= '-DCALC_OPTIONS=STACK_SIZE;10000'");
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(c.run().out, calc_output);
    r = c.run_on(deep_input());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "= 1\n");

    for (const char *bad : {"0", "-5", "big"}) {
        SCOPED_TRACE(bad);
        r = c.configure(std::string("'-DCALC_OPTIONS=STACK_SIZE;") + bad + "'");
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("is not a positive number"), std::string::npos) << r.out;
    }

    // The guide's two parsers in one program: YYSTACKSIZE is shared across
    // prefixes, so the size given to one of them only is caught at the link.
    const std::string two = guide_example("two-parsers");
    const std::string size = " STACK_SIZE 10000";
    const size_t second = two.find("tarn_add_parser(conf");
    ASSERT_NE(second, std::string::npos) << two;
    ASSERT_NE(two.find(size, second), std::string::npos) << two;
    write_file(c.source() + "/conf.y",
               "%{\n#define cfTYPE int\nint yylex();\nvoid yyerror(const char *);\n%}\n"
               "%token NUMBER\n%%\nsetting : NUMBER ;\n");
    const std::string head = "cmake_minimum_required(VERSION 3.20)\nproject(two LANGUAGES CXX)\n"
                             "find_package(tarn 1.0 REQUIRED)\n"
                             "add_executable(calculator main.cpp)\n";
    std::string one_only = two;
    one_only.erase(one_only.find(size, second), size.size());
    struct Both {
        const char *what;
        std::string lines;
        bool links;
    } both[] = {{"the size on calc only", one_only, false}, {"as in the guide", two, true}};
    for (const auto &k : both) {
        SCOPED_TRACE(k.what);
        c.set_project(head + k.lines, "calculator");
        r = c.configure("-UCALC_OPTIONS");
        ASSERT_EQ(r.status, 0) << r.out;
        r = c.make();
        EXPECT_EQ(r.status == 0, k.links) << r.out;
        if (k.links) EXPECT_EQ(c.run_on(deep_input()).out, "= 1\n");
        else EXPECT_NE(r.out.find("tarn_conf_YYSTACKSIZE<10000"), std::string::npos) << r.out;
    }
}

// The guide's example project, as a user copies it: the default file
// prefix, the header beside the grammar, STACK_SIZE and WARNINGS_AS_ERRORS
// do what the guide says of them; so do its EXCLUDE_FROM_ALL lines added to
// the project, and its header with a type named Parser included from the
// grammar.
TEST(Install, GuideExampleWorksAsDescribed) {
    const std::string cmake = guide_example("cmake");
    ASSERT_NE(cmake.find("tarn_add_parser(calc calc.y"), std::string::npos) << cmake;
    ASSERT_NE(cmake.find("add_executable(calculator"), std::string::npos) << cmake;
    TempDir prefix;
    install_into(prefix.path());
    Consumer c;
    c.set_project(cmake, "calculator");
    Shell r = c.configure("-DCMAKE_PREFIX_PATH=" + quoted(prefix.path()));
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(c.run().out, calc_output);
    EXPECT_EQ(c.run_on(deep_input()).out, "= 1\n");

    std::string misspelled = calc_grammar;
    replace_once(misspelled, "     | NUMBER\n", "     | NUMBR\n");
    c.set_grammar(misspelled);
    r = c.make();
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(": w - the symbol NUMBR is undefined"), std::string::npos) << r.out;
    c.set_grammar(calc_grammar);

    {
        SCOPED_TRACE("EXCLUDE_FROM_ALL");
        const std::string lines = guide_example("exclude-from-all");
        ASSERT_NE(lines.find("EXCLUDE_FROM_ALL)"), std::string::npos) << lines;
        std::string main = consumer_main;
        replace_once(main, "\"calc.tab.h\"", "\"calc_debug_parser.tab.h\"");
        write_file(c.source() + "/debug_main.cpp", main);
        c.set_project(cmake + lines, "calc_debug");
        r = c.configure("");
        ASSERT_EQ(r.status, 0) << r.out;
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_FALSE(file_exists(c.build() + "/calc_debug_parser.tab.c")) << r.out;
        EXPECT_FALSE(file_exists(c.build() + "/calc_debug")) << r.out;
        r = c.make("calc_debug");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(c.run().out, calc_output);
    }
    {
        SCOPED_TRACE("a type named Parser");
        const std::string header = guide_example("parser-macro");
        ASSERT_NE(header.find("struct Parser "), std::string::npos) << header;
        write_file(c.source() + "/ast.h", header);
        std::string grammar = calc_grammar;
        replace_once(grammar, "#include \"calc_value.h\"\n",
                     "#include \"calc_value.h\"\n#include \"ast.h\"\n");
        c.set_grammar(grammar);
        r = c.make();
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("redefinition of"), std::string::npos) << r.out;
        // The guide's way out: another name.
        std::string renamed = header;
        replace_once(renamed, "struct Parser ", "struct ParserState ");
        write_file(c.source() + "/ast.h", renamed);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(c.run().out, calc_output);
    }
}

}  // namespace
