// Item closure: the items of an LR(0) state from its kernel.  lr0 makes one
// Closure per automaton and reads the rules it adds (ruleset) right after
// each call to rules(); the tests read the items of closure(), itemset ..
// itemsetend.  first_derives is built once from the grammar and the
// derivations lr0 found (Automaton::derives).
#ifndef TARN_CLOSURE_H
#define TARN_CLOSURE_H

#include <vector>

#include "grammar.h"

struct Closure {
    // derives[A] lists the rules of nonterminal A, ended by -1.
    Closure(const Grammar &g, const std::vector<const short *> &derives);

    // Computes the closure of the n items of `nucleus` (ascending) into
    // itemset .. itemsetend, ascending.
    void closure(const short *nucleus, int n);
    // Only the rules whose first items the closure adds, into ruleset.
    void rules(const short *nucleus, int n);

    const Grammar &g;
    // The closure of the last call.
    std::vector<short> itemset;
    short *itemsetend = nullptr;
    std::vector<unsigned> ruleset;
    // Row per nonterminal: the rules whose left side it derives leftmost.
    std::vector<unsigned> first_derives;
};

#endif
