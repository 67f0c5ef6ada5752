// Error recovery on random grammars: a few hundred small grammars with error
// rules, most with a destructor, whose actions drop the values they are
// given and end in YYERROR, YYABORT or YYACCEPT on chosen marks of their
// tokens, parse inputs derived from the grammar and then mutated.  Every run
// must end, read nothing after the end of its input, discard only the token
// it read last, and (runtime/ledger.h) never drop a value twice nor read one
// after its drop; with a destructor no value may be left.  The grammars are
// compiled into a few programs, each grammar in a namespace of its own.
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

// Puts generated parsers through error recovery and reads the verdicts from what they print. For
// each grammar one seeded generator feeds make_grammar, then make_input, then grammar_text, so the
// grammar's number alone reproduces the whole case, and an added or reordered draw changes every
// case after it. The test gathers the generated parsers into a few programs, builds and runs them,
// and matches their output against two patterns that must agree with the text printed by
// grammar_text and ledger_run.
const int grammar_count = 200;
const int input_count = 10;  // the first one empty
const int program_count = 4;
// The index of a letter is its token number. grammar_text spells the same letters out in its
// %token line and its ledger_lex call, so these and token_count have to change together.
const char *const token_names = "ABCDE";
const int token_count = 5;
const int error_symbol = -1;

struct RandomGrammar {
    bool destructor;
    int stack_size;  // 0: the default
    int nonterminals;
    // The first rule of each nonterminal in this order is the one that surely ends; derive falls
    // back on it.
    std::vector<Rule> rules;
    std::vector<std::string> inputs;
};

std::string symbol_name(int sym) {
    // This test comes first because error is negative and would otherwise pass as a token and
    // index before the names.
    if (sym == error_symbol) return "error";
    if (sym < token_count) return std::string(1, token_names[sym]);
    return "n" + std::to_string(sym - token_count);
}

// The first alternative of n_i uses tokens and the nonterminals after it
// only, so that every nonterminal derives a sentence.
RandomGrammar make_grammar(Rng &rng) {
    RandomGrammar g;
    g.destructor = rng.chance(80);
    g.stack_size = rng.chance(25) ? 8 + rng.below(8) : 0;
    g.nonterminals = 2 + rng.below(3);
    bool has_error_rule = false;
    for (int i = 0; i < g.nonterminals; ++i) {
        const int alternatives = 1 + rng.below(3);
        for (int a = 0; a < alternatives; ++a) {
            Rule r{i, {}};
            // Lengths start at 0, so empty rules occur: up to 2 symbols in a first alternative, up
            // to 3 in the others.
            const int length = rng.below(a == 0 ? 3 : 4);
            for (int k = 0; k < length; ++k) {
                int sym;
                if (a == 0) {
                    const int later = g.nonterminals - 1 - i;
                    const int pick = rng.below(token_count + later);
                    // Picks past the tokens map to the nonterminals after n_i. With 3 nonterminals
                    // and i = 0, pick runs from 0 to 6, and 6 gives 5 + 0 + 1 + 1 = 7, which is
                    // n2. The last nonterminal has none after it and gets tokens only.
                    sym = pick < token_count ? pick : token_count + i + 1 + (pick - token_count);
                } else if (rng.chance(20)) {
                    sym = error_symbol;
                    has_error_rule = true;
                } else {
                    // Any nonterminal may come here, n_i itself included, so later alternatives
                    // can be recursive.
                    sym = rng.below(token_count + g.nonterminals);
                }
                r.rhs.push_back(sym);
            }
            g.rules.push_back(r);
        }
    }
    // Guarantees an error rule in every grammar. It is appended after all the others, so it never
    // becomes a nonterminal's first alternative.
    if (!has_error_rule) {
        Rule r{rng.below(g.nonterminals), {}};
        if (rng.chance(50)) r.rhs.push_back(rng.below(token_count));
        r.rhs.push_back(error_symbol);
        if (rng.chance(50)) r.rhs.push_back(rng.below(token_count));
        g.rules.push_back(r);
    }
    return g;
}

// Appends a derivation of sym to out, whose size is also the budget: past 16 tokens the remaining
// symbols are skipped, so a long derivation is cut short and need not be a sentence.
void derive(const RandomGrammar &g, Rng &rng, int sym, int depth, std::vector<int> &out) {
    if (out.size() > 16) return;
    if (sym == error_symbol) {
        // An error in a rule stands for 0 to 2 arbitrary tokens, input that recovery may have to
        // discard.
        for (int k = rng.below(3); k > 0; --k) out.push_back(rng.below(token_count));
        return;
    }
    if (sym < token_count) {
        out.push_back(sym);
        return;
    }
    std::vector<const Rule *> alternatives;
    for (const Rule &r : g.rules)
        if (r.lhs == sym - token_count) alternatives.push_back(&r);
    // From depth 5 on, only first alternatives are taken. They lead to later nonterminals only, so
    // the recursion ends even in a recursive grammar.
    const Rule *r = depth < 5 ? alternatives[rng.below(static_cast<int>(alternatives.size()))]
                              : alternatives[0];
    for (int s : r->rhs) derive(g, rng, s, depth + 1, out);
}

// A sentence, perhaps with a token dropped, added or changed; each token
// with a mark 0-3 that the actions test.
std::string make_input(const RandomGrammar &g, Rng &rng) {
    std::vector<int> tokens;
    derive(g, rng, token_count, 0, tokens);
    for (int m = rng.chance(60) ? 1 + rng.below(2) : 0; m > 0; --m) {
        // The position may be one past the end. There is nothing to erase or change there, so
        // every kind becomes an insertion, which also covers an empty sentence.
        const int at = rng.below(static_cast<int>(tokens.size()) + 1);
        const int kind = rng.below(3);
        if (kind == 0 && at < static_cast<int>(tokens.size()))
            tokens.erase(tokens.begin() + at);
        else if (kind == 1 && at < static_cast<int>(tokens.size()))
            tokens[static_cast<size_t>(at)] = rng.below(token_count);
        else
            tokens.insert(tokens.begin() + at, rng.below(token_count));
    }
    std::string text;
    for (int t : tokens)
        text += (text.empty() ? "" : " ") + std::string(1, token_names[t]) +
                std::to_string(rng.below(4));
    return text;
}

// Drops every value given to the action; sometimes ends the action first.
std::string make_action(const Rule &r, Rng &rng) {
    // Positions count from 1, as $1 does, and skip error, which carries no value: for "B error n1"
    // they are 1 and 3.
    std::vector<int> typed;
    for (size_t k = 0; k < r.rhs.size(); ++k)
        if (r.rhs[k] != error_symbol) typed.push_back(static_cast<int>(k) + 1);
    std::string drops;
    for (int k : typed) drops += "drop($" + std::to_string(k) + "); ";
    std::string code = "{ step(); ";
    if (rng.chance(40)) {
        const int kind = rng.below(10);
        const char *macro = kind < 6 ? "YYERROR" : kind < 8 ? "YYABORT" : "YYACCEPT";
        if (!typed.empty() && rng.chance(80)) {
            const int k = typed[static_cast<size_t>(rng.below(static_cast<int>(typed.size())))];
            // The drops go inside the branch as well as after it. Only one of the two copies runs,
            // so each value is dropped once on either path.
            code += "if (mark_of($" + std::to_string(k) + ") == " + std::to_string(rng.below(4)) +
                    ") { " + drops + macro + "; } ";
        } else {
            code += drops + macro + "; ";
            // The action has ended unconditionally with its values dropped; the empty string tells
            // the code below to add nothing more.
            drops.clear();
        }
    }
    if (drops.empty() && !typed.empty()) return code + "}";
    std::string marks;
    for (int k : typed) marks += "m += mark_of($" + std::to_string(k) + "); ";
    if (typed.empty()) return code + "$$ = make(0); }";
    // Marks are read before the drops, since mark_of counts a read of a dropped value as stale.
    // The remainder keeps the result's mark within 0-3, the range the conditions test.
    return code + "int m = 0; " + marks + drops + "$$ = make(m % 4); }";
}

std::string grammar_text(const RandomGrammar &g, Rng &rng, int index) {
    std::string t = "%{\nstatic int yylex();\n"
                    "static void yyerror(const char *message) { ledger_error(message); }\n";
    if (g.stack_size != 0) t += "#define YYSTACKSIZE " + std::to_string(g.stack_size) + "\n";
    t += "%}\n%union { Obj *p; }\n%token <p> A B C D E\n%type <p> top";
    for (int i = 0; i < g.nonterminals; ++i) t += " n" + std::to_string(i);
    t += "\n";
    if (g.destructor) t += "%destructor { drop($$); } <p>\n";
    // The start rule drops its value and makes none; drop ignores the null it leaves in $$.
    t += "%%\ntop : n0 { step(); drop($1); $$ = nullptr; } ;\n";
    for (const Rule &r : g.rules) {
        t += "n" + std::to_string(r.lhs) + " :";
        for (int s : r.rhs) t += " " + symbol_name(s);
        t += " " + make_action(r, rng) + " ;\n";
    }
    t += "%%\nstatic int yylex() { return ledger_lex(\"ABCDE\", A); }\nvoid run() {\n";
    // Inputs hold only letters, digits and spaces, so they need no escaping in a string literal or
    // a printf format.
    for (size_t i = 0; i < g.inputs.size(); ++i)
        t += "    printf(\"grammar " + std::to_string(index) + " input " + std::to_string(i) +
             ": " + g.inputs[i] + "\\n\");\n    ledger_run<yyParser>(\"" + g.inputs[i] + "\");\n";
    return t + "}\n";
}

TEST(RandomRecovery, EndsAndFreesEveryValueOnce) {
    const std::string cxx = distinct_compilers().front();
    TempDir dir;
    write_file(dir / "ledger.h", read_file(std::string(TARN_SOURCE_DIR) + "/tests/e2e/runtime/ledger.h"));
    // Included once, outside the namespaces, so all grammars of a program share one ledger, which
    // ledger_run resets after each run.
    std::vector<std::string> units(program_count, "#include \"ledger.h\"\n");
    std::vector<std::string> mains(program_count, "int main() {\n");
    std::vector<bool> destructor;
    for (int k = 0; k < grammar_count; ++k) {
        Rng rng{1000 + static_cast<uint64_t>(k)};
        RandomGrammar g = make_grammar(rng);
        g.inputs.push_back("");
        for (int i = 1; i < input_count; ++i) g.inputs.push_back(make_input(g, rng));
        destructor.push_back(g.destructor);
        const std::string stem = "g" + std::to_string(k);
        const std::string text = grammar_text(g, rng, k);
        write_file(dir / (stem + ".y"), text);
        RunResult r = run_tarn_in(dir.path(), {"-b", stem, stem + ".y"});
        ASSERT_EQ(r.status, 0) << text << r.err;
        std::string &unit = units[static_cast<size_t>(k % program_count)];
        // Macros ignore namespaces, so those of this grammar are undefined before the next one is
        // included.
        unit += "namespace " + stem + " {\n#include \"" + stem + ".tab.c\"\n}\n" +
                undefines(read_file(dir / (stem + ".tab.c")) + read_file(dir / (stem + ".tab.h")));
        mains[static_cast<size_t>(k % program_count)] += "    " + stem + "::run();\n";
    }
    std::vector<std::string> commands;
    for (int p = 0; p < program_count; ++p) {
        const std::string name = "p" + std::to_string(p);
        write_file(dir / (name + ".cpp"), units[static_cast<size_t>(p)] + mains[static_cast<size_t>(p)] + "}\n");
        // YYDEBUG=1 here compiles the trace in; the environment variable of that name turns it on
        // at run time, for trace_fault to examine.
        commands.push_back(cxx + " -std=c++17 -Wall -Wextra -Wshadow " + sanitizers(cxx) +
                           " -DYYDEBUG=1 -I. -o " + name + " " + name + ".cpp");
    }
    ASSERT_NO_FATAL_FAILURE(expect_silent_builds(dir, commands));

    static const std::regex heading("^grammar ([0-9]+) input ([0-9]+): (.*)$");
    static const std::regex outcome(
        "^result ([0-9]+), made [0-9]+, left ([0-9]+), twice ([0-9]+), stale ([0-9]+)$");
    int runs = 0;
    for (int p = 0; p < program_count; ++p) {
        std::string out;
        const int status = run_shell("cd " + shell_quote(dir.path()) +
                                         " && YYDEBUG=1 ASAN_OPTIONS=detect_leaks=1 timeout 60 ./p" +
                                         std::to_string(p) + " 2>&1",
                                     &out);
        std::istringstream lines(out);
        std::string line, where = "before the first run";
        int grammar = -1;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_match(line, m, heading)) {
                grammar = std::stoi(m[1].str());
                where = line;
            } else if (std::regex_match(line, m, outcome)) {
                ++runs;
                EXPECT_LE(std::stoi(m[1].str()), 1) << where;
                EXPECT_EQ(m[3].str(), "0") << where << ": a value dropped twice";
                EXPECT_EQ(m[4].str(), "0") << where << ": a value read after its drop";
                // Without a destructor, values the parser discards stay live, so the count of
                // those left is checked only where one was declared.
                if (grammar >= 0 && destructor[static_cast<size_t>(grammar)])
                    EXPECT_EQ(m[2].str(), "0") << where << ": values lost";
            }
        }
        // Checked after the lines are read, so that the message can name the last run begun. A
        // timeout or the exit(3) of a runaway ends up here.
        ASSERT_EQ(status, 0) << "program " << p << ", last run " << where << "\n"
                             << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_EQ(trace_fault(out), "") << "program " << p;
    }
    // 200 grammars with 10 inputs each make 2000 outcomes. Without this count, output that no
    // longer matched the pattern would skip the checks above unnoticed.
    EXPECT_EQ(runs, grammar_count * input_count);
}

}  // namespace
