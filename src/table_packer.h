// The table packer's working state: the action and goto vectors of one
// parser, their packing order, and the first-fit placement of them into one
// table/check pair.  pack_tables (tables.cpp) runs the steps in order and
// moves the result into Tables; unit tests run single steps on vectors they
// build by hand.
#ifndef TARN_TABLE_PACKER_H
#define TARN_TABLE_PACKER_H

#include <cstdlib>
#include <memory>
#include <vector>

#include "common.h"
#include "grammar.h"
#include "lalr.h"
#include "mkpar.h"

// A vector's keys or entries: zero-filled memory from allocate, released
// with free.  A large parser has hundreds of thousands of them, and this is
// the cheapest way to get them zeroed.
struct free_shorts {
    void operator()(short *p) const { free(p); }
};
using short_array = std::unique_ptr<short[], free_shorts>;

inline short_array new_short_array(int n) {
    return short_array(static_cast<short *>(allocate(static_cast<size_t>(n) * sizeof(short))));
}

struct TablePacker {
    // Vector slots: 0 .. nstates-1 shift rows, nstates .. 2*nstates-1 reduce
    // rows, then one goto column per nonterminal value.
    int nstates = 0;
    int nvectors = 0;
    std::vector<short_array> froms;  // per slot: the keys; null for none
    std::vector<short_array> tos;    // per slot: the entries, by key
    std::vector<short> tally;               // per slot: the number of entries
    std::vector<int> width;                 // per slot: largest key - smallest + 1
    // default_goto's counts by target state, all zero between calls.
    std::vector<short> state_count;
    std::vector<short> dgoto;  // written by goto_actions

    // The filled slots in packing order, and where each was placed.  Slot
    // numbers run to two per state plus one per nonterminal, more than a
    // 16-bit number holds, so they are kept in ints.
    std::vector<int> order;
    int nentries = 0;
    std::vector<int> pos;   // by position in order
    std::vector<int> base;  // by slot
    std::vector<short> table;
    std::vector<short> check;
    int maxtable = 0;
    int lowzero = 0;
    int high = 0;

    // Bases are given out at most once; base_used marks the ones in use so
    // that the first-fit search need not scan every earlier position.  A base
    // lies in (-32768, maxtable): it is at least lowzero minus a key, and its
    // vector's smallest key lands below the capacity.  It is indexed from
    // base_offset.
    static constexpr int base_offset = 32768;
    std::vector<char> base_used;
    // Occupied slots of table and check, one bit each, so that the first-fit
    // search can test 64 candidate bases at once.  The search reads the map
    // only below the capacity, plus one word past it.
    std::vector<unsigned long long> slot_bits;
    // By word of slot_bits: how many of its slots are taken.
    std::vector<unsigned char> word_fill;
    // pack_vector's scratch: by key position, the largest of the keys up to
    // it.
    std::vector<int> prefix_max;
    // The slots that base_used and slot_bits cover, at least the capacity.
    int map_capacity = 0;

    // While pack_table runs, the positions handled so far are chained by a
    // hash of their vector, most recent first, so that finding an equal
    // vector costs one bucket walk instead of a walk over every vector of the
    // same width and tally.
    std::vector<int> match_bucket;  // per hash value: the latest position, or -1
    std::vector<int> match_next;    // per position: the previous one in its bucket
    int match_buckets = 0;
    // Vectors placed by pack_vector, chained by a hash of their keys.
    std::vector<int> keys_bucket;
    std::vector<int> keys_next;
    int keys_buckets = 0;

    // Empty slots for the given numbers of states and nonterminals.
    TablePacker(int states, int vars);

    void token_actions(const Grammar &g, const Actions &actions);
    int default_goto(const Lookaheads &la, int symbol);
    void save_column(const Grammar &g, const Lookaheads &la, int symbol, int default_state);
    void goto_actions(const Grammar &g, const Lookaheads &la);
    void sort_actions();
    int matching_vector(int vector) const;
    // The same, given the vector's hash.
    int matching_vector(int vector, unsigned hash) const;
    int pack_vector(int vector);
    void pack_table();

private:
    bool simple_row(const Grammar &g, const Actions &actions, int s, short *scratch);
    unsigned vector_hash(int i) const;
    bool same_vector(int i, int j) const;
    void grow_table(int loc);
    bool fits_at(int j, const short *from, int t);
};

#endif
