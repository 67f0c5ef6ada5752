// Parse actions on a hand-built automaton: one state under test, whose
// shifts, reductions and lookaheads come from a table of cases, checked
// against the resolved action list, the conflict counts, the default
// reduction and the summary lines on the error stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mkpar.h"
#include "reader.h"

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
    {"error_and_end_default", {}, {N, N, N, N}, {{3, 0, ASSOC_NONE, {0, 1}}}, false,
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

// Owns the hand-built tables for one case.
struct Automaton {
    std::vector<void *> blocks;
    template <class T> T *make(size_t n) {
        T *p = static_cast<T *>(calloc(n ? n : 1, sizeof(T)));
        blocks.push_back(p);
        return p;
    }
    shifts *make_shifts(int state, const std::vector<int> &targets) {
        size_t size = sizeof(shifts) + targets.size() * sizeof(short);
        shifts *sp = static_cast<shifts *>(calloc(1, size));
        blocks.push_back(sp);
        sp->number = static_cast<short>(state);
        sp->nshifts = static_cast<short>(targets.size());
        for (size_t i = 0; i < targets.size(); i++) sp->shift[i] = static_cast<short>(targets[i]);
        return sp;
    }
    ~Automaton() {
        if (parser != nullptr) free_parser();
        for (void *p : blocks) free(p);
    }

    explicit Automaton(const Case &c) {
        myname = "tarn";
        ntokens = kTokens;
        start_symbol = kTokens;
        nsyms = kGoal + 1;
        nvars = 2;
        nstates = kStates;
        tokensetsize = 1;
        int maxrule = 2;
        for (const auto &r : c.reds) maxrule = std::max(maxrule, r.rule);
        nrules = maxrule + 1;
        ritem = make<short>(4);
        ritem[0] = -1;
        ritem[1] = kGoal;
        ritem[2] = 0;
        ritem[3] = -2;
        rprec = make<short>(nrules);
        rassoc = make<char>(nrules);
        symbol_prec = make<short>(nsyms);
        symbol_assoc = make<char>(nsyms);
        for (int t = 2; t < kTokens; t++) {
            symbol_prec[t] = static_cast<short>(c.token_prec[t - 2].first);
            symbol_assoc[t] = static_cast<char>(c.token_prec[t - 2].second);
        }
        accessing_symbol = make<short>(nstates);
        int final_target = c.test_is_final ? kTest : 1;
        accessing_symbol[final_target] = kGoal;
        for (int t = 0; t < kTokens; t++) accessing_symbol[10 + t] = static_cast<short>(t);
        shift_table = make<shifts *>(nstates);
        // State 0 also shifts on a, so that the goal is not its only target.
        shift_table[0] = make_shifts(0, {12, final_target});
        if (!c.shift_tokens.empty()) {
            std::vector<int> targets;
            for (int t : c.shift_tokens) targets.push_back(10 + t);
            shift_table[kTest] = make_shifts(kTest, targets);
        }
        lookaheads = make<short>(nstates + 1);
        int n = static_cast<int>(c.reds.size());
        for (int s = kTest + 1; s <= nstates; s++) lookaheads[s] = static_cast<short>(n);
        LAruleno = make<short>(n);
        LA = make<unsigned>(n);
        for (int i = 0; i < n; i++) {
            const Reduce &r = c.reds[i];
            LAruleno[i] = static_cast<short>(r.rule);
            rprec[r.rule] = static_cast<short>(r.prec);
            rassoc[r.rule] = static_cast<char>(r.assoc);
            for (int t : r.tokens) LA[i] |= 1u << t;
        }
        parser = nullptr;
    }
};

std::string describe(const action *p) {
    std::ostringstream out;
    for (; p != nullptr; p = p->next) {
        if (out.tellp() > 0) out << ' ';
        out << p->symbol << ':' << (p->action_code == 1 ? 's' : 'r') << p->number << ':'
            << int(p->suppressed);
    }
    return out.str();
}

class MakeParser : public ::testing::TestWithParam<Case> {};

TEST_P(MakeParser, ResolvesTheStateUnderTest) {
    const Case &c = GetParam();
    Automaton a(c);
    ::testing::internal::CaptureStderr();
    make_parser();
    std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(final_state, c.test_is_final ? kTest : 1);
    EXPECT_EQ(describe(parser[kTest]), c.expect_list);
    EXPECT_EQ(SRconflicts[kTest], c.sr);
    EXPECT_EQ(RRconflicts[kTest], c.rr);
    EXPECT_EQ(SRtotal, c.sr);
    EXPECT_EQ(RRtotal, c.rr);
    EXPECT_EQ(defred[kTest], c.defred);
    EXPECT_EQ(err, c.expect_err);
    // State 0 shifts on a and has nothing else; the other states have no actions.
    EXPECT_EQ(describe(parser[0]), "2:s12:0");
    EXPECT_EQ(defred[0], 0);
    for (int s = 0; s < nstates; s++)
        if (s != 0 && s != kTest) EXPECT_EQ(parser[s], nullptr) << "state " << s;
    // A rule counts as used exactly when one of its reductions is active.
    for (int r = 3; r < nrules; r++) {
        bool active = false;
        for (const action *p = parser[kTest]; p != nullptr; p = p->next)
            if (p->action_code == 2 && p->number == r && p->suppressed == 0) active = true;
        EXPECT_EQ(rules_used[r] != 0, active) << "rule " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MakeParser, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
