// The parse actions: one action list per state with conflicts resolved by
// precedence and the default rules, the default reductions, the rules never
// reduced and the conflict counts.  mkpar makes them from the grammar, the
// automaton and the lookaheads; verbose, output, explain and graph take them
// by const reference.
#ifndef TARN_MKPAR_H
#define TARN_MKPAR_H

#include <vector>

#include "grammar.h"
#include "lalr.h"
#include "lr0.h"

// One shift or reduction.  Its precedence and associativity are those of its
// token (a shift) or its rule (a reduction), looked up where conflicts are
// resolved: a large grammar has close to a million actions, and a record of
// 6 bytes keeps their lists small.
struct action {
    short symbol;
    short number;
    char action_code;
    char suppressed;
};

// The precedence and associativity an action's conflicts are resolved by.
int prec_of(const Grammar &g, const action *a);
int assoc_of(const Grammar &g, const action *a);

struct Actions {
    // The action list of state s is records[first[s]] .. records[first[s+1]-1]:
    // by token, and for one token the shift first, then the reductions by rule.
    // A state that shifts no token and reduces by one rule only (on some
    // token other than `error`) has that rule as its default reduction and
    // nothing else to say: its list is left empty (only_default).  In the
    // largest grammars such states are a third of the records.
    std::vector<action> records;
    std::vector<int> first;  // nstates + 1 entries
    int nstates() const { return static_cast<int>(first.size()) - 1; }
    const action *begin(int s) const { return records.data() + first[s]; }
    const action *end(int s) const { return records.data() + first[s + 1]; }
    bool empty(int s) const { return first[s] == first[s + 1]; }
    // A default reduction always has records of its own but in such a state.
    bool only_default(int s) const { return empty(s) && defred[s] != 0; }
    short final_state = 0;
    // Conflicts per state, and their totals.
    std::vector<short> SRconflicts;
    std::vector<short> RRconflicts;
    int SRtotal = 0;
    int RRtotal = 0;
    std::vector<short> rules_used;  // by rule: reduced in some state
    short nunused = 0;
    std::vector<short> defred;  // by state: the default reduction, 0 for none
    // By state: 1 when its default reduction is taken only after the
    // lookahead is read and neither shifts nor reduces by another rule
    // (%define lr.default-reduction most, in a state that has other actions);
    // 0 when it is taken without reading the lookahead.
    std::vector<char> default_reads;
    // By state: the symbol that enters it, as the automaton has it.  The
    // table packer reads it for the destructor runtime, so that nothing after
    // the action lists needs the automaton.
    std::vector<short> accessing_symbol;
};

// Also prints the never-reduced and conflict summary lines.
Actions make_parser(const Grammar &g, const Automaton &a, const Lookaheads &la);

// The empty rules that a state's list reduces, precedence's removals left
// out, each once in rule order: the report lists them with the state's
// items, and so does the picture of tarn-explain.  `out` is replaced.
void empty_reductions(const Grammar &g, const Actions &actions, int state, std::vector<int> &out);
// Whether a state's list shifts `token`: a shift is there and precedence or
// associativity did not remove it.
bool shifts_token(const Actions &actions, int state, int token);
// Ends the run with an error when the grammar's %expect or %expect-rr names
// another number than was counted.
void check_expected_conflicts(const Grammar &g, const Actions &actions);

#endif
