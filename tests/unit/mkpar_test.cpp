// Parse actions on a hand-built automaton: one state under test, whose
// shifts, reductions and lookaheads come from a table of cases, checked
// against the resolved action list, the conflict counts, the default
// reduction and the summary lines on the error stream; then the conflicts a
// grammar declares it expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "settings.h"
#include "stderr_capture.h"

namespace {

// Tokens 0 $end, 1 error, 2 a, 3 b, 4 c, 5 d; nonterminals 6 $accept, 7 goal.
// State 0 shifts on goal to the final state; state 2 is the state under test;
// a shift on token t goes to state 10 + t, whose accessing symbol is t.
const int kTokens = 6;
const int kGoal = 7;
const int kStates = 16;
const int kTest = 2;

struct Reduce {
    int rule;
    int prec;
    int assoc;
    std::vector<int> tokens;
};

struct Case {
    const char *name;
    std::vector<int> shift_tokens;
    std::vector<std::pair<int, int>> token_prec;  // (level, assoc) of a, b, c, d
    std::vector<Reduce> reds;                     // ascending rule order
    bool test_is_final;
    // "symbol:s<target>:<suppressed>" or "symbol:r<rule>:<suppressed>", in list order
    const char *expect_list;
    int sr, rr, defred;
    const char *expect_err;
};

const std::pair<int, int> N{0, ASSOC_NONE};
const std::pair<int, int> L1{1, ASSOC_LEFT};
const std::pair<int, int> R1{1, ASSOC_RIGHT};
const std::pair<int, int> X1{1, ASSOC_NONASSOC};
const std::pair<int, int> L2{2, ASSOC_LEFT};

const Case kCases[] = {
    {"no_levels_shift_wins", {2}, {N, N, N, N}, {{3, 0, ASSOC_NONE, {0, 2}}}, false,
     "0:r3:0 2:s12:0 2:r3:1", 1, 0, 0, "tarn: 1 shift/reduce conflict.\n"},
    {"token_without_level", {2}, {N, N, N, N}, {{3, 2, ASSOC_LEFT, {2}}}, false,
     "2:s12:0 2:r3:1", 1, 0, 0, "tarn: 1 rule never reduced\ntarn: 1 shift/reduce conflict.\n"},
    {"rule_higher_reduces", {2}, {L1, N, N, N}, {{3, 2, ASSOC_LEFT, {0, 2}}}, false,
     "0:r3:0 2:s12:2 2:r3:0", 0, 0, 3, ""},
    {"token_higher_shifts", {2}, {L2, N, N, N}, {{3, 1, ASSOC_LEFT, {0, 2}}}, false,
     "0:r3:0 2:s12:0 2:r3:2", 0, 0, 0, ""},
    {"equal_left_reduces", {2}, {L1, N, N, N}, {{3, 1, ASSOC_LEFT, {0, 2}}}, false,
     "0:r3:0 2:s12:2 2:r3:0", 0, 0, 3, ""},
    {"equal_right_shifts", {2}, {R1, N, N, N}, {{3, 1, ASSOC_RIGHT, {0, 2}}}, false,
     "0:r3:0 2:s12:0 2:r3:2", 0, 0, 0, ""},
    // The remaining reduction on $end must not become a default: a would be
    // reduced instead of being an error.
    {"equal_nonassoc_removes_both", {2}, {X1, N, N, N}, {{3, 1, ASSOC_NONASSOC, {0, 2}}}, false,
     "0:r3:0 2:s12:2 2:r3:2", 0, 0, 0, ""},
    {"nonassoc_then_higher_reduction", {2}, {X1, N, N, N},
     {{3, 1, ASSOC_NONASSOC, {2}}, {4, 2, ASSOC_LEFT, {2}}}, false,
     "2:s12:2 2:r3:2 2:r4:0", 0, 0, 0, "tarn: 1 rule never reduced\n"},
    {"nonassoc_then_reduction_without_level", {2}, {X1, N, N, N},
     {{3, 1, ASSOC_NONASSOC, {2}}, {4, 0, ASSOC_NONE, {2}}}, false,
     "2:s12:2 2:r3:2 2:r4:1", 1, 0, 0,
     "tarn: 2 rules never reduced\ntarn: 1 shift/reduce conflict.\n"},
    {"reduce_reduce_lower_rule", {}, {N, N, N, N},
     {{3, 0, ASSOC_NONE, {0, 2}}, {4, 5, ASSOC_LEFT, {2}}}, false, "0:r3:0 2:r3:0 2:r4:1", 0, 1,
     3, "tarn: 1 rule never reduced\ntarn: 1 reduce/reduce conflict.\n"},
    {"three_reductions_two_conflicts", {}, {N, N, N, N},
     {{3, 0, ASSOC_NONE, {2}}, {4, 0, ASSOC_NONE, {2}}, {5, 0, ASSOC_NONE, {2, 3}}}, false,
     "2:r3:0 2:r4:1 2:r5:1 3:r5:0", 0, 2, 0,
     "tarn: 1 rule never reduced\ntarn: 2 reduce/reduce conflicts.\n"},
    {"shift_and_two_reductions", {2}, {N, N, N, N},
     {{3, 0, ASSOC_NONE, {2}}, {4, 0, ASSOC_NONE, {2}}}, false, "2:s12:0 2:r3:1 2:r4:1", 2, 0,
     0, "tarn: 2 rules never reduced\ntarn: 2 shift/reduce conflicts.\n"},
    {"counted_then_higher_wins_silently", {2}, {L1, N, N, N},
     {{3, 0, ASSOC_NONE, {2}}, {4, 2, ASSOC_LEFT, {2}}}, false, "2:s12:2 2:r3:1 2:r4:0", 1, 0,
     4, "tarn: 1 rule never reduced\ntarn: 1 shift/reduce conflict.\n"},
    {"reduction_won_then_reduce_reduce", {2}, {L1, N, N, N},
     {{3, 2, ASSOC_LEFT, {2}}, {4, 3, ASSOC_LEFT, {2}}}, false, "2:s12:2 2:r3:0 2:r4:1", 0, 1, 3,
     "tarn: 1 rule never reduced\ntarn: 1 reduce/reduce conflict.\n"},
    {"final_state_end_marker", {}, {N, N, N, N},
     {{3, 2, ASSOC_LEFT, {0, 2}}, {4, 3, ASSOC_LEFT, {0, 2}}}, true,
     "0:r3:0 0:r4:1 2:r3:0 2:r4:1", 1, 1, 3,
     "tarn: 1 rule never reduced\ntarn: 1 shift/reduce conflict, 1 reduce/reduce conflict.\n"},
    {"only_on_error_no_default", {}, {N, N, N, N}, {{3, 0, ASSOC_NONE, {1}}}, false, "1:r3:0", 0,
     0, 0, ""},
    // A state that shifts no token and reduces by one rule only has that
    // default reduction and no list; the final state keeps its list.
    {"error_and_end_default", {}, {N, N, N, N}, {{3, 0, ASSOC_NONE, {0, 1}}}, false, "", 0, 0, 3,
     ""},
    {"final_state_keeps_its_list", {}, {N, N, N, N}, {{3, 0, ASSOC_NONE, {0, 1}}}, true,
     "0:r3:0 1:r3:0", 0, 0, 3, ""},
    {"two_rules_no_default", {}, {N, N, N, N},
     {{3, 0, ASSOC_NONE, {0}}, {4, 0, ASSOC_NONE, {5}}}, false, "0:r3:0 5:r4:0", 0, 0, 0, ""},
    {"mixed_totals", {2, 3}, {N, N, N, N},
     {{3, 0, ASSOC_NONE, {0, 2, 3}}, {4, 0, ASSOC_NONE, {0, 2}}, {5, 0, ASSOC_NONE, {0}}}, false,
     "0:r3:0 0:r4:1 0:r5:1 2:s12:0 2:r3:1 2:r4:1 3:s13:0 3:r3:1", 3, 2, 0,
     "tarn: 2 rules never reduced\ntarn: 3 shift/reduce conflicts, 2 reduce/reduce conflicts.\n"},
    {"no_reductions_no_list_entries", {2, 4}, {N, N, N, N}, {}, false, "2:s12:0 4:s14:0", 0, 0, 0,
     ""},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// The phase values for one case, built by hand.  The shift records are
// linked into the automaton, which frees them as lr0's own.
struct Fixture {
    Grammar g;
    Automaton a;
    Lookaheads la;

    void add_shifts(int state, const std::vector<int> &targets) {
        size_t size = offsetof(shifts, shift) + (targets.size() + 1) * sizeof(short);
        shifts *sp = static_cast<shifts *>(calloc(1, size));
        sp->number = static_cast<short>(state);
        sp->nshifts = static_cast<short>(targets.size());
        for (size_t i = 0; i < targets.size(); i++) sp->shift[i] = static_cast<short>(targets[i]);
        shifts **at = &a.first_shift;
        while (*at != nullptr) at = &(*at)->next;
        *at = sp;
        a.shift_table[state] = sp;
    }

    explicit Fixture(const Case &c) {
        myname = "tarn";
        g.ntokens = kTokens;
        g.start_symbol = kTokens;
        g.nsyms = kGoal + 1;
        g.nvars = 2;
        g.set_symbol_names({"$end", "error", "a", "b", "c", "d", "$accept", "goal"});
        int maxrule = 2;
        for (const auto &r : c.reds) maxrule = std::max(maxrule, r.rule);
        g.nrules = maxrule + 1;
        g.ritem = {-1, kGoal, 0, -2};
        g.nitems = 4;
        g.rprec.assign(g.nrules, 0);
        g.rassoc.assign(g.nrules, 0);
        g.symbol_prec.assign(g.nsyms, 0);
        g.symbol_assoc.assign(g.nsyms, 0);
        for (int t = 2; t < kTokens; t++) {
            g.symbol_prec[t] = static_cast<short>(c.token_prec[t - 2].first);
            g.symbol_assoc[t] = static_cast<char>(c.token_prec[t - 2].second);
        }

        a.nstates = kStates;
        a.state_table.assign(kStates, nullptr);
        a.reduction_table.assign(kStates, nullptr);
        a.accessing_symbol.assign(kStates, 0);
        int final_target = c.test_is_final ? kTest : 1;
        a.accessing_symbol[final_target] = kGoal;
        for (int t = 0; t < kTokens; t++) a.accessing_symbol[10 + t] = static_cast<short>(t);
        a.shift_table.assign(kStates, nullptr);
        // State 0 also shifts on a, so that the goal is not its only target.
        add_shifts(0, {12, final_target});
        if (!c.shift_tokens.empty()) {
            std::vector<int> targets;
            for (int t : c.shift_tokens) targets.push_back(10 + t);
            add_shifts(kTest, targets);
        }

        la.tokensetsize = 1;
        la.lookaheads.assign(kStates + 1, 0);
        int n = static_cast<int>(c.reds.size());
        for (int s = kTest + 1; s <= kStates; s++) la.lookaheads[s] = static_cast<short>(n);
        la.LAruleno.assign(n, 0);
        la.LA.assign(n, 0);
        for (int i = 0; i < n; i++) {
            const Reduce &r = c.reds[i];
            la.LAruleno[i] = static_cast<short>(r.rule);
            g.rprec[r.rule] = static_cast<short>(r.prec);
            g.rassoc[r.rule] = static_cast<char>(r.assoc);
            for (int t : r.tokens) la.LA[i] |= 1u << t;
        }
    }
};

std::string describe(const Actions &act, int s) {
    std::ostringstream out;
    for (const action *p = act.begin(s); p != act.end(s); ++p) {
        if (out.tellp() > 0) out << ' ';
        out << p->symbol << ':' << (p->action_code == 1 ? 's' : 'r') << p->number << ':'
            << int(p->suppressed);
    }
    return out.str();
}

class MakeParser : public ::testing::TestWithParam<Case> {};

TEST_P(MakeParser, ResolvesTheStateUnderTest) {
    const Case &c = GetParam();
    Fixture f(c);
    Actions act;
    tarn_test::Captured run = tarn_test::capture([&] { act = make_parser(f.g, f.a, f.la); });
    ASSERT_FALSE(run.ended) << run.err;

    EXPECT_EQ(act.final_state, c.test_is_final ? kTest : 1);
    EXPECT_EQ(describe(act, kTest), c.expect_list);
    EXPECT_EQ(act.SRconflicts[kTest], c.sr);
    EXPECT_EQ(act.RRconflicts[kTest], c.rr);
    EXPECT_EQ(act.SRtotal, c.sr);
    EXPECT_EQ(act.RRtotal, c.rr);
    EXPECT_EQ(act.defred[kTest], c.defred);
    EXPECT_EQ(run.err, c.expect_err);
    // State 0 shifts on a and has nothing else; the other states have no actions.
    EXPECT_EQ(describe(act, 0), "2:s12:0");
    EXPECT_EQ(act.defred[0], 0);
    for (int s = 0; s < kStates; s++) {
        if (s != 0 && s != kTest) {
            EXPECT_TRUE(act.empty(s)) << "state " << s;
        }
    }
    // A rule counts as used exactly when one of its reductions is active.
    int unused = 0;
    for (int r = 3; r < f.g.nrules; r++) {
        bool active = false;
        for (const action *p = act.begin(kTest); p != act.end(kTest); ++p)
            if (p->action_code == 2 && p->number == r && p->suppressed == 0) active = true;
        if (act.only_default(kTest) && act.defred[kTest] == r) active = true;
        EXPECT_EQ(act.rules_used[r] != 0, active) << "rule " << r;
        unused += !active;
    }
    EXPECT_EQ(act.nunused, unused);
}

INSTANTIATE_TEST_SUITE_P(Rows, MakeParser, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

const Case &case_named(const std::string &name) {
    for (const Case &c : kCases)
        if (c.name == name) return c;
    throw std::runtime_error("no case " + name);
}

// A kind of conflict that the grammar expects in exactly the number counted
// is left out of the summary line; check_expected_conflicts ends the run,
// after the summary, when a number differs.  "mixed_totals" counts 3
// shift/reduce and 2 reduce/reduce conflicts.
struct Expectation {
    const char *name;
    int expect_sr, expect_rr;
    const char *summary;  // the conflict line make_parser prints
    int status;           // of check_expected_conflicts, 0: it returned
    const char *err;      // what check_expected_conflicts prints
};

void PrintTo(const Expectation &e, std::ostream *os) { *os << e.name; }

class ExpectedConflicts : public ::testing::TestWithParam<Expectation> {};

TEST_P(ExpectedConflicts, SummaryAndCheck) {
    const Expectation &e = GetParam();
    Fixture f(case_named("mixed_totals"));
    f.g.expect_sr = e.expect_sr;
    f.g.expect_rr = e.expect_rr;
    f.g.expect_sr_line = 4;
    f.g.expect_rr_line = 5;
    const char *file = input_file_name;
    input_file_name = "in.y";
    Actions act;
    tarn_test::Captured made = tarn_test::capture([&] { act = make_parser(f.g, f.a, f.la); });
    tarn_test::Captured checked = tarn_test::capture([&] { check_expected_conflicts(f.g, act); });
    input_file_name = file;
    EXPECT_FALSE(made.ended);
    EXPECT_EQ(made.err, std::string("tarn: 2 rules never reduced\n") + e.summary);
    EXPECT_EQ(checked.ended, e.status != 0);
    EXPECT_EQ(checked.status, e.status);
    EXPECT_EQ(checked.err, e.err);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ExpectedConflicts,
    ::testing::Values(
        Expectation{"none_declared", -1, -1,
                    "tarn: 3 shift/reduce conflicts, 2 reduce/reduce conflicts.\n", 0, ""},
        Expectation{"both_match", 3, 2, "", 0, ""},
        Expectation{"shift_reduce_matches", 3, -1, "tarn: 2 reduce/reduce conflicts.\n", 0, ""},
        Expectation{"reduce_reduce_matches", -1, 2, "tarn: 3 shift/reduce conflicts.\n", 0, ""},
        Expectation{"shift_reduce_differs", 1, 2, "tarn: 3 shift/reduce conflicts.\n", 1,
                    "tarn: e - line 4 of \"in.y\", expected 1 shift/reduce conflict, found 3\n"},
        // Zero is a number like any other: the grammar expects none.
        Expectation{"reduce_reduce_differs", 3, 0, "tarn: 2 reduce/reduce conflicts.\n", 1,
                    "tarn: e - line 5 of \"in.y\", expected 0 reduce/reduce conflicts, found 2\n"},
        // The shift/reduce count is checked first.
        Expectation{"both_differ", 0, 0,
                    "tarn: 3 shift/reduce conflicts, 2 reduce/reduce conflicts.\n", 1,
                    "tarn: e - line 4 of \"in.y\", expected 0 shift/reduce conflicts, found 3\n"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
