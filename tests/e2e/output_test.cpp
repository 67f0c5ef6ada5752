// The generated files as a whole: line directives that point at the right
// lines, literal token names that survive into the compiled debug tables,
// and write errors that end the run instead of leaving a truncated parser.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct DirectiveCase {
    const char *name;
    const char *grammar;
    int returns;  // return directives expected in the code file
    int sources;  // source directives expected in the code file
};

const DirectiveCase kDirectiveCases[] = {
    {"text_union_actions_trailer",
     "%{\n#include <stdio.h>\nint yylex();\n%}\n"
     "%union { int ival; }\n"
     "%{ void yyerror(const char *); %}\n"
     "%token <ival> NUM\n%type <ival> e\n%%\n"
     "e : e '+' NUM\n      { $$ = $1 + $3; }\n"
     "  | NUM = { $$ = $1; } ;\n"
     "%% int extra;\nint yylex() { return 0; }\n",
     3, 6},
    {"empty_line_after_marker",
     "%token A\n%%\ns : A { puts(\"a\"); } A\n    {\n      puts(\"b\");\n    }\n  | ;\n%%\n\n"
     "int f() { return 1; }",
     2, 3},
    {"no_second_marker", "%token A\n%%\ns : A | s A ;\n", 0, 0},
    {"marker_on_last_line", "%token A\n%%\ns : A { f(); } ;\n%%\n", 1, 1},
    {"only_text", "%{\nint x;\n%}\n%{ int y; %}\n%%\ns : ;\n", 1, 2},
};

void PrintTo(const DirectiveCase &c, std::ostream *os) { *os << c.name; }

class Directives : public testing::TestWithParam<DirectiveCase> {};

// A return directive names the line that follows it in its own file; a
// source directive names the grammar line the next line was copied from
// (the directive of a %union is followed by whatever comes next, which may
// be another directive).  Without directives (-l) the code is otherwise the
// same text.
TEST_P(Directives, NameTheLinesThatFollow) {
    const DirectiveCase &c = GetParam();
    const std::vector<std::string> grammar = split_lines(c.grammar);
    const std::regex directive("^#line ([0-9]+) \"(.*)\"$");
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "-r" : "one file");
        TempDir dir;
        std::vector<std::string> args{"gram.y"};
        if (split) args.insert(args.begin(), "-r");
        RunResult r = run_tarn(dir, c.grammar, args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string code_name = split ? "y.code.c" : "y.tab.c";
        const std::vector<std::string> code = split_lines(r.file(code_name));
        int returns = 0, sources = 0;
        for (size_t i = 0; i < code.size(); ++i) {
            std::smatch m;
            if (!std::regex_match(code[i], m, directive)) continue;
            int n = std::stoi(m[1]);
            if (m[2] == code_name) {
                ++returns;
                EXPECT_EQ(n, static_cast<int>(i) + 2) << "directive at line " << i + 1;
                continue;
            }
            ASSERT_EQ(m[2], "gram.y");
            ++sources;
            ASSERT_GE(n, 1);
            ASSERT_LE(n, static_cast<int>(grammar.size()));
            ASSERT_LT(i + 1, code.size());
            std::string next = code[i + 1];
            if (next.rfind("#line ", 0) == 0) continue;
            // Value references are translated, so compare what precedes one.
            next = next.substr(0, next.find("yyv"));
            while (!next.empty() && next.back() == ' ') next.pop_back();
            EXPECT_NE(grammar[n - 1].find(next), std::string::npos)
                << "line " << n << " of the grammar is \"" << grammar[n - 1]
                << "\", the code has \"" << code[i + 1] << "\"";
        }
        EXPECT_EQ(returns, c.returns);
        EXPECT_EQ(sources, c.sources);
        if (split) {
            EXPECT_EQ(r.file("y.tab.c").find("#line"), std::string::npos);
        }

        TempDir plain;
        args.insert(args.begin(), "-l");
        RunResult l = run_tarn(plain, c.grammar, args);
        ASSERT_EQ(l.status, 0) << l.err;
        std::string without;
        for (const auto &line : code)
            if (!std::regex_match(line, directive)) without += line + "\n";
        EXPECT_EQ(l.file(code_name), without);
    }
}

INSTANTIATE_TEST_SUITE_P(Grammars, Directives, testing::ValuesIn(kDirectiveCases),
                         [](const testing::TestParamInfo<DirectiveCase> &i) { return i.param.name; });

// The debug tables of a grammar with literal tokens of every form, compiled
// on their own and printed: each name reads as the grammar wrote it, a token
// of value 0 leaves "end-of-file" in place, and the header defines only
// identifier names.
TEST(DebugTables, LiteralNamesCompileAsWritten) {
    const char *grammar =
        "%token ZERO 0\n%token NUM\n%%\n"
        "s : '+' '\"' '\\\\' '\\n' \"while\" \"a\\\"b\" '\\'' NUM ZERO ;\n";
    TempDir dir;
    RunResult r = run_tarn(dir, grammar);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string code = r.file("y.tab.c");
    size_t from = code.find("#define YYFINAL");
    size_t to = code.find("};\n#endif\n", code.find("yyrule[]"));
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    write_file(dir / "tables.c", code.substr(from, to + 10 - from));
    write_file(dir / "dump.cpp",
               "#include <cstdio>\n#define YYDEBUG 1\n#include \"tables.c\"\n"
               "int main() {\n"
               "  for (int i = 0; i <= YYMAXTOKEN; ++i) if (yyname[i]) printf(\"%d %s\\n\", i, "
               "yyname[i]);\n"
               "  for (const char *r : yyrule) printf(\"%s\\n\", r);\n}\n");
    for (const auto &cxx : cxx_compilers()) {
        SCOPED_TRACE(cxx);
        std::string log;
        ASSERT_EQ(run_shell("cd '" + dir.path() + "' && '" + cxx +
                                "' -w -o dump dump.cpp 2>&1 && ./dump",
                            &log),
                  0)
            << log;
        EXPECT_EQ(log,
                  "0 end-of-file\n"
                  "10 '\\n'\n"
                  "34 '\"'\n"
                  "39 '\\''\n"
                  "43 '+'\n"
                  "92 '\\\\'\n"
                  "257 NUM\n"
                  "258 \"while\"\n"
                  "259 \"a\\\"b\"\n"
                  "$accept : s\n"
                  "s : '+' '\"' '\\\\' '\\n' \"while\" \"a\\\"b\" '\\'' NUM ZERO\n");
    }
    std::string h = r.file("y.tab.h");
    EXPECT_NE(h.find("#endif\n#endif\n#define ZERO 0\n#define NUM 257\nclass "),
              std::string::npos)
        << h;
}

// A header guard is a macro name, whatever directory the file prefix has.
TEST(Header, GuardOfAPrefixWithADirectoryCompiles) {
    TempDir dir;
    run_shell("mkdir '" + dir.path() + "/build'");
    RunResult r = run_tarn(dir, "%token A\n%%\ns : A ;\n", {"-b", "build/gram", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string h = r.file("build/gram.tab.h");
    EXPECT_EQ(h.rfind("#ifndef build_gram_VELTA_H\n#define build_gram_VELTA_H\n", 0), 0u) << h;
    write_file(dir / "use.cpp",
               "typedef int YYSTYPE;\n#include \"build/gram.tab.h\"\n#include \"build/gram.tab.h\"\n"
               "int main() { return A == 257 ? 0 : 1; }\n");
    std::string log;
    EXPECT_EQ(run_shell("cd '" + dir.path() + "' && '" + cxx_compilers()[0] +
                            "' -o use use.cpp 2>&1 && ./use",
                        &log),
              0)
        << log;
}

// The code file defines Parser as the class name before the %{ %} code, so
// a type of the user's named Parser, in a header that code includes, is
// renamed too: at namespace scope it collides with the parser class, inside
// a namespace it is silently another name in the code file only.
TEST(CodeFile, ParserMacroRenamesTheUsersParser) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        const char *header;
        const char *renamed;  // how the header's type reads in the code file
        bool compiles;
    } cases[] = {{"global", {"gram.y"}, "struct Parser { int depth; };\n",
                  "struct yyParser { int depth; };", false},
                 {"global, prefix xx", {"-p", "xx", "gram.y"}, "struct Parser { int depth; };\n",
                  "struct xxParser { int depth; };", false},
                 {"in a namespace", {"gram.y"}, "namespace app { struct Parser { int depth; }; }\n",
                  "namespace app { struct yyParser { int depth; }; }", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "ast.h", c.header);
        RunResult r = run_tarn(dir,
                               "%{\n#define YYSTYPE int\n#define xxSTYPE int\n#include \"ast.h\"\n"
                               "int yylex();\nvoid yyerror(const char *);\n%}\n%token A\n%%\ns : A ;\n",
                               c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string compile =
            "cd '" + dir.path() + "' && '" + cxx_compilers()[0] + "' -x c++ y.tab.c 2>&1";
        std::string text, log;
        ASSERT_EQ(run_shell(compile + " -E -P", &text), 0) << text;
        EXPECT_NE(text.find(c.renamed), std::string::npos);
        EXPECT_EQ(run_shell(compile + " -fsyntax-only", &log) == 0, c.compiles) << log;
        if (!c.compiles) EXPECT_NE(log.find("redefinition"), std::string::npos) << log;
    }
}

struct WriteCase {
    const char *name;
    std::string grammar;
    std::vector<std::string> args;
    long limit;
    const char *message;  // regular expression for the whole error stream
};

const std::string kSmall = "%token NUM PLUS\n%left PLUS\n%%\nexpr : expr PLUS expr\n     | NUM\n     ;\n";

std::string padded(const std::string &prefix, const std::string &suffix) {
    return prefix + std::string(20000, 'x') + suffix;
}

std::vector<WriteCase> write_cases() {
    return {
        {"fits", kSmall, {"gram.y"}, 1 << 20, ""},
        {"code_file", kSmall, {"gram.y"}, 4096, "tarn: f - cannot write \"y\\.tab\\.c\"\n"},
        {"split_code_file", kSmall, {"-r", "gram.y"}, 4096,
         "tarn: f - cannot write \"y\\.code\\.c\"\n"},
        {"text_work_file", padded("%{\n/* ", " */\n%}\n") + kSmall, {"gram.y"}, 8192,
         "tarn: f - cannot write \".*/tarn\\.t[A-Za-z0-9]{6}\"\n"},
        {"action_work_file",
         "%token NUM\n%%\ne : NUM { " + padded("/* ", " */") + " } ;\n", {"gram.y"}, 8192,
         "tarn: f - cannot write \".*/tarn\\.a[A-Za-z0-9]{6}\"\n"},
        {"union_work_file", "%union { " + padded("/* ", " */") + " int i; }\n" + kSmall,
         {"gram.y"}, 8192, "tarn: f - cannot write \".*/tarn\\.u[A-Za-z0-9]{6}\"\n"},
    };
}

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

class WriteErrors : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteErrors, EndTheRunWithStatus2) {
    const WriteCase &c = GetParam();
    TempDir dir;
    RunOptions options;
    options.file_size_limit = c.limit;
    RunResult r = run_tarn(dir, c.grammar, c.args, options);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.message))) << r.err;
    EXPECT_EQ(r.status, *c.message ? 2 : 0);
    EXPECT_TRUE(r.work_files_left.empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, WriteErrors, testing::ValuesIn(write_cases()),
                         [](const testing::TestParamInfo<WriteCase> &i) { return i.param.name; });

}  // namespace
