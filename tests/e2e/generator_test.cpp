// Random but well-formed grammars, one per seed: declarations, precedence,
// tags, embedded actions, `error` rules, literals with escapes, and now and
// then a deliberate mistake.  Every run must either write a parser that the
// C++ compiler accepts, or end with a diagnostic of the catalogue's form and
// status 1 or 2; never a crash, a sanitizer report or a leftover work file.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

// Drives the tool with 300 seeded random grammars and checks how each run ends. For each seed the
// test draws the options first and the grammar second, because -pzz changes what the grammar has
// to declare. The exit status then picks the path: a failed run must show a diagnostic, while a
// successful one has its generated code checked by the compiler.
bool has_flag(const std::vector<std::string> &args, const std::string &f) {
    for (const auto &a : args)
        if (a == f) return true;
    return false;
}

class GrammarGen {
public:
    explicit GrammarGen(unsigned seed) : rng_(seed) {}

    // With a symbol prefix other than "yy" the header names the value type
    // <prefix>TYPE, which a grammar without %union must define itself.
    std::string grammar(bool prefixed) {
        const bool tags = coin(2);
        const int ntok = range(1, 8);
        const int nvar = range(1, 7);
        const char *const tagnames[] = {"ival", "lval", "dval"};
        std::vector<std::string> toks, vars, tok_tag, var_tag;
        for (int i = 0; i < ntok; ++i) {
            toks.push_back("T" + std::to_string(i));
            tok_tag.push_back(tags ? tagnames[range(0, 2)] : "");
        }
        const char *const literals[] = {"'+'", "'-'", "'*'", "'\\n'", "'\\t'", "'\\x41'",
                                        "'\\101'", "'\\''", "'\"'", "\"<=\"", "\"a\\\"b\"",
                                        "'\\\\'", "\"while\""};
        std::vector<std::string> lits;
        // The upper bound 12 is the last index of the 13 literals and must follow that table. The
        // same literal may be drawn twice.
        for (int i = range(0, 4); i > 0; --i) lits.push_back(literals[range(0, 12)]);
        for (int i = 0; i < nvar; ++i) {
            vars.push_back("n" + std::to_string(i));
            var_tag.push_back(tags ? tagnames[range(0, 2)] : "");
        }

        std::ostringstream g;
        // Tracing (-t) prints with printf, which the user declares.
        g << "%{\n#include <stdio.h>\nint yylex();\nvoid yyerror(const char *);\n";
        // The prefix in zzTYPE has to match the -pzz that flags() can add; change both together.
        if (!tags) g << (prefixed ? "typedef int zzTYPE;\n" : "#define YYSTYPE int\n");
        g << "%}\n";
        if (tags) g << "%union { int ival; long lval; double dval; }\n";
        for (int i = 0; i < ntok; ++i) {
            g << "%token";
            if (tags) g << " <" << tok_tag[i] << ">";
            g << " " << toks[i];
            // Numbers are drawn independently, so two tokens can end up with the same one.
            if (coin(6)) g << " " << range(300, 400);
            g << "\n";
        }
        for (int level = range(0, 3); level > 0; --level) {
            static const char *const kw[] = {"%left", "%right", "%nonassoc"};
            g << kw[range(0, 2)];
            // An empty lits must be tested before the literal is drawn, since range(0, -1) has no
            // valid result. A count of 0 leaves the keyword alone on its line.
            for (int k = range(0, 3); k > 0; --k)
                g << " " << (lits.empty() || coin(2) ? toks[range(0, ntok - 1)]
                                                     : lits[range(0, lits.size() - 1)]);
            g << "\n";
        }
        if (tags)
            for (int i = 0; i < nvar; ++i) g << "%type <" << var_tag[i] << "> " << vars[i] << "\n";
        if (coin(4)) g << "%start " << vars[0] << "\n";
        if (coin(8)) g << "%ident \"generated\"\n";
        g << "%%\n";

        for (int v = 0; v < nvar; ++v) {
            g << vars[v] << " :";
            const int alts = range(1, 4);
            for (int a = 0; a < alts; ++a) {
                if (a > 0) g << "\n    |";
                const int len = range(0, 4);
                // Holds one entry for each position of the right side, embedded actions included,
                // so that entry k describes $(k+1). In "T0 { ... } n1" the value of n1 is $3.
                std::vector<std::string> rhs_tags;
                for (int k = 0; k < len; ++k) {
                    // 0 to 3 gives a token, 4 to 7 a nonterminal, 8 a literal and 9 error. When no
                    // literals were drawn, 8 falls through to error as well, which then has two
                    // chances in ten.
                    int pick = range(0, 9);
                    if (pick < 4) {
                        int t = range(0, ntok - 1);
                        g << " " << toks[t];
                        rhs_tags.push_back(tok_tag[t]);
                    } else if (pick < 8) {
                        int w = range(0, nvar - 1);
                        g << " " << vars[w];
                        rhs_tags.push_back(var_tag[w]);
                    } else if (pick == 8 && !lits.empty()) {
                        g << " " << lits[range(0, lits.size() - 1)];
                        rhs_tags.push_back("");
                    } else {
                        g << " error";
                        rhs_tags.push_back("");
                    }
                    if (coin(8)) {
                        // An embedded action: its value has the rule's tag.
                        g << " { " << (tags ? "$<" + var_tag[v] + ">$" : "$$") << " = 1; }";
                        rhs_tags.push_back(var_tag[v]);
                    }
                }
                if (coin(6)) g << " %prec " << toks[range(0, ntok - 1)];
                if (coin(3)) {
                    g << " { $$ = 0;";
                    // In a tagged grammar, literals and error have an empty tag and so no union
                    // member to read; they are skipped. For T0 '+' n1 the action adds $1 and $3
                    // only.
                    for (size_t k = 0; k < rhs_tags.size(); ++k)
                        if (!tags || !rhs_tags[k].empty()) g << " $$ += $" << k + 1 << ";";
                    // The braces in the comment and the string must not end the action. The
                    // newline is needed because the real closing brace would otherwise fall inside
                    // the line comment.
                    if (coin(10)) g << " /* } */ \"}\"; // ;\n";
                    g << " }";
                } else if (tags && !var_tag[v].empty()) {
                    g << " { $$ = 1; }";
                }
            }
            g << "\n    ;\n";
        }
        if (coin(10)) g << "oops : T0 $$1 ;\n";  // a reserved name: an error
        // n0 exists in every grammar, since nvar is at least 1. This alternative has an empty
        // right side, so $5 points past its end.
        if (coin(10)) g << "n0 : { $$ = $5; } ;\n";
        if (coin(3)) g << "%%\nint unused_helper() { return 0; }\n";
        return g.str();
    }

    std::vector<std::string> flags() {
        std::vector<std::string> f;
        if (coin(2)) f.push_back("-v");
        if (coin(4)) f.push_back("-l");
        if (coin(4)) f.push_back("-t");
        if (coin(4)) f.push_back("-r");
        if (coin(4)) f.push_back("-pzz");
        f.push_back("gram.y");
        return f;
    }

private:
    // Both ends are inclusive and lo must not exceed hi. The standard leaves the distribution's
    // algorithm open, so a seed may give another grammar with another standard library.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // True once in n draws on average.
    bool coin(int n) { return range(1, n) == 1; }
    // Shared by flags() and grammar(): adding, removing or reordering a draw in either changes
    // what existing seeds produce.
    std::mt19937 rng_;
};

class Generated : public ::testing::TestWithParam<int> {};

TEST_P(Generated, CompilesOrEndsWithADiagnostic) {
    const int shard = GetParam();
    const std::regex diagnostic("(^|\n)tarn: [ef] - [^\n]+\n");
    const std::string cxx = cxx_compilers().front();
    // Shards do not overlap: shard 0 runs seeds 0 to 24 and shard 11, the last, 275 to 299.
    for (int seed = shard * 25; seed < shard * 25 + 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GrammarGen gen(static_cast<unsigned>(seed));
        std::vector<std::string> args = gen.flags();
        std::string grammar = gen.grammar(has_flag(args, "-pzz"));
        TempDir dir;
        RunResult r = run_tarn(dir, grammar, args);
        SCOPED_TRACE(grammar);
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << r.err;
        // The status alone is not enough, as a sanitizer can report an error and still leave a
        // status within the accepted range.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_TRUE(r.work_files_left.empty());
        if (r.status != 0) {
            EXPECT_TRUE(std::regex_search(r.err, diagnostic)) << r.err;
            continue;
        }
        std::vector<std::string> files{"y.tab.c"};
        if (has_flag(args, "-r")) files.push_back("y.code.c");
        for (const auto &f : files) {
            std::string out;
            // The files end in .c, so -x c++ is needed to have them read as C++.
            int rc = run_shell("cd '" + dir.path() + "' && " + cxx +
                                   " -std=c++17 -fsyntax-only -x c++ " + f,
                               &out);
            EXPECT_EQ(rc, 0) << f << ":\n" << out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Generated, ::testing::Range(0, 12));

}  // namespace
