// The LALR(1) lookaheads: the goto tables and the lookahead set of every
// reduction of every state.  lalr makes them from the grammar and the LR(0)
// automaton; mkpar, verbose, the table packer (the gotos), explain and graph
// take them by const reference.
#ifndef TARN_LALR_H
#define TARN_LALR_H

#include <vector>

#include "grammar.h"
#include "lr0.h"

struct Lookaheads {
    // Words in one token set.
    int tokensetsize = 0;
    // The reductions of state s are LAruleno[lookaheads[s]] .. LAruleno[
    // lookaheads[s+1]-1]; reduction i's lookahead set is row i of LA, of
    // tokensetsize words.
    std::vector<short> lookaheads;  // nstates + 1 entries
    std::vector<short> LAruleno;
    std::vector<unsigned> LA;
    // goto_map has nsyms + 1 entries and is indexed by symbol number; only
    // the nonterminal entries and goto_map[nsyms] (== the number of gotos)
    // are used.  The gotos of nonterminal A are goto_map[A] ..
    // goto_map[A+1]-1, by ascending from_state.
    std::vector<short> goto_map;
    std::vector<short> from_state;
    std::vector<short> to_state;
};

Lookaheads lalr(const Grammar &g, const Automaton &a);

#endif
