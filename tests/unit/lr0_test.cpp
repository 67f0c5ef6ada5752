// LR(0) states, derivations and nullability on packed grammars built
// directly, and the automaton as a value that moves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "automaton_support.h"
#include "lr0.h"

namespace {

using automaton_test::Automaton;
using automaton_test::AutomatonRun;
using automaton_test::Grammar;
using automaton_test::install;
using automaton_test::kernel_text;
using automaton_test::parse_grammar;
using automaton_test::plain;
using automaton_test::run_automaton;
using automaton_test::State;

struct ExpectState {
    const char *symbol;
    const char *kernel;              // item names, see item_name
    std::vector<int> shifts;
    std::vector<int> reductions;     // user rule indexes (0-based)
};

struct Lr0Case {
    const char *name;
    std::vector<std::string> tokens;
    const char *rules;
    std::vector<ExpectState> states;
};

class Lr0States : public ::testing::TestWithParam<Lr0Case> {};

TEST_P(Lr0States, MatchHandBuiltAutomaton) {
    const Lr0Case &c = GetParam();
    Grammar g = parse_grammar(c.tokens, c.rules);
    AutomatonRun run = run_automaton(g, false);
    ASSERT_EQ(run.status, 0) << run.err;
    const Automaton &a = run.automaton;
    ASSERT_EQ(a.states.size(), c.states.size());
    for (size_t i = 0; i < c.states.size(); i++) {
        const ExpectState &e = c.states[i];
        const State &s = a.states[i];
        SCOPED_TRACE("state " + std::to_string(i));
        EXPECT_EQ(g.names[s.symbol], e.symbol);
        EXPECT_EQ(kernel_text(g, s), e.kernel);
        EXPECT_EQ(s.shifts, e.shifts);
        std::vector<int> rules;
        for (int r : e.reductions) rules.push_back(Grammar::rule(r));
        EXPECT_EQ(s.rules, rules);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, Lr0States,
    ::testing::Values(
        // The smallest grammar: the state on goal has no transition on $end.
        Lr0Case{"Smallest", {"a"}, "goal : a",
                {{"$end", "acc.0", {1, 2}, {}}, {"a", "0.1", {}, {0}}, {"goal", "acc.1", {}, {}}}},
        Lr0Case{"Sum",
                {"NUM", "PLUS"},
                "expr : expr PLUS expr | NUM",
                {{"$end", "acc.0", {1, 2}, {}},
                 {"NUM", "1.1", {}, {1}},
                 {"expr", "acc.1 0.1", {3}, {}},
                 {"PLUS", "0.2", {1, 4}, {}},
                 {"expr", "0.1 0.3", {3}, {0}}}},
        // b is met first in the closure, but a has the lower number and so
        // gets the lower state number.
        Lr0Case{"SuccessorsInSymbolOrder", {"a", "b"}, "goal : b | a",
                {{"$end", "acc.0", {1, 2, 3}, {}},
                 {"a", "1.1", {}, {1}},
                 {"b", "0.1", {}, {0}},
                 {"goal", "acc.1", {}, {}}}},
        // Empty rules reduce and never shift; several completed rules come in
        // ascending order; a state with only completed items has no shifts.
        Lr0Case{"EmptyRules", {}, "goal : A B | A ; A : ; B : ",
                {{"$end", "acc.0", {1, 2}, {2}},
                 {"goal", "acc.1", {}, {}},
                 {"A", "0.1 1.1", {3}, {1, 3}},
                 {"B", "0.2", {}, {0}}}},
        // A left-recursive nonterminal: its rules are added to a closure once.
        Lr0Case{"LeftRecursion", {"x"}, "goal : goal x | x",
                {{"$end", "acc.0", {1, 2}, {}},
                 {"x", "1.1", {}, {1}},
                 {"goal", "acc.1 0.1", {3}, {}},
                 {"x", "0.2", {}, {0}}}},
        // States 1 and 2 add the same rules, those of list.  State 2 goes on
        // x to the state that state 1 made, but a kernel item of its own also
        // shifts list, so its state on list is another.  In state 1 the
        // completed kernel item and the added empty rule reduce in item order.
        Lr0Case{"SharedAddedRules", {"x", "y", "l", "r"},
                "goal : l list r | y list | y ; list : list x | x | ",
                {{"$end", "acc.0", {1, 2, 3}, {}},
                 {"y", "1.1 2.1", {4, 5}, {2, 5}},
                 {"l", "0.1", {4, 6}, {5}},
                 {"goal", "acc.1", {}, {}},
                 {"x", "4.1", {}, {4}},
                 {"list", "1.2 3.1", {7}, {1}},
                 {"list", "0.2 3.1", {7, 8}, {}},
                 {"x", "3.2", {}, {3}},
                 {"r", "0.3", {}, {0}}}}),
    [](const ::testing::TestParamInfo<Lr0Case> &info) { return std::string(info.param.name); });

int target(const Automaton &a, const Grammar &g, int state, const std::string &symbol) {
    int s = g.symbol(symbol);
    for (int t : a.states.at(state).shifts)
        if (a.states.at(t).symbol == s) return t;
    return -1;
}

// Kernels that share their first item land in one lookup bucket and must
// still be told apart by length and by content; a kernel met again from
// another state must find the state already made.
TEST(Lr0Lookup, KernelsWithTheSameFirstItem) {
    Grammar g = parse_grammar({"c", "d", "e", "f", "x", "y", "z"},
                              "goal : c R | d W | e W | f U ; R : x ; W : R | T ; T : x z ;"
                              " U : R | V ; V : x y");
    AutomatonRun run = run_automaton(g, false);
    ASSERT_EQ(run.status, 0) << run.err;
    const Automaton &a = run.automaton;

    int on_c = target(a, g, target(a, g, 0, "c"), "x");
    int on_d = target(a, g, target(a, g, 0, "d"), "x");
    int on_e = target(a, g, target(a, g, 0, "e"), "x");
    int on_f = target(a, g, target(a, g, 0, "f"), "x");
    ASSERT_GE(on_c, 0);
    ASSERT_GE(on_d, 0);
    ASSERT_GE(on_f, 0);
    EXPECT_EQ(kernel_text(g, a.states[on_c]), "4.1");
    EXPECT_EQ(kernel_text(g, a.states[on_d]), "4.1 7.1");
    EXPECT_EQ(kernel_text(g, a.states[on_f]), "4.1 10.1");
    EXPECT_EQ(on_d, on_e);
    EXPECT_NE(on_c, on_d);
    EXPECT_NE(on_d, on_f);
    EXPECT_NE(on_c, on_f);
    // Each kernel occurs exactly once among all states.
    for (size_t i = 0; i < a.states.size(); i++)
        for (size_t j = i + 1; j < a.states.size(); j++) EXPECT_NE(a.states[i].kernel, a.states[j].kernel);
}

struct NullableCase {
    const char *name;
    const char *rules;
    std::vector<std::string> nullable;  // the nullable nonterminals
};

class Nullable : public ::testing::TestWithParam<NullableCase> {};

TEST_P(Nullable, FixedPoint) {
    const NullableCase &c = GetParam();
    Grammar g = parse_grammar({"a", "b"}, c.rules);
    AutomatonRun run = run_automaton(g, false);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> expect(g.nsyms(), 0);
    for (const std::string &n : c.nullable) expect[g.symbol(n)] = 1;
    EXPECT_EQ(run.automaton.nullable, expect);
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, Nullable,
    ::testing::Values(
        NullableCase{"OnlyEmptyRule", "goal : A a ; A : ", {"A"}},
        // Defined after its use: settles in a later pass.
        NullableCase{"LaterDefinitions", "goal : A ; A : X Y ; X : ; Y : ", {"goal", "A", "X", "Y"}},
        // One more link of the chain per pass, in reverse rule order.
        NullableCase{"ReverseChain", "goal : A ; A : B ; B : C ; C : ", {"goal", "A", "B", "C"}},
        NullableCase{"TokenBlocks", "goal : A a B ; A : ; B : ", {"A", "B"}},
        NullableCase{"PartlyNullable", "goal : A B ; A : ; B : b | A", {"goal", "A", "B"}},
        NullableCase{"SelfDependent", "goal : A ; A : A B | b ; B : ", {"B"}},
        NullableCase{"EmptyAlternative", "goal : goal a | ", {"goal"}},
        NullableCase{"Unproductive", "goal : a | Q ; Q : Q b", {}}),
    [](const ::testing::TestParamInfo<NullableCase> &info) { return std::string(info.param.name); });

// derives[A] lists A's rules in ascending order, ended by -1, however the
// grammar scatters them; the list of $accept is the accept rule alone.
TEST(Derives, RulesOfEachNonterminalInOrder) {
    const char *const grammars[] = {
        "goal : A | B ; A : a ; B : b ; A : B ; goal : b A",
        // A nonterminal used but without rules has an empty list.
        "goal : A B ; A : a ; A : ; A : A a",
        "goal : goal a | b | "};
    for (const char *rules : grammars) {
        SCOPED_TRACE(rules);
        Grammar g = parse_grammar({"a", "b"}, rules);
        ::Grammar packed = install(g);
        ::Automaton a;
        set_derives(packed, a);
        ASSERT_EQ(static_cast<int>(a.derives.size()), packed.nsyms);
        for (int x = packed.start_symbol; x < packed.nsyms; x++) {
            std::vector<int> want;
            for (int r = 0; r < packed.nrules; r++)
                if (packed.rlhs[r] == x) want.push_back(r);
            want.push_back(-1);
            std::vector<int> got;
            const short *sp = a.derives[x];
            ASSERT_NE(sp, nullptr) << g.names[x];
            for (; *sp >= 0; sp++) got.push_back(*sp);
            got.push_back(*sp);
            EXPECT_EQ(got, want) << g.names[x];
        }
        const short *accept = a.derives[packed.start_symbol];
        EXPECT_EQ(accept[0], 2);
        EXPECT_EQ(accept[1], -1);
    }
}

void expect_same_states(const automaton_test::Automaton &got,
                        const automaton_test::Automaton &want) {
    ASSERT_EQ(got.states.size(), want.states.size());
    for (size_t s = 0; s < got.states.size(); s++) {
        EXPECT_EQ(got.states[s].symbol, want.states[s].symbol) << "state " << s;
        EXPECT_EQ(got.states[s].kernel, want.states[s].kernel) << "state " << s;
        EXPECT_EQ(got.states[s].shifts, want.states[s].shifts) << "state " << s;
        EXPECT_EQ(got.states[s].rules, want.states[s].rules) << "state " << s;
    }
    EXPECT_EQ(got.nullable, want.nullable);
}

// An automaton owns its records: moved, the states go with it and the source
// is left empty; assigned over, the old records go (the leak checker sees it
// otherwise) and the new ones read as before.
TEST(AutomatonValue, MovesItsRecords) {
    Grammar g1 = parse_grammar({"NUM", "PLUS"}, "expr : expr PLUS expr | NUM");
    Grammar g2 = parse_grammar({"a", "b"}, "goal : A b ; A : a A | ");
    ::Grammar p1 = install(g1);
    ::Grammar p2 = install(g2);
    const automaton_test::Automaton want1 = plain(p1, lr0(p1), nullptr);
    const automaton_test::Automaton want2 = plain(p2, lr0(p2), nullptr);
    ASSERT_NE(want1.states.size(), want2.states.size());

    ::Automaton a = lr0(p1);
    ::Automaton b(std::move(a));
    EXPECT_EQ(a.first_state, nullptr);
    EXPECT_EQ(a.first_shift, nullptr);
    EXPECT_EQ(a.first_reduction, nullptr);
    EXPECT_EQ(a.nstates, 0);
    expect_same_states(plain(p1, b, nullptr), want1);

    b = lr0(p2);
    expect_same_states(plain(p2, b, nullptr), want2);
    // And back, over a value that was itself moved from.
    a = std::move(b);
    expect_same_states(plain(p2, a, nullptr), want2);
    EXPECT_EQ(b.first_state, nullptr);
}

}  // namespace
