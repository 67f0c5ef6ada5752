// Parsers whose packed table passes slot 32,500 (the old limit) and slot
// 65,536 (where an unsigned 16-bit index would wrap): they are generated,
// compiled with g++ and clang++ under the sanitizers, and must accept random
// sentences of the grammar reducing exactly the rules of the derivation, and
// reject mutated sentences at the token where a parse over the unpacked
// action lists and goto map stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "front_end.h"
#include "tarn_test.h"
#include "wide_grammar.h"

using tarn_test::RunResult;
using tarn_test::TempDir;
using tarn_test::read_file;
using tarn_test::run_shell;
using tarn_test::run_tarn;
using tarn_test::run_tarn_in;
using tarn_test::write_file;

namespace {

const char kPrologue[] =
    "#define YYSTYPE int\n"
    "#include <cstdio>\n"
    "int yylex();\n"
    "void yyerror(const char *);\n"
    "void R(int);\n";

// Reads one sentence per line of token values and prints, per sentence, the
// rules reduced, " error <token index>" when yyerror is called, and the
// result of yyparse.
const char kDriver[] =
    "#include <cstdlib>\n"
    "#include <sstream>\n"
    "#include <string>\n"
    "#include <vector>\n"
    "static std::vector<int> input;\n"
    "static size_t next_token;\n"
    "void R(int n) { std::printf(\" %d\", n); }\n"
    "int yylex() { return next_token < input.size() ? input[next_token++] : (++next_token, 0); }\n"
    "void yyerror(const char *) { std::printf(\" error %zu\", next_token - 1); }\n"
    "int main(int, char **argv) {\n"
    "    FILE *f = std::fopen(argv[1], \"r\");\n"
    "    if (f == nullptr) return 2;\n"
    "    std::string line;\n"
    "    for (int c; (c = std::getc(f)) != EOF;) {\n"
    "        if (c != '\\n') { line += static_cast<char>(c); continue; }\n"
    "        std::istringstream in(line);\n"
    "        input.clear();\n"
    "        for (int v; in >> v;) input.push_back(v);\n"
    "        next_token = 0;\n"
    "        yyParser *p = new yyParser;\n"
    "        int result = p->yyparse();\n"
    "        delete p;\n"
    "        std::printf(\" -> %d\\n\", result);\n"
    "        line.clear();\n"
    "    }\n"
    "    return 0;\n"
    "}\n";

// The parse of each sentence over the action lists, default reductions and
// goto map, in the generated parser's order of steps, printed like the
// driver prints it.
std::string unpacked_parses(const front_end::Run &run,
                            const std::vector<std::vector<int>> &sentences) {
    const Grammar &g = run.grammar;
    const Lookaheads &lookaheads = run.lookaheads;
    const Actions &actions = run.actions;
    std::map<int, int> symbol_of;
    for (int i = g.ntokens - 1; i >= 0; --i) symbol_of[g.symbol_value[i]] = i;
    const int goal = g.ritem[1];
    std::ostringstream o;
    for (const std::vector<int> &input : sentences) {
        std::vector<int> stack{0};
        size_t next = 0;
        int la = -1;
        auto read = [&] {
            if (la >= 0) return;
            la = next < input.size() ? symbol_of.at(input[next]) : 0;
            ++next;
        };
        // Returns true when the goal was reduced in state 0.
        auto reduce = [&](int r) {
            o << ' ' << r - 2;
            stack.resize(stack.size() - (g.rrhs[r + 1] - g.rrhs[r] - 1));
            int from = stack.back(), lhs = g.rlhs[r], to = -1;
            for (int k = lookaheads.goto_map[lhs]; k < lookaheads.goto_map[lhs + 1]; ++k)
                if (lookaheads.from_state[k] == from) to = lookaheads.to_state[k];
            stack.push_back(to);
            return from == 0 && lhs == goal;
        };
        int result = -1;
        while (result < 0) {
            int s = stack.back();
            int r = actions.defred[s];
            if (r == 0) {
                read();
                const action *a = actions.begin(s);
                while (a != actions.end(s) && (a->symbol != la || a->suppressed != 0)) ++a;
                if (a == actions.end(s)) {
                    o << " error " << next - 1;
                    result = 1;
                    break;
                }
                if (a->action_code == 1) {
                    stack.push_back(a->number);
                    la = -1;
                    continue;
                }
                r = a->number;
            }
            if (reduce(r)) {
                read();
                if (la == 0) result = 0;
            }
        }
        o << " -> " << result << '\n';
    }
    return o.str();
}

std::string line_of(const std::vector<int> &values) {
    std::string s;
    for (int v : values) s += std::to_string(v) + ' ';
    return s + '\n';
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A value after "#define NAME " in generated text, or -1.
long defined_value(const std::string &text, const std::string &name) {
    size_t at = text.find("#define " + name + " ");
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + name.size() + 9);
}

std::string compiler_path(const char *name) {
    std::string path;
    if (run_shell(std::string("command -v ") + name, &path) != 0) return "";
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

// The warnings the generated code must build without, int tables included.
const char kStrictFlags[] = " -Wall -Wextra -pedantic-errors -Werror -Wshadow -Wconversion";

struct WideCase {
    const char *name;
    int keywords, contexts;
    long more_slots_than;
};

void PrintTo(const WideCase &c, std::ostream *os) { *os << c.name; }

class WideTables : public testing::TestWithParam<WideCase> {};

TEST_P(WideTables, ParseLikeTheUnpackedTables) {
    const WideCase &c = GetParam();
    wide_grammar::Grammar g = wide_grammar::make(c.keywords, c.contexts);
    TempDir dir;
    RunResult r = run_tarn(dir, wide_grammar::text(g, kPrologue, kDriver));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
    std::string code = r.file("y.tab.c");
    long size = defined_value(code, "YYTABLESIZE");
    EXPECT_GT(size, c.more_slots_than);
    // Bases reach past 32767, so the base tables are int; the entries are
    // states, rules and keys and stay short.
    EXPECT_NE(code.find("static const int yysindex[] = {"), std::string::npos);
    EXPECT_NE(code.find("static const short yytable[] = {"), std::string::npos);
    EXPECT_NE(code.find("static const short yycheck[] = {"), std::string::npos);

    // Sentences of the grammar, and each of them mutated once: a token
    // replaced, dropped, doubled or the sentence cut short.
    std::vector<int> values;
    for (int v : g.values) values.push_back(v);
    for (char ch : std::string(";=.(),+-*")) values.push_back(ch);
    wide_grammar::Deriver deriver(g, 4242u + static_cast<unsigned>(c.contexts));
    std::mt19937 rng(99u);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::vector<int>> sentences;
    std::string derived;
    const int count = 120;
    for (int i = 0; i < count; ++i) {
        wide_grammar::Sentence s = deriver.sentence(pick(1, 4));
        sentences.push_back(s.tokens);
        for (int rule : s.rules) derived += ' ' + std::to_string(rule);
        derived += " -> 0\n";
    }
    for (int i = 0; i < count; ++i) {
        std::vector<int> m = sentences[i];
        int at = pick(0, static_cast<int>(m.size()) - 1);
        switch (pick(0, 3)) {
        case 0: m[at] = values[pick(0, static_cast<int>(values.size()) - 1)]; break;
        case 1: m.erase(m.begin() + at); break;
        case 2: m.insert(m.begin() + at, m[at]); break;
        default: m.resize(at); break;
        }
        sentences.push_back(m);
    }
    std::string input;
    for (const auto &s : sentences) input += line_of(s);
    write_file(dir / "input.txt", input);

    std::unique_ptr<front_end::Run> front = front_end::run(read_file(dir / "gram.y"));
    ASSERT_EQ(front->status, 0) << front->err;
    std::vector<std::string> want = lines_of(unpacked_parses(*front, sentences));
    ASSERT_EQ(want.size(), sentences.size());
    // The unpacked tables agree with the derivations; most mutations are
    // errors, and they are what the generated parsers are held to.
    std::vector<std::string> want_derived = lines_of(derived);
    int rejected = 0;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(want[i], want_derived[i]) << "sentence " << i;
        if (want[count + i].find(" error ") != std::string::npos) ++rejected;
    }
    EXPECT_GT(rejected, count / 2);

    for (const char *name : {"g++", "clang++"}) {
        SCOPED_TRACE(name);
        std::string cxx = compiler_path(name);
        ASSERT_NE(cxx, "") << name << " is not installed (scripts/setup.sh installs it)";
        std::string out;
        std::string program = std::string("parser_") + (name[0] == 'g' ? "gcc" : "clang");
        ASSERT_EQ(run_shell("cd '" + dir.path() + "' && " + cxx + " -std=c++17" + kStrictFlags +
                                " -fsanitize=address,undefined -fno-sanitize-recover=all"
                                " -x c++ y.tab.c -o " + program + " 2>&1",
                            &out),
                  0)
            << out;
        EXPECT_EQ(out, "");
        ASSERT_EQ(run_shell("cd '" + dir.path() + "' && ASAN_OPTIONS=detect_leaks=0 ./" + program +
                                " input.txt > out.txt 2> err.txt"),
                  0);
        EXPECT_EQ(read_file(dir / "err.txt"), "");
        std::vector<std::string> got = lines_of(read_file(dir / "out.txt"));
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "sentence " << i << ": " << line_of(sentences[i]);
    }

    // A split run declares the base tables in the code file with the type
    // they are defined with in the table file, and the two link into a parser
    // that parses the same.
    RunResult split = run_tarn_in(dir.path(), {"-r", "-b", "split", "gram.y"});
    ASSERT_EQ(split.status, 0) << split.err;
    std::string tables = split.file("split.tab.c"), rest = split.file("split.code.c");
    for (const char *t : {"yysindex", "yyrindex", "yygindex", "yytable", "yycheck"}) {
        SCOPED_TRACE(t);
        std::string type = tables.find(std::string("extern const int ") + t + "[] = {") !=
                                   std::string::npos
                               ? "int"
                               : "short";
        EXPECT_NE(tables.find("extern const " + type + " " + t + "[] = {"), std::string::npos);
        EXPECT_NE(rest.find("extern const " + type + " " + t + "[];\n"), std::string::npos);
    }
    std::string out;
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && " + compiler_path("g++") + " -std=c++17" +
                            kStrictFlags + " -O2 -x c++ split.tab.c -x c++ split.code.c -o split" +
                            " 2>&1",
                        &out),
              0)
        << out.substr(0, 2000);
    EXPECT_EQ(out, "");
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && ./split input.txt", &out), 0);
    EXPECT_EQ(lines_of(out), want);
}

// 260 rows of 90 keywords make a table of about 38,000 slots, past the old
// limit of 32,500; 250 rows of 180 one of about 72,000, past 65,536.
const WideCase kWideCases[] = {
    {"past_32500_slots", 90, 260, 32500},
    {"past_65536_slots", 180, 250, 65536},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WideTables, testing::ValuesIn(kWideCases),
                         [](const testing::TestParamInfo<WideCase> &i) { return i.param.name; });

}  // namespace
