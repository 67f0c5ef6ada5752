// The grammar facts the conflict explainer stands on: the rule of every item,
// the length of every rule, FIRST of every nonterminal, the shortest string
// of tokens and the lowest empty derivation each nonterminal has, and the
// nonterminals that occur in a derivation of some input.  Computed once per
// explain_conflicts call from the grammar and the automaton's derivations
// and nullability; the state-item graph (explain_graph.h) extends them, and
// every other part of the explainer reads them through it.
#ifndef TARN_EXPLAIN_FACTS_H
#define TARN_EXPLAIN_FACTS_H

#include <chrono>
#include <cstdint>
#include <vector>

#include "grammar.h"
#include "lr0.h"

namespace explain {

// What every part of the explainer shares: the clock of its time limits, the
// "no state-item" mark and the length no yield reaches.
using Clock = std::chrono::steady_clock;
constexpr int32_t NONE = -1;
constexpr int INF = 1 << 29;

struct GrammarFacts {
    GrammarFacts(const Grammar &grammar, const Automaton &automaton);
    GrammarFacts(const GrammarFacts &) = delete;
    GrammarFacts &operator=(const GrammarFacts &) = delete;

    const Grammar &g;
    const Automaton &a;

    std::vector<int> item_rule;       // by item: its rule
    std::vector<int> rule_length;     // by rule: symbols on the right side
    int tset = 0;                     // words of a token set
    std::vector<uint32_t> first_set;  // FIRST of each nonterminal, tset words each

    // Shortest terminal yield of each nonterminal (length and the rule that
    // gives it) and the lowest derivation of the empty string.
    std::vector<int> yield_length, yield_rule;
    std::vector<int> empty_rule;
    // Nonterminals that occur in some derivation of a string of tokens from
    // the goal: they derive tokens, and so does everything around them.
    std::vector<char> useful;

    // The searches ask these in their inner loops: they stay inline.
    bool productive(int sym) const { return yield_length[sym] < INF; }

    // Whether every symbol from `item` to the end of its rule derives tokens.
    bool productive_rest(int item) const {
        for (int i = item; g.ritem[i] >= 0; i++)
            if (!productive(g.ritem[i])) return false;
        return true;
    }

    bool in_first(int sym, int t) const {
        if (sym < g.start_symbol) return sym == t;
        return first_set[static_cast<size_t>(sym - g.start_symbol) * tset + t / 32] >> (t % 32) & 1;
    }

    // What follows the dot of `item` up to the end of its rule, seen from
    // token t: 1 when t can come first, 2 when it cannot but the rest can
    // derive the empty string, 0 otherwise.
    int suffix_first(int item, int t) const {
        for (int i = item; g.ritem[i] >= 0; i++) {
            int s = g.ritem[i];
            if (in_first(s, t)) return 1;
            if (!a.nullable[s]) return 0;
        }
        return 2;
    }
};

}  // namespace explain

#endif
