// Conflict resolution seen through the -v report: small grammars, each with
// the exact section of the state where the resolution happens, the end of the
// report and the summary lines on the error stream.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

struct Case {
    const char *name;
    const char *grammar;
    const char *err;
    std::vector<std::pair<int, std::string>> states;  // state number, its exact section
    const char *tail;                                 // the exact end of the report
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

const Case kCases[] = {
    // '+' against rule 1 (equal, left) reduces, '*' against rule 1 (token
    // higher) shifts, '+' against rule 2 (rule higher) reduces.
    {"precedence_both_ways",
     "%token NUM\n%left '+'\n%left '*'\n%%\ne : e '+' e | e '*' e | NUM ;\n", "",
     {{5, "state 5\n"
          "\te : e . '+' e  (1)\n"
          "\te : e '+' e .  (1)\n"
          "\te : e . '*' e  (2)\n"
          "\n"
          "\t'*'  shift 4\n"
          "\t$end  reduce 1\n"
          "\t'+'  reduce 1\n"},
      {6, "state 6\n"
          "\te : e . '+' e  (1)\n"
          "\te : e . '*' e  (2)\n"
          "\te : e '*' e .  (2)\n"
          "\n"
          "\t.  reduce 2\n"}},
     "\n\n\n5 terminals, 2 nonterminals\n4 grammar rules, 7 states\n"},
    {"equal_right_shifts", "%token NUM\n%right '^'\n%%\ne : e '^' e | NUM ;\n", "",
     {{4, "state 4\n"
          "\te : e . '^' e  (1)\n"
          "\te : e '^' e .  (1)\n"
          "\n"
          "\t'^'  shift 3\n"
          "\t$end  reduce 1\n"}},
     "\n\n\n4 terminals, 2 nonterminals\n3 grammar rules, 5 states\n"},
    // The nonassoc row removes the shift and rule 4; rule 5, above '<',
    // then beats the removed shift and acts.  No default: '<' lost actions here.
    {"nonassoc_then_higher_reduction",
     "%token ID\n%nonassoc '<'\n%nonassoc HIGH\n%%\n"
     "s : p '<' | q '<' | ID '<' ID ;\np : ID %prec '<' ;\nq : ID %prec HIGH ;\n",
     "tarn: 1 rule never reduced\n",
     {{1, "state 1\n"
          "\ts : ID . '<' ID  (3)\n"
          "\tp : ID .  (4)\n"
          "\tq : ID .  (5)\n"
          "\n"
          "\t'<'  reduce 5\n"}},
     "\n\n\nRules never reduced:\n\tp : ID  (4)\n"
     "\n\n5 terminals, 4 nonterminals\n6 grammar rules, 9 states\n"},
    // Rule 4 has no level: a counted conflict with the shift.  Rule 5 is above
    // '<' and removes the shift silently, so no conflict line is written
    // although the conflict is counted.
    {"counted_then_silent_win",
     "%token ID\n%left '<'\n%left HIGH\n%%\n"
     "s : p '<' | q '<' | ID '<' ID ;\np : ID ;\nq : ID %prec HIGH ;\n",
     "tarn: 1 rule never reduced\ntarn: 1 shift/reduce conflict.\n",
     {{1, "state 1\n"
          "\ts : ID . '<' ID  (3)\n"
          "\tp : ID .  (4)\n"
          "\tq : ID .  (5)\n"
          "\n"
          "\t.  reduce 5\n"}},
     "\n\n\nRules never reduced:\n\tp : ID  (4)\n"
     "\n\nState 1 contains 1 shift/reduce conflict.\n"
     "\n\n5 terminals, 4 nonterminals\n6 grammar rules, 9 states\n"},
    {"reduce_reduce_lower_rule_wins", "%token A\n%%\ns : x | y ;\nx : A ;\ny : A ;\n",
     "tarn: 1 rule never reduced\ntarn: 1 reduce/reduce conflict.\n",
     {{1, "1: reduce/reduce conflict (reduce 3, reduce 4) on $end\n"
          "state 1\n"
          "\tx : A .  (3)\n"
          "\ty : A .  (4)\n"
          "\n"
          "\t.  reduce 3\n"}},
     "\n\n\nRules never reduced:\n\ty : A  (4)\n"
     "\n\nState 1 contains 1 reduce/reduce conflict.\n"
     "\n\n3 terminals, 4 nonterminals\n5 grammar rules, 5 states\n"},
    {"three_reductions_two_conflicts",
     "%token A\n%%\ns : x | y | z ;\nx : A ;\ny : A ;\nz : A ;\n",
     "tarn: 2 rules never reduced\ntarn: 2 reduce/reduce conflicts.\n",
     {{1, "1: reduce/reduce conflict (reduce 4, reduce 5) on $end\n"
          "1: reduce/reduce conflict (reduce 4, reduce 6) on $end\n"
          "state 1\n"
          "\tx : A .  (4)\n"
          "\ty : A .  (5)\n"
          "\tz : A .  (6)\n"
          "\n"
          "\t.  reduce 4\n"}},
     "\n\n\nRules never reduced:\n\ty : A  (5)\n\tz : A  (6)\n"
     "\n\nState 1 contains 2 reduce/reduce conflicts.\n"
     "\n\n3 terminals, 5 nonterminals\n7 grammar rules, 6 states\n"},
    // Both reductions lose to the shift: conflict and shift lines, but neither
    // a reduce line nor the error line.
    {"shift_beats_two_reductions",
     "%token A B\n%%\ns : x B | y B | A B B ;\nx : A ;\ny : A ;\n",
     "tarn: 2 rules never reduced\ntarn: 2 shift/reduce conflicts.\n",
     {{1, "1: shift/reduce conflict (shift 5, reduce 4) on B\n"
          "1: shift/reduce conflict (shift 5, reduce 5) on B\n"
          "state 1\n"
          "\ts : A . B B  (3)\n"
          "\tx : A .  (4)\n"
          "\ty : A .  (5)\n"
          "\n"
          "\tB  shift 5\n"}},
     "\n\n\nRules never reduced:\n\tx : A  (4)\n\ty : A  (5)\n"
     "\n\nState 1 contains 2 shift/reduce conflicts.\n"
     "\n\n4 terminals, 4 nonterminals\n6 grammar rules, 9 states\n"},
    {"both_kinds_in_one_state",
     "%token A B\n%%\ns : x B | y B | x | y | A B ;\nx : A ;\ny : A ;\n",
     "tarn: 1 rule never reduced\ntarn: 2 shift/reduce conflicts, 1 reduce/reduce conflict.\n",
     {{1, "1: reduce/reduce conflict (reduce 6, reduce 7) on $end\n"
          "1: shift/reduce conflict (shift 5, reduce 6) on B\n"
          "1: shift/reduce conflict (shift 5, reduce 7) on B\n"
          "state 1\n"
          "\ts : A . B  (5)\n"
          "\tx : A .  (6)\n"
          "\ty : A .  (7)\n"
          "\n"
          "\tB  shift 5\n"
          "\t$end  reduce 6\n"}},
     "\n\n\nRules never reduced:\n\ty : A  (7)\n"
     "\n\nState 1 contains 2 shift/reduce conflicts, 1 reduce/reduce conflict.\n"
     "\n\n4 terminals, 4 nonterminals\n8 grammar rules, 8 states\n"},
    // Two reductions on $end in the final state: counted as shift/reduce
    // against the accept action, not as reduce/reduce.
    {"final_state_end_marker", "%token A\n%%\ns : s x | s y | A ;\nx : ;\ny : ;\n",
     "tarn: 1 rule never reduced\ntarn: 1 shift/reduce conflict.\n",
     {{2, "2: shift/reduce conflict (accept, reduce 5) on $end\n"
          "state 2\n"
          "\t$accept : s . $end  (0)\n"
          "\ts : s . x  (1)\n"
          "\ts : s . y  (2)\n"
          "\tx : .  (4)\n"
          "\ty : .  (5)\n"
          "\n"
          "\t$end  accept\n"
          "\t.  reduce 4\n"
          "\n"
          "\tx  goto 3\n"
          "\ty  goto 4\n"}},
     "\n\n\nRules never reduced:\n\ty :  (5)\n"
     "\n\nState 2 contains 1 shift/reduce conflict.\n"
     "\n\n3 terminals, 4 nonterminals\n6 grammar rules, 5 states\n"},
    // An empty rule reduced on several tokens is listed once.
    {"empty_rule_on_two_tokens", "%token A B\n%%\ns : e A | e B ;\ne : ;\n", "",
     {{0, "state 0\n"
          "\t$accept : . s $end  (0)\n"
          "\te : .  (3)\n"
          "\n"
          "\t.  reduce 3\n"
          "\n"
          "\ts  goto 1\n"
          "\te  goto 2\n"}},
     "\n\n\n4 terminals, 3 nonterminals\n4 grammar rules, 5 states\n"},
    // A final state without actions shows only the accept line.
    {"final_state_accept_only", "%token A\n%%\ns : A ;\n", "",
     {{2, "state 2\n"
          "\t$accept : s . $end  (0)\n"
          "\n"
          "\t$end  accept\n"}},
     "\n\n\n3 terminals, 2 nonterminals\n2 grammar rules, 3 states\n"},
    // A reduction only on `error` is never a default.
    {"reduction_on_error_only", "%token A\n%%\ns : A e error ;\ne : ;\n", "",
     {{1, "state 1\n"
          "\ts : A . e error  (1)\n"
          "\te : .  (2)\n"
          "\n"
          "\terror  reduce 2\n"
          "\n"
          "\te  goto 3\n"}},
     "\n\n\n3 terminals, 3 nonterminals\n3 grammar rules, 5 states\n"},
};

// The section of state n: its conflict lines, heading, kernel and actions,
// each line with its newline.  Sections are separated by two blank lines.
std::string state_section(const std::string &report, int n) {
    size_t start = report.find("\f\n");
    if (start == std::string::npos) return "<no form feed line>";
    start += 2;
    const std::string heading = "state " + std::to_string(n) + "\n";
    while (start < report.size()) {
        size_t end = report.find("\n\n\n", start);
        std::string chunk = report.substr(start, end == std::string::npos ? std::string::npos
                                                                           : end + 1 - start);
        if (chunk.rfind(heading, 0) == 0 || chunk.find("\n" + heading) != std::string::npos)
            return chunk;
        if (end == std::string::npos) break;
        start = end + 3;
    }
    return "<no section for " + heading + ">";
}

bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ConflictReport : public ::testing::TestWithParam<Case> {};

TEST_P(ConflictReport, ShowsTheResolution) {
    const Case &c = GetParam();
    TempDir dir;
    RunResult r = run_tarn(dir, c.grammar, {"-v", "gram.y"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    ASSERT_TRUE(r.has("y.output"));
    std::string report = r.file("y.output");
    for (const auto &s : c.states) EXPECT_EQ(state_section(report, s.first), s.second);
    EXPECT_TRUE(ends_with(report, c.tail)) << report;
}

INSTANTIATE_TEST_SUITE_P(Rows, ConflictReport, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

// Without -v no report is written, conflicts or not; the summary still is.
TEST(VerboseReport, NotWrittenWithoutOption) {
    TempDir dir;
    RunResult r = run_tarn(dir, "%token NUM PLUS\n%%\nexpr : expr PLUS expr | NUM ;\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tarn: 1 shift/reduce conflict.\n");
    EXPECT_FALSE(r.has("y.output"));
}

}  // namespace
