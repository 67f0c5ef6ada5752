// tarn as a user's build sees it: the installed layout, a consumer project
// that finds the installed package, and one that adds tarn's source tree,
// both declaring their parser with tarn_add_parser().
#include <gtest/gtest.h>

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

// A consumer project.  It takes tarn from the source tree named by
// TARN_SOURCE, or else from find_package(tarn), and passes CALC_OPTIONS on
// to tarn_add_parser().
const char *consumer_cmake = R"(cmake_minimum_required(VERSION 3.20)
project(consumer LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
if(TARN_SOURCE)
  set(TARN_BUILD_TESTS OFF)
  set(TARN_BUILD_EXAMPLES OFF)
  add_subdirectory("${TARN_SOURCE}" tarn)
else()
  find_package(tarn 1.0 REQUIRED)
endif()
tarn_add_parser(calc calc.y ${CALC_OPTIONS})
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE calc)
)";

const char *calc_grammar = R"(%{
#include <stdio.h>
#define YYSTYPE long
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
#define YYSTYPE long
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

class Consumer {
public:
    Consumer() {
        write_file(src_ / "CMakeLists.txt", consumer_cmake);
        write_file(src_ / "calc.y", calc_grammar);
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
    Shell make() { return sh(quoted(TARN_CMAKE) + " --build " + quoted(build()) + " -j 8"); }
    Shell run(const std::string &env = "") {
        return sh(env + " " + quoted(build_ / "consumer") + " < " + quoted(src_ / "input.txt"));
    }
    void set_grammar(const std::string &text) { write_file(grammar_path(), text); }

private:
    TempDir src_;
    TempDir build_;
};

const char *generating = "Generating parser calc";

TEST(Install, LayoutUnderPrefix) {
    TempDir prefix;
    install_into(prefix.path());

    Shell usage = sh(quoted(prefix / "bin/tarn"));
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.out.rfind("usage: ", 0), 0u) << usage.out;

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
// an unchanged rebuild, a changed action, a grammar error, a compiler
// error in an action with and without line directives.
TEST(Install, FindPackageConsumerFollowsGrammarEdits) {
    TempDir prefix;
    install_into(prefix.path());
    Consumer c;
    Shell r = c.configure("-DCMAKE_PREFIX_PATH=" + quoted(prefix.path()));
    ASSERT_EQ(r.status, 0) << r.out;
    r = c.make();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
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
    std::string grammar = calc_grammar;
    {
        SCOPED_TRACE("an action changed");
        replace_once(grammar, "printf(\"= %ld\\n\", $1)", "printf(\"result %ld\\n\", $1)");
        c.set_grammar(grammar);
        r = c.make();
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(generating), std::string::npos) << r.out;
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

// add_subdirectory on tarn's source tree, without installing: tarn is
// built first, and the options reach the generated files.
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

}  // namespace
