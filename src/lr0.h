// The LR(0) automaton: the states with their kernel items, the shifts out of
// each state and the rules reduced in it, the tables that index them by state
// number, and the derivation and nullability tables it is built from.  lr0
// makes it from the packed grammar; lalr, mkpar, kernels, explain and graph
// take it by const reference.  Nothing after the action lists reads it but
// the report, which needs only the states' kernels (Kernels, a copy of them),
// so tarn's driver lets it go before the tables are packed.
#ifndef TARN_LR0_H
#define TARN_LR0_H

#include <vector>

#include "grammar.h"

// A state: its number, the symbol that enters it and its kernel items.
struct core {
    core *next;
    core *link;
    short number;
    short accessing_symbol;
    short nitems;
    short items[1];
};

// The states a state shifts to, in ascending order of accessing symbol.
struct shifts {
    shifts *next;
    short number;
    short nshifts;
    short shift[1];
};

// The rules whose items are completed in a state.
struct reductions {
    reductions *next;
    short number;
    short nreds;
    short rules[1];
};

// The automaton owns its records, which are linked in state order; a copy
// would share them, so it only moves.
struct Automaton {
    // derives[A] lists the rules with left side A, ended by -1; only the
    // nonterminal entries are set.  They point into derives_rules.
    std::vector<const short *> derives;
    std::vector<short> derives_rules;
    std::vector<char> nullable;  // by symbol

    int nstates = 0;
    core *first_state = nullptr;
    shifts *first_shift = nullptr;
    reductions *first_reduction = nullptr;

    // By state number: its record, its accessing symbol, its shifts and its
    // reductions (null where the state has none).
    std::vector<core *> state_table;
    std::vector<short> accessing_symbol;
    std::vector<shifts *> shift_table;
    std::vector<reductions *> reduction_table;

    Automaton() = default;
    Automaton(const Automaton &) = delete;
    Automaton &operator=(const Automaton &) = delete;
    Automaton(Automaton &&other) noexcept;
    Automaton &operator=(Automaton &&other) noexcept;
    ~Automaton();
};

// The kernel items of every state, copied out of the automaton for a reader
// that outlives it: the report, written while the automaton's memory goes to
// the table packer.
struct Kernels {
    std::vector<int> first;  // nstates + 1 entries
    std::vector<short> items;
    const short *begin(int s) const { return items.data() + first[s]; }
    const short *end(int s) const { return items.data() + first[s + 1]; }
};
Kernels kernels(const Automaton &a);

// The pieces of lr0, callable one by one: a test can check the derivations
// and nullability of a grammar without building the states.
void set_derives(const Grammar &g, Automaton &a);
void set_nullable(const Grammar &g, Automaton &a);
Automaton lr0(const Grammar &g);

#endif
