// Lookahead sets of hand-worked grammars, the goto tables, and the limits on
// states, gotos and reductions with large generated grammars.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "automaton_support.h"

namespace {

using automaton_test::AutomatonRun;
using automaton_test::Grammar;
using automaton_test::kernel_text;
using automaton_test::parse_grammar;
using automaton_test::run_automaton;
using automaton_test::State;

struct Reduction {
    const char *kernel;  // the state, by its kernel
    int rule;            // user rule index (0-based)
    std::set<std::string> lookahead;
};

struct LalrCase {
    const char *name;
    std::vector<std::string> tokens;
    const char *rules;
    std::vector<Reduction> reductions;  // every reduction of the automaton
};

// Named apart from the tool's Lookaheads.
class LookaheadSets : public ::testing::TestWithParam<LalrCase> {};

TEST_P(LookaheadSets, MatchHandDerivedSets) {
    const LalrCase &c = GetParam();
    Grammar g = parse_grammar(c.tokens, c.rules);
    AutomatonRun run = run_automaton(g);
    ASSERT_EQ(run.status, 0) << run.err;
    const automaton_test::Automaton &a = run.automaton;

    std::map<std::pair<std::string, int>, std::set<std::string>> got;
    for (const State &s : a.states) {
        ASSERT_EQ(s.lookahead.size(), s.rules.size());
        for (size_t k = 0; k < s.rules.size(); k++) {
            std::set<std::string> names;
            for (int t : s.lookahead[k]) names.insert(g.names[t]);
            got[{kernel_text(g, s), s.rules[k] - 3}] = names;
        }
    }
    std::map<std::pair<std::string, int>, std::set<std::string>> want;
    for (const Reduction &r : c.reductions) want[{r.kernel, r.rule}] = r.lookahead;
    EXPECT_EQ(got, want);

    // The goto tables: goto 0 leaves state 0 on the goal; each nonterminal's
    // range ascends strictly by source state and enters states accessed by
    // that nonterminal.
    int ngotos = a.goto_map.at(g.nsyms());
    ASSERT_EQ(static_cast<int>(a.goto_from.size()), ngotos);
    ASSERT_GT(ngotos, 0);
    EXPECT_EQ(a.goto_from[0], 0);
    EXPECT_EQ(a.states[a.goto_to[0]].symbol, g.start() + 1);
    int counted = 0;
    for (int x = g.start(); x < g.nsyms(); x++) {
        for (int k = a.goto_map[x]; k < a.goto_map[x + 1]; k++) {
            EXPECT_EQ(a.states[a.goto_to[k]].symbol, x);
            if (k > a.goto_map[x]) {
                EXPECT_LT(a.goto_from[k - 1], a.goto_from[k]);
            }
            counted++;
        }
    }
    EXPECT_EQ(counted, ngotos);
    // Every transition on a nonterminal is one goto.
    int transitions = 0;
    for (const State &s : a.states)
        for (int t : s.shifts) transitions += a.states[t].symbol >= g.start();
    EXPECT_EQ(transitions, ngotos);
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, LookaheadSets,
    ::testing::Values(
        LalrCase{"Sum", {"NUM", "PLUS"}, "expr : expr PLUS expr | NUM",
                 {{"1.1", 1, {"$end", "PLUS"}}, {"0.1 0.3", 0, {"$end", "PLUS"}}}},
        // The empty rule reduces in the state where its walk starts.
        LalrCase{"EmptyRule", {"a"}, "goal : A a ; A : ",
                 {{"acc.0", 1, {"a"}}, {"0.2", 0, {"$end"}}}},
        // Several reductions of one state, in ascending rule order.
        LalrCase{"TwoReductionsInOneState", {"c"}, "goal : A | B c ; A : ; B : ",
                 {{"acc.0", 2, {"$end"}}, {"acc.0", 3, {"c"}}, {"0.1", 0, {"$end"}},
                  {"1.2", 1, {"$end"}}}},
        // S : x B C with C nullable: the goto on B includes the goto on S,
        // so B's reduction sees FIRST(C) and everything after S.
        LalrCase{"NullableTail", {"b", "c", "d", "e", "x"}, "goal : S d | S e ; S : x B C ; B : b ; C : | c",
                 {{"3.1", 3, {"c", "d", "e"}},
                  {"2.2", 4, {"d", "e"}},
                  {"5.1", 5, {"d", "e"}},
                  {"2.3", 2, {"d", "e"}},
                  {"0.2", 0, {"$end"}},
                  {"1.2", 1, {"$end"}}}},
        // A token before a nullable nonterminal stops the walk back.
        LalrCase{"TokenStopsWalk", {"b", "d", "x"}, "goal : S d ; S : B x C ; B : b ; C : ",
                 {{"2.1", 2, {"x"}}, {"1.2", 3, {"d"}}, {"1.3", 1, {"d"}}, {"0.2", 0, {"$end"}}}},
        // Mutual recursion through two states: the gotos on B (after x) and
        // on A (after z) include each other and share one follow set.
        LalrCase{"IncludesCycle", {"s", "t", "u", "w", "x", "y", "z"},
                 "goal : A t | u B s ; A : x B | y ; B : z A | w",
                 {{"3.1", 3, {"s", "t"}},
                  {"5.1", 5, {"s", "t"}},
                  {"2.2", 2, {"s", "t"}},
                  {"4.2", 4, {"s", "t"}},
                  {"0.2", 0, {"$end"}},
                  {"1.3", 1, {"$end"}}}},
        // Reads through a chain of nullable nonterminals.
        LalrCase{"ReadsChain", {"a", "b", "c"}, "goal : A B C c ; A : a ; B : | b ; C : | a",
                 {{"1.1", 1, {"a", "b", "c"}},
                  {"0.1", 2, {"a", "c"}},
                  {"3.1", 3, {"a", "c"}},
                  {"0.2", 4, {"c"}},
                  {"5.1", 5, {"c"}},
                  {"0.4", 0, {"$end"}}}}),
    [](const ::testing::TestParamInfo<LalrCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ limits

Grammar fresh(std::vector<std::string> tokens) {
    Grammar g;
    g.names = {"$end", "error"};
    for (auto &t : tokens) g.names.push_back(t);
    g.ntokens = static_cast<int>(g.names.size());
    g.names.push_back("$accept");
    g.names.push_back("goal");
    return g;
}

int add_symbol(Grammar &g, const std::string &name) {
    g.names.push_back(name);
    return g.nsyms() - 1;
}

void add_rule(Grammar &g, int lhs, std::vector<int> rhs) {
    g.lhs.push_back(lhs);
    g.rhs.push_back(std::move(rhs));
}

void finish(Grammar &g) {
    g.token_prec.assign(g.ntokens, 0);
    g.token_assoc.assign(g.ntokens, ASSOC_NONE);
}

// goal : t_I N_I for the seven non-empty subsets I of {F1, F2, F3};
// N_I : F_i for i in I; F_i : x^length.  The x-chain after t_I has one state
// per prefix for each subset, so there are 28 + 7 * length states while the
// grammar has only about 3 * length items.  `extra` adds goal : q (one more
// state).
Grammar subset_grammar(int length, bool extra) {
    Grammar g = fresh({"x", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "q"});
    int x = g.symbol("x");
    int goal = g.start() + 1;
    int F[3];
    for (int i = 0; i < 3; i++) F[i] = add_symbol(g, "F" + std::to_string(i + 1));
    for (int set = 1; set <= 7; set++) {
        int n = add_symbol(g, "N" + std::to_string(set));
        add_rule(g, goal, {g.symbol("t" + std::to_string(set)), n});
        for (int i = 0; i < 3; i++)
            if (set & (1 << i)) add_rule(g, n, {F[i]});
    }
    for (int i = 0; i < 3; i++) add_rule(g, F[i], std::vector<int>(length, x));
    if (extra) add_rule(g, goal, {g.symbol("q")});
    finish(g);
    return g;
}

// goal : B_n | y B_n | w B_n ; B_k : B_(k-1) ; B_1 : x — every B_k has a
// goto from state 0 and from the states after y and w: 3n + 1 gotos in about
// 2n items.  `extra` adds goal : z C ; C : x, one more goto.  The includes
// relation is one chain per source state, n deep, so the traversal goes
// that deep.
Grammar chain_grammar(int n, bool extra) {
    Grammar g = fresh({"x", "y", "w", "z"});
    int goal = g.start() + 1;
    std::vector<int> B(n + 1);
    for (int k = 1; k <= n; k++) B[k] = add_symbol(g, "B" + std::to_string(k));
    add_rule(g, goal, {B[n]});
    add_rule(g, goal, {g.symbol("y"), B[n]});
    add_rule(g, goal, {g.symbol("w"), B[n]});
    for (int k = 2; k <= n; k++) add_rule(g, B[k], {B[k - 1]});
    add_rule(g, B[1], {g.symbol("x")});
    if (extra) {
        int c = add_symbol(g, "C");
        add_rule(g, goal, {g.symbol("z"), c});
        add_rule(g, c, {g.symbol("x")});
    }
    finish(g);
    return g;
}

// goal : (x N)^n ; N : (empty), m times — each of the n states before an N
// reduces all m empty rules and the last state reduces goal: n * m + 1
// reductions, with only n gotos.  `extra` adds goal : y.
Grammar reduction_grammar(int n, int m, bool extra) {
    Grammar g = fresh({"x", "y"});
    int goal = g.start() + 1;
    int x = g.symbol("x");
    int nt = add_symbol(g, "N");
    std::vector<int> body;
    for (int i = 0; i < n; i++) body.insert(body.end(), {x, nt});
    add_rule(g, goal, body);
    for (int j = 0; j < m; j++) add_rule(g, nt, {});
    if (extra) add_rule(g, goal, {g.symbol("y")});
    finish(g);
    return g;
}

struct Counts {
    int status = -1;  // of the diagnostic that ended the run, 0 for none
    std::string err;
    int states = -1, gotos = -1, reductions = -1;
    double seconds = 0;
};

std::string counts_of(const Grammar &g, rlim_t stack_limit) {
    ::Grammar packed = automaton_test::install(g);
    ::Automaton a = lr0(packed);
    if (stack_limit != 0) {
        struct rlimit lim;
        getrlimit(RLIMIT_STACK, &lim);
        lim.rlim_cur = stack_limit;
        setrlimit(RLIMIT_STACK, &lim);
    }
    ::Lookaheads la = lalr(packed, a);
    return std::to_string(a.nstates) + " " + std::to_string(la.goto_map[packed.nsyms]) + " " +
           std::to_string(la.lookaheads[a.nstates]);
}

// `stack_limit` (bytes, 0: unchanged) lowers the stack limit before lalr; the
// run then goes to a child, so that the limit stays there.
Counts count(const Grammar &g, rlim_t stack_limit = 0) {
    Counts c;
    std::string out;
    auto start = std::chrono::steady_clock::now();
    if (stack_limit != 0) {
        automaton_test::ChildResult child =
            automaton_test::in_child([&] { return counts_of(g, stack_limit); });
        c.status = child.status;
        c.err = child.err;
        out = child.out;
    } else {
        automaton_test::Captured run = automaton_test::capture([&] { out = counts_of(g, 0); });
        c.status = run.status;
        c.err = run.err;
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.status == 0) sscanf(out.c_str(), "%d %d %d", &c.states, &c.gotos, &c.reductions);
    return c;
}

TEST(AutomatonLimits, GeneratedGrammarsHaveThePlannedCounts) {
    // Small instances confirm the counting of the generators.
    EXPECT_EQ(count(subset_grammar(3, false)).states, 28 + 7 * 3);
    EXPECT_EQ(count(subset_grammar(3, true)).states, 28 + 7 * 3 + 1);
    EXPECT_EQ(count(chain_grammar(5, false)).gotos, 3 * 5 + 1);
    EXPECT_EQ(count(chain_grammar(5, true)).gotos, 3 * 5 + 2);
    EXPECT_EQ(count(reduction_grammar(4, 3, false)).reductions, 4 * 3 + 1);
    EXPECT_EQ(count(reduction_grammar(4, 3, true)).reductions, 4 * 3 + 2);
}

TEST(AutomatonLimits, States) {
    // 28 + 7 * 4677 = 32767.
    Counts at = count(subset_grammar(4677, false));
    ASSERT_EQ(at.status, 0) << at.err;
    EXPECT_EQ(at.states, 32767);
    Counts over = count(subset_grammar(4677, true));
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "tarn: f - too many states\n");
}

TEST(AutomatonLimits, GotosAndDeepTraversal) {
    // 3 * 10922 + 1 = 32767; the includes chains are 10922 deep.  The
    // traversal runs with a 256 KiB stack, less than a recursion this deep
    // would need.
    Counts at = count(chain_grammar(10922, false), 256 * 1024);
    ASSERT_EQ(at.status, 0) << at.err;
    EXPECT_EQ(at.gotos, 32767);
    EXPECT_LT(at.seconds, 20.0);
    Counts over = count(chain_grammar(10922, true));
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "tarn: f - too many gotos\n");
}

TEST(AutomatonLimits, Reductions) {
    // 258 * 127 + 1 = 32767.
    Counts at = count(reduction_grammar(258, 127, false));
    ASSERT_EQ(at.status, 0) << at.err;
    EXPECT_EQ(at.reductions, 32767);
    Counts over = count(reduction_grammar(258, 127, true));
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "tarn: f - too many reductions\n");
}

}  // namespace
