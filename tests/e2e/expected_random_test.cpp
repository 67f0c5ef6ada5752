// The expected tokens of parse.error verbose against brute force, on random
// grammars: each input with a syntax error is parsed once for the set that
// yyexpected lists at the first error, and then once for every token of the
// grammar and the end of input put in place of the unexpected token; a token
// belongs to the set exactly when that second parse shifts it (asks for the
// token after it before any error), or, for the end of input, accepts.  The
// grammars have conflicts resolved by the default rules, empty rules, error
// rules, sometimes a small stack and sometimes lr.default-reduction most, so
// that default reductions on the unexpected token, LALR lookaheads and stack
// overflow all take part.
#include <gtest/gtest.h>

#include <stdint.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "build_steps.h"
#include "random_grammar.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

const int grammar_count = 160;
const int input_count = 12;
const int program_count = 4;
const int token_count = 6;  // A .. F
const int error_symbol = -1;

struct RandomGrammar {
    // Whether n0 is the start symbol itself, so that rules may name it and
    // a reduction to it from the first state leads to the final state, or
    // stands under a start symbol of its own.
    bool n0_is_goal = false;
    // %define lr.default-reduction most: a state reduces by its most
    // frequent rule on any token it has no other action for.
    bool default_most = false;
    int stack_size = 0;  // 0: the default
    int nonterminals = 0;
    std::vector<Rule> rules;
    // Binary operators, each a token on a precedence line of its own
    // (%left, %right or %nonassoc), and the bracket tokens around the
    // operand: the expression rules whose reductions on the lookahead carry
    // a wrong token past the state that read it.
    std::vector<std::pair<int, const char *>> operators;
};

std::string symbol_name(int sym) {
    if (sym == error_symbol) return "error";
    if (sym < token_count) return std::string(1, static_cast<char>('A' + sym));
    return "n" + std::to_string(sym - token_count);
}

// Whether some nonterminal derives itself (through rules whose other symbols
// all derive the empty string): its parser could reduce for ever.
bool has_cycle(const RandomGrammar &g) {
    const int n = g.nonterminals;
    std::vector<bool> nullable(n, false);
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &r : g.rules) {
            bool all = true;
            for (int s : r.rhs) all = all && s >= token_count && nullable[s - token_count];
            if (all && !nullable[r.lhs]) nullable[r.lhs] = changed = true;
        }
    }
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    for (const Rule &r : g.rules)
        for (size_t k = 0; k < r.rhs.size(); ++k) {
            if (r.rhs[k] < token_count) continue;
            bool others = true;
            for (size_t j = 0; j < r.rhs.size(); ++j)
                if (j != k) others = others && r.rhs[j] >= token_count && nullable[r.rhs[j] - token_count];
            if (others) reach[r.lhs][r.rhs[k] - token_count] = true;
        }
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (reach[i][k] && reach[k][j]) reach[i][j] = true;
    for (int i = 0; i < n; ++i)
        if (reach[i][i]) return true;
    return false;
}

// The first alternative of n_i uses tokens and the nonterminals after it
// only, so that every nonterminal derives a sentence.
RandomGrammar make_grammar(Rng &rng) {
    for (;;) {
        RandomGrammar g;
        g.n0_is_goal = rng.chance(40);
        g.default_most = rng.chance(30);
        g.stack_size = rng.chance(20) ? 6 + rng.below(6) : 0;
        g.nonterminals = 2 + rng.below(4);
        for (int i = 0; i < g.nonterminals; ++i) {
            const int alternatives = 1 + rng.below(3);
            for (int a = 0; a < alternatives; ++a) {
                Rule r{i, {}};
                const int length = rng.below(a == 0 ? 3 : 4);
                for (int k = 0; k < length; ++k) {
                    int sym;
                    if (a == 0) {
                        const int later = g.nonterminals - 1 - i;
                        const int pick = rng.below(token_count + later);
                        sym = pick < token_count ? pick : token_count + i + 1 + (pick - token_count);
                    } else if (rng.chance(8)) {
                        sym = error_symbol;
                    } else {
                        sym = rng.below(token_count + g.nonterminals);
                    }
                    r.rhs.push_back(sym);
                }
                g.rules.push_back(r);
            }
        }
        if (rng.chance(50)) {
            const int e = token_count + rng.below(g.nonterminals);
            static const char *const kinds[] = {"%left", "%right", "%nonassoc"};
            for (int n = 1 + rng.below(2); n > 0; --n) {
                const int op = rng.below(token_count);
                g.operators.push_back({op, kinds[rng.below(3)]});
                g.rules.push_back(Rule{e - token_count, {e, op, e}});
            }
            if (rng.chance(70))
                g.rules.push_back(Rule{e - token_count, {rng.below(token_count), e, rng.below(token_count)}});
        }
        if (!has_cycle(g)) return g;
    }
}

void derive(const RandomGrammar &g, Rng &rng, int sym, int depth, std::vector<int> &out) {
    if (out.size() > 20) return;
    if (sym == error_symbol) {
        out.push_back(rng.below(token_count));
        return;
    }
    if (sym < token_count) {
        out.push_back(sym);
        return;
    }
    std::vector<const Rule *> alternatives;
    for (const Rule &r : g.rules)
        if (r.lhs == sym - token_count) alternatives.push_back(&r);
    const Rule *r = depth < 6 ? alternatives[rng.below(static_cast<int>(alternatives.size()))]
                              : alternatives[0];
    for (int s : r->rhs) derive(g, rng, s, depth + 1, out);
}

// A sentence with one to three tokens dropped, added or changed: most such
// inputs have an error, some none.
std::vector<int> make_input(const RandomGrammar &g, Rng &rng) {
    std::vector<int> tokens;
    derive(g, rng, token_count, 0, tokens);
    for (int m = 1 + rng.below(3); m > 0; --m) {
        const int at = rng.below(static_cast<int>(tokens.size()) + 1);
        const int kind = rng.below(3);
        if (kind == 0 && at < static_cast<int>(tokens.size()))
            tokens.erase(tokens.begin() + at);
        else if (kind == 1 && at < static_cast<int>(tokens.size()))
            tokens[static_cast<size_t>(at)] = rng.below(token_count);
        else
            tokens.insert(tokens.begin() + at, rng.below(token_count));
    }
    return tokens;
}

// The harness every grammar's trailing section uses, one copy per program.
const char *const harness = R"~(#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

// Gives the tokens, then the end of input.  With `probe` >= 0, the token
// asked for after `probe` tokens is not given: the parse is ended there.
struct Feed {
    std::vector<int> tokens;
    int probe = -1;
    int calls = 0;
    bool errored = false, asked_more = false;
    std::string message;
    std::vector<int> listed;
    int lookahead = -2, counted = -1, error_at = -1;
    int lex() {
        ++calls;
        if (probe >= 0 && calls > probe) {
            if (!errored) asked_more = true;
            return 0;
        }
        if (errored) return 0;
        return calls <= static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(calls - 1)] : 0;
    }
    template <class P> void error(const char *m, P *parser) {
        if (errored) return;
        errored = true;
        message = m;
        lookahead = parser->yylookahead();
        error_at = calls - 1;
        int codes[64];
        counted = parser->yyexpected(codes, 64);
        listed.assign(codes, codes + (counted < 64 ? counted : 64));
    }
};

inline std::string list_text(const std::vector<int> &codes) {
    std::string t;
    for (int c : codes) t += (t.empty() ? "" : ",") + std::to_string(c);
    return t;
}

// One input: the first error's set against the tokens that the parse takes
// in place of the unexpected one.
template <class P>
void check_input(const char *label, const std::vector<int> &tokens, const std::vector<int> &candidates,
                 Feed &feed, P *&parser) {
    feed = Feed();
    feed.tokens = tokens;
    {
        P p;
        parser = &p;
        p.yyparse();
    }
    if (!feed.errored || strncmp(feed.message.c_str(), "syntax error", 12) != 0) {
        printf("%s: no syntax error\n", label);
        return;
    }
    const int at = feed.error_at;
    std::vector<int> brute;
    for (int t : candidates) {
        Feed probe;
        probe.tokens.assign(tokens.begin(), tokens.begin() + at);
        probe.tokens.push_back(t);
        probe.probe = at + 1;
        Feed saved = feed;
        feed = probe;
        int result;
        {
            P p;
            parser = &p;
            result = p.yyparse();
        }
        const bool taken = t == 0 ? result == 0 && !feed.errored : feed.asked_more;
        feed = saved;
        if (taken) brute.push_back(t);
    }
    std::string message = "syntax error, unexpected ";
    message += P::yytokenName(feed.lookahead);
    if (feed.counted <= 5)
        for (int i = 0; i < feed.counted; ++i) {
            message += i == 0 ? ", expecting " : " or ";
            message += P::yytokenName(feed.listed[static_cast<size_t>(i)]);
        }
    const int wanted = at < static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(at)] : 0;
    printf("%s: error at %d, lookahead %s, listed %s, brute %s, message %s\n", label, at,
           feed.lookahead == wanted ? "right" : "wrong", list_text(feed.listed).c_str(),
           list_text(brute).c_str(), feed.message == message ? "right" : feed.message.c_str());
}
)~";

std::string grammar_text(const RandomGrammar &g, const std::vector<std::vector<int>> &inputs,
                         int index) {
    std::string t = "%{\n#define YYSTYPE int\nstatic int yylex();\nstatic void yyerror(const char *message);\n";
    if (g.stack_size != 0) t += "#define YYSTACKSIZE " + std::to_string(g.stack_size) + "\n";
    t += "%}\n%define parse.error verbose\n%token A B C D E F\n";
    if (g.default_most) t += "%define lr.default-reduction most\n";
    for (const auto &op : g.operators) t += std::string(op.second) + " " + symbol_name(op.first) + "\n";
    t += g.n0_is_goal ? "%%\n" : "%%\ntop : n0 ;\n";
    for (const Rule &r : g.rules) {
        t += "n" + std::to_string(r.lhs) + " :";
        for (int s : r.rhs) t += " " + symbol_name(s);
        t += " ;\n";
    }
    t += "%%\nstatic Feed feed;\nstatic yyParser *parser;\n"
         "static int yylex() { return feed.lex(); }\n"
         "static void yyerror(const char *message) { feed.error(message, parser); }\n"
         "void run() {\n    const std::vector<int> candidates{0, A, B, C, D, E, F};\n";
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string codes;
        for (int s : inputs[i]) codes += (codes.empty() ? "" : ", ") + symbol_name(s);
        t += "    check_input(\"grammar " + std::to_string(index) + " input " + std::to_string(i) +
             "\", std::vector<int>{" + codes + "}, candidates, feed, parser);\n";
    }
    return t + "}\n";
}

TEST(RandomExpectedSet, MatchesTheTokensThatWouldBeShifted) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    write_file(dir / "harness.h", harness);
    std::vector<std::string> units(program_count, "#include \"harness.h\"\n");
    std::vector<std::string> mains(program_count, "int main() {\n");
    for (int k = 0; k < grammar_count; ++k) {
        Rng rng{5000 + static_cast<uint64_t>(k)};
        RandomGrammar g = make_grammar(rng);
        std::vector<std::vector<int>> inputs;
        for (int i = 0; i < input_count; ++i) inputs.push_back(make_input(g, rng));
        const std::string stem = "g" + std::to_string(k);
        const std::string text = grammar_text(g, inputs, k);
        write_file(dir / (stem + ".y"), text);
        RunResult r = run_tarn_in(dir.path(), {"-b", stem, stem + ".y"});
        ASSERT_EQ(r.status, 0) << text << r.err;
        std::string &unit = units[static_cast<size_t>(k % program_count)];
        unit += "namespace " + stem + " {\n#include \"" + stem + ".tab.c\"\n}\n" +
                undefines(read_file(dir / (stem + ".tab.c")) + read_file(dir / (stem + ".tab.h")));
        mains[static_cast<size_t>(k % program_count)] += "    " + stem + "::run();\n";
    }
    std::vector<std::string> commands;
    for (int p = 0; p < program_count; ++p) {
        const std::string name = "p" + std::to_string(p);
        write_file(dir / (name + ".cpp"),
                   units[static_cast<size_t>(p)] + mains[static_cast<size_t>(p)] + "}\n");
        commands.push_back(cxx + " -std=c++17 -Wall -Wextra -Wshadow " + sanitizers(cxx) +
                           " -I. -o " + name + " " + name + ".cpp");
    }
    ASSERT_NO_FATAL_FAILURE(expect_silent_builds(dir, commands));

    static const std::regex checked(
        "^(grammar [0-9]+ input [0-9]+): error at [0-9]+, lookahead (.*), listed (.*), brute (.*), "
        "message (.*)$");
    int errors = 0, lines_seen = 0;
    for (int p = 0; p < program_count; ++p) {
        std::string out;
        const int status = run_shell("cd " + shell_quote(dir.path()) +
                                         " && ASAN_OPTIONS=detect_leaks=1 timeout 120 ./p" +
                                         std::to_string(p) + " 2>&1",
                                     &out);
        ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        std::istringstream lines(out);
        std::string line;
        std::smatch m;
        while (std::getline(lines, line)) {
            ++lines_seen;
            if (!std::regex_match(line, m, checked)) {
                EXPECT_NE(line.find(": no syntax error"), std::string::npos) << line;
                continue;
            }
            ++errors;
            EXPECT_EQ(m[2].str(), "right") << line;
            EXPECT_EQ(m[3].str(), m[4].str()) << line;
            EXPECT_EQ(m[5].str(), "right") << line;
        }
    }
    EXPECT_EQ(lines_seen, grammar_count * input_count);
    // Most mutated inputs have an error; a run that found almost none would
    // prove nothing.
    EXPECT_GT(errors, grammar_count * input_count / 2);
    printf("%d grammars, %d inputs with a syntax error compared\n", grammar_count, errors);
}

}  // namespace
