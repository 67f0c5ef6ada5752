// The table packer: the shift and reduce rows of every state and the goto
// column of every nonterminal, with the default reductions and default gotos
// left out, placed by first fit into one table/check pair; equal state rows
// share a base.
#include <algorithm>
#include <cstring>
#include <utility>

#include "error.h"
#include "table_packer.h"
#include "tables.h"

void (*output_step_hook)(const char *step);

namespace {

enum { SHIFT = 1, REDUCE = 2 };

typedef unsigned long long word64;

void step(const char *name) {
    if (output_step_hook != nullptr) output_step_hook(name);
}

int slot_words(int capacity) {
    return capacity / 64 + 2;
}

// The capacity stays below this, so that a slot index, a base plus a key and
// the capacity doubled all fit in an int.  Memory runs out long before.
const int max_capacity = 1 << 30;

// Up to 32600 slots the tables grow in steps of 200, the packer's historical
// rule, so every table that fits there keeps its capacity; past that the
// capacity doubles, so that growth copies each slot a bounded number of times.
int next_capacity(int capacity) {
    if (capacity < 32600) return capacity + 200;
    return capacity <= max_capacity / 2 ? 2 * capacity : max_capacity;
}

void set_bit(word64 *bits, int i) {
    bits[i >> 6] |= 1ull << (i & 63);
}

// Bits i .. i+63 of a map, bit i lowest.  The next word's share is shifted
// in two steps, so that an offset of 0 needs no branch: the offsets of a
// vector's keys follow no pattern a branch could learn.
word64 bits_at(const word64 *bits, int i) {
    int w = i >> 6, s = i & 63;
    return bits[w] >> s | (bits[w + 1] << 1) << (63 - s);
}

unsigned keys_hash(const short *from, int t) {
    unsigned h = 2166136261u ^ static_cast<unsigned>(t);
    for (int k = 0; k < t; ++k) h = (h ^ static_cast<unsigned short>(from[k])) * 16777619u;
    return h;
}

template <typename T>
void release(std::vector<T> &v) {
    std::vector<T>().swap(v);
}

}  // namespace

TablePacker::TablePacker(int states, int vars)
    : nstates(states),
      nvectors(2 * states + vars),
      froms(static_cast<size_t>(nvectors)),
      tos(static_cast<size_t>(nvectors)),
      tally(static_cast<size_t>(nvectors)),
      width(static_cast<size_t>(nvectors)),
      state_count(static_cast<size_t>(states)) {}

// Only the tokens a state has actions on are visited, and the scratch row is
// cleared entry by entry afterwards, so a state costs the length of its
// action list rather than the number of tokens.
void TablePacker::token_actions(const Grammar &g, const Actions &actions) {
    const int ntokens = g.ntokens;
    std::vector<short> row(2 * static_cast<size_t>(ntokens));
    std::vector<short> symbol_buf(2 * static_cast<size_t>(ntokens));
    short *actionrow = row.data();
    short *symbols = symbol_buf.data();
    std::vector<short> scratch(4 * static_cast<size_t>(ntokens));
    for (int s = 0; s < nstates; ++s) {
        if (actions.empty(s)) continue;
        if (simple_row(g, actions, s, scratch.data())) continue;
        int shiftcount = 0, reducecount = 0;
        int nsymbols[2] = {0, 0};
        short *half_symbols[2] = {symbols, symbols + ntokens};
        for (const action *p = actions.begin(s); p != actions.end(s); ++p) {
            if (p->suppressed != 0) continue;
            int half;
            if (p->action_code == SHIFT) {
                ++shiftcount;
                half = 0;
            } else if (p->action_code == REDUCE && p->number != actions.defred[s]) {
                ++reducecount;
                half = 1;
            } else {
                continue;
            }
            short &entry = actionrow[half * ntokens + p->symbol];
            if (entry == 0) half_symbols[half][nsymbols[half]++] = p->symbol;
            entry = p->number;
        }
        tally[s] = static_cast<short>(shiftcount);
        tally[nstates + s] = static_cast<short>(reducecount);
        width[s] = 0;
        width[nstates + s] = 0;
        for (int half = 0; half < 2; ++half) {
            short *syms = half_symbols[half];
            int n = nsymbols[half];
            // Action lists are ordered by token, so this is normally sorted.
            if (!std::is_sorted(syms, syms + n)) std::sort(syms, syms + n);
            int count = half == 0 ? shiftcount : reducecount;
            if (count != 0) {
                int slot = half == 0 ? s : nstates + s;
                froms[slot] = new_short_array(count);
                tos[slot] = new_short_array(count);
                short *r = froms[slot].get();
                short *t = tos[slot].get();
                int min = 32767, max = 0;
                for (int k = 0; k < n; ++k) {
                    int entry = actionrow[half * ntokens + syms[k]];
                    if (entry == 0) continue;
                    int key = g.symbol_value[syms[k]];
                    if (key < min) min = key;
                    if (key > max) max = key;
                    *r++ = static_cast<short>(key);
                    *t++ = static_cast<short>(half == 0 ? entry : entry - 2);
                }
                width[slot] = max - min + 1;
            }
            for (int k = 0; k < n; ++k) actionrow[half * ntokens + syms[k]] = 0;
        }
    }
}

// A state whose active actions name each token at most once in each half
// (the usual case): the list is in token order, so its rows are gathered in
// one pass into `scratch` (four runs of ntokens: the keys and entries of
// each half) and copied out.  False, with nothing kept, otherwise.
bool TablePacker::simple_row(const Grammar &g, const Actions &actions, int s, short *scratch) {
    const int ntokens = g.ntokens;
    const short defred = actions.defred[s];
    short *keys[2] = {scratch, scratch + 2 * ntokens};
    short *entries[2] = {scratch + ntokens, scratch + 3 * ntokens};
    int count[2] = {0, 0};
    int previous[2] = {-1, -1};
    int min[2] = {32767, 32767}, max[2] = {0, 0};
    const short *value = g.symbol_value.data();
    for (const action *p = actions.begin(s), *last = actions.end(s); p != last; ++p) {
        if (p->suppressed != 0) continue;
        int half;
        if (p->action_code == SHIFT)
            half = 0;
        else if (p->action_code == REDUCE && p->number != defred)
            half = 1;
        else
            continue;
        if (p->symbol <= previous[half] || p->number == 0) return false;
        previous[half] = p->symbol;
        int key = value[p->symbol];
        if (key < min[half]) min[half] = key;
        if (key > max[half]) max[half] = key;
        keys[half][count[half]] = static_cast<short>(key);
        entries[half][count[half]++] = static_cast<short>(half == 0 ? p->number : p->number - 2);
    }
    for (int half = 0; half < 2; ++half) {
        int slot = half == 0 ? s : nstates + s;
        int n = count[half];
        tally[slot] = static_cast<short>(n);
        width[slot] = 0;
        if (n == 0) continue;
        froms[slot] = new_short_array(n);
        tos[slot] = new_short_array(n);
        memcpy(froms[slot].get(), keys[half], n * sizeof(short));
        memcpy(tos[slot].get(), entries[half], n * sizeof(short));
        width[slot] = max[half] - min[half] + 1;
    }
    return true;
}

// The most frequent target of the gotos on `symbol`; the lowest-numbered
// state wins a tie.
//
// Only the counts of the targets are touched, and they are cleared again
// afterwards, so the cost follows the number of gotos on `symbol`, not the
// number of states.
int TablePacker::default_goto(const Lookaheads &la, int symbol) {
    const short *to_state = la.to_state.data();
    int m = la.goto_map[symbol];
    int n = la.goto_map[symbol + 1];
    if (m == n) return 0;
    for (int i = m; i < n; ++i) ++state_count[to_state[i]];
    int max = 0, default_state = 0;
    for (int i = m; i < n; ++i) {
        int s = to_state[i];
        if (state_count[s] > max || (state_count[s] == max && s < default_state)) {
            max = state_count[s];
            default_state = s;
        }
    }
    for (int i = m; i < n; ++i) state_count[to_state[i]] = 0;
    return default_state;
}

void TablePacker::save_column(const Grammar &g, const Lookaheads &la, int symbol,
                              int default_state) {
    const short *from_state = la.from_state.data();
    const short *to_state = la.to_state.data();
    int m = la.goto_map[symbol];
    int n = la.goto_map[symbol + 1];
    int count = 0;
    for (int i = m; i < n; ++i)
        if (to_state[i] != default_state) ++count;
    if (count == 0) return;

    int slot = 2 * nstates + g.symbol_value[symbol];
    froms[slot] = new_short_array(count);
    tos[slot] = new_short_array(count);
    short *sp = froms[slot].get();
    short *tp = tos[slot].get();
    for (int i = m; i < n; ++i) {
        if (to_state[i] == default_state) continue;
        *sp++ = from_state[i];
        *tp++ = to_state[i];
    }
    tally[slot] = static_cast<short>(count);
    width[slot] = sp[-1] - froms[slot][0] + 1;
}

void TablePacker::goto_actions(const Grammar &g, const Lookaheads &la) {
    dgoto.clear();
    dgoto.reserve(static_cast<size_t>(g.nsyms - g.start_symbol - 1));
    for (int i = g.start_symbol + 1; i < g.nsyms; ++i) {
        int k = default_goto(la, i);
        dgoto.push_back(static_cast<short>(k));
        save_column(g, la, i, k);
    }
}

// Widest vectors first, then fullest; equal ones keep ascending slot order.
// A stable sort of the slots, taken in ascending order, yields exactly the
// order of inserting each slot after the last one at least as wide and full.
void TablePacker::sort_actions() {
    order.assign(static_cast<size_t>(nvectors), 0);
    nentries = 0;
    for (int i = 0; i < nvectors; ++i)
        if (tally[i] > 0) order[nentries++] = i;
    order.resize(static_cast<size_t>(nentries));
    const int *w = width.data();
    const short *t = tally.data();
    std::stable_sort(order.begin(), order.end(), [w, t](int a, int b) {
        if (w[a] != w[b]) return w[a] > w[b];
        return t[a] > t[b];
    });
}

unsigned TablePacker::vector_hash(int i) const {
    const short *from = froms[i].get();
    const short *to = tos[i].get();
    unsigned h = 2166136261u ^ static_cast<unsigned short>(tally[i]);
    for (int k = 0; k < tally[i]; ++k) {
        h = (h ^ static_cast<unsigned short>(from[k])) * 16777619u;
        h = (h ^ static_cast<unsigned short>(to[k])) * 16777619u;
    }
    return h;
}

bool TablePacker::same_vector(int i, int j) const {
    if (width[j] != width[i] || tally[j] != tally[i]) return false;
    const short *fi = froms[i].get(), *fj = froms[j].get();
    const short *ti = tos[i].get(), *tj = tos[j].get();
    for (int k = 0; k < tally[i]; ++k)
        if (tj[k] != ti[k] || fj[k] != fi[k]) return false;
    return true;
}

// A state vector equal to one placed before it shares its base.  Equal
// vectors have equal width and tally, so by the sort order they sit next to
// each other and the walk back can stop at the first that differs.  The
// nearest equal vector is taken, which is also the first equal one on the
// hash chain, most recent first.
int TablePacker::matching_vector(int vector) const {
    return matching_vector(vector, match_bucket.empty() ? 0 : vector_hash(order[vector]));
}

int TablePacker::matching_vector(int vector, unsigned hash) const {
    int i = order[vector];
    if (i >= 2 * nstates) return -1;
    if (!match_bucket.empty()) {
        for (int q = match_bucket[hash % match_buckets]; q >= 0; q = match_next[q])
            if (same_vector(i, order[q])) return order[q];
        return -1;
    }
    int t = tally[i];
    int w = width[i];
    for (int prev = vector - 1; prev >= 0; --prev) {
        int j = order[prev];
        if (width[j] != w || tally[j] != t) return -1;
        if (same_vector(i, j)) return j;
    }
    return -1;
}

// base_used and slot_bits start out covering the first table and double on
// their own, so that the small steps of the table copy them only now and then.
// A small grammar's table never passes the first cover, which it zeroes whole.
void TablePacker::grow_table(int loc) {
    if (loc >= max_capacity) fatal("maximum table size exceeded");
    int newmax = maxtable;
    do {
        newmax = next_capacity(newmax);
    } while (newmax <= loc);
    table.resize(static_cast<size_t>(newmax), 0);
    check.resize(static_cast<size_t>(newmax), -1);
    if (newmax > map_capacity) {
        int cover = map_capacity <= max_capacity / 2 ? 2 * map_capacity : max_capacity;
        if (cover < newmax) cover = newmax;
        base_used.resize(static_cast<size_t>(cover) + base_offset, 0);
        slot_bits.resize(static_cast<size_t>(slot_words(cover)), 0);
        word_fill.resize(static_cast<size_t>(slot_words(cover)), 0);
        map_capacity = cover;
    }
    maxtable = newmax;
}

// The test of one candidate base j, key by key in key order, growing the
// table before a slot beyond it is examined.
bool TablePacker::fits_at(int j, const short *from, int t) {
    for (int k = 0; k < t; ++k) {
        int loc = j + from[k];
        if (loc >= maxtable) grow_table(loc);
        if (check[loc] != -1) return false;
    }
    return !base_used[j + base_offset];
}

// First fit from lowzero.  Starting at lowzero minus the smallest key keeps
// every probed slot at or above lowzero, so no slot index is negative.
//
// A later vector with the same keys as one placed by pack_vector (found on
// the keys chain) starts its search just past that one's base: every
// candidate below it failed for that vector on a taken slot, a used base or
// base 0, and slots and bases only ever become taken, so it fails again at
// the same slots.
//
// Candidates are taken 64 at a time.  One is rejected on the bit map when a
// slot is taken for one of the leading keys (in key order) that lie below
// the capacity for the whole block: tested key by key it would have been
// rejected there too, before the table could grow.  Those keys may be tried
// in any order, and a whole block may be rejected on a count of its free
// slots, for the same reason.  The others are tested
// key by key, in ascending order, so the table grows (or the run ends at the
// size limit) exactly where a plain scan of every candidate would.
int TablePacker::pack_vector(int vector) {
    int i = order[vector];
    int t = tally[i];
    TARN_ASSERT(t > 0);
    const short *from = froms[i].get();
    const short *to = tos[i].get();

    // A vector of many keys tests the leading keys below the capacity for a
    // whole block in another order: the key that emptied the last block
    // first, since it most often empties the next one too.  prefix_max[k] is
    // the largest of keys 0..k, so the leading keys below a bound are the
    // first `lead` of them.  A few keys are simply tested in order.
    const bool many = t >= 32;
    if (many && prefix_max.size() < static_cast<size_t>(t)) prefix_max.resize(static_cast<size_t>(t));
    int *prefix = prefix_max.data();
    int min = from[0], largest = from[0];
    bool ascending = true;  // and so no key twice
    if (many) {
        prefix[0] = largest;
        for (int k = 1; k < t; ++k) {
            int key = from[k];
            if (key <= from[k - 1]) ascending = false;
            if (key < min) min = key;
            if (key > largest) largest = key;
            prefix[k] = largest;
        }
    } else {
        for (int k = 1; k < t; ++k)
            if (from[k] < min) min = from[k];
    }

    int start = lowzero - min;
    if (!keys_bucket.empty()) {
        for (int q = keys_bucket[keys_hash(from, t) % keys_buckets]; q >= 0; q = keys_next[q]) {
            int o = order[q];
            if (tally[o] == t && memcmp(froms[o].get(), from, t * sizeof(short)) == 0) {
                if (pos[q] + 1 > start) start = pos[q] + 1;
                break;
            }
        }
    }

    int lead = 0, hot = 0;
    // The taken slots of the words the keys of a whole block reach, words
    // window_first .. window_last: fewer free slots there than keys rejects
    // the block at once.  The sum slides along with the block.  Only keys
    // that are all different need as many slots as there are keys, and only
    // a vector of many keys is often rejected so.
    const bool count_slots = many && ascending;
    int window_first = -2, window_last = -2, taken = 0;
    for (int j = start;; j += 64) {
        word64 left = ~0ull;
        if (j <= 0 && j > -64) left &= ~(1ull << -j);  // base 0 means "no entries"
        int below = maxtable - (j + 63);  // a key under this is below the capacity for all
        if (!many) {
            for (int k = 0; left != 0 && k < t && from[k] < below; ++k)
                left &= ~bits_at(slot_bits.data(), j + from[k]);
        } else {
            while (lead < t && prefix[lead] < below) ++lead;
            while (lead > 0 && prefix[lead - 1] >= below) --lead;
            if (count_slots && lead == t) {
                // Every slot of the block lies below the capacity, where a
                // plain scan would reject each candidate without growing the
                // table.
                const unsigned char *fill = word_fill.data();  // moves when the table grows
                int first = (j + min) >> 6, last = (j + 63 + largest) >> 6;
                if (first == window_first + 1 && last == window_last + 1) {
                    taken += fill[last] - fill[window_first];
                } else {
                    taken = 0;
                    for (int w = first; w <= last; ++w) taken += fill[w];
                }
                window_first = first;
                window_last = last;
                if (64 * (last - first + 1) - taken < t) continue;
            }
            const word64 *bits = slot_bits.data();
            if (hot < lead) left &= ~bits_at(bits, j + from[hot]);
            for (int k = 0; left != 0 && k < lead; ++k) {
                left &= ~bits_at(bits, j + from[k]);
                if (left == 0) hot = k;
            }
        }
        for (; left != 0; left &= left - 1) {
            int c = j + __builtin_ctzll(left);
            if (!fits_at(c, from, t)) continue;
            word64 *bits = slot_bits.data();
            for (int k = 0; k < t; ++k) {
                int loc = c + from[k];
                table[loc] = to[k];
                check[loc] = from[k];
                // A vector may name a key twice (and fill its slot twice).
                if (!(bits[loc >> 6] >> (loc & 63) & 1)) ++word_fill[loc >> 6];
                set_bit(bits, loc);
                if (loc > high) high = loc;
            }
            while (lowzero < maxtable && check[lowzero] != -1) ++lowzero;
            return c;
        }
    }
}

void TablePacker::pack_table() {
    base.assign(static_cast<size_t>(nvectors), 0);
    pos.assign(static_cast<size_t>(nentries), 0);
    maxtable = 1000;
    table.assign(static_cast<size_t>(maxtable), 0);
    check.assign(static_cast<size_t>(maxtable), -1);
    lowzero = 0;
    high = 0;
    map_capacity = 1024;
    base_used.assign(static_cast<size_t>(map_capacity) + base_offset, 0);
    slot_bits.assign(static_cast<size_t>(slot_words(map_capacity)), 0);
    word_fill.assign(static_cast<size_t>(slot_words(map_capacity)), 0);

    match_buckets = 2 * nentries + 1;
    match_bucket.assign(static_cast<size_t>(match_buckets), -1);
    match_next.assign(static_cast<size_t>(nentries) + 1, 0);
    keys_buckets = match_buckets;
    keys_bucket.assign(static_cast<size_t>(keys_buckets), -1);
    keys_next.assign(static_cast<size_t>(nentries) + 1, 0);

    for (int p = 0; p < nentries; ++p) {
        unsigned hash = vector_hash(order[p]);
        int t = matching_vector(p, hash);
        int place = t >= 0 ? base[t] : pack_vector(p);
        unsigned bucket = hash % match_buckets;
        match_next[p] = match_bucket[bucket];
        match_bucket[bucket] = p;
        pos[p] = place;
        base[order[p]] = place;
        base_used[place + base_offset] = 1;
        if (t < 0) {
            unsigned kb = keys_hash(froms[order[p]].get(), tally[order[p]]) % keys_buckets;
            keys_next[p] = keys_bucket[kb];
            keys_bucket[kb] = p;
        }
    }

    // What only the placement needed goes now; the vectors stay with the
    // packer.
    release(pos);
    release(base_used);
    release(slot_bits);
    release(word_fill);
    release(match_bucket);
    release(match_next);
    release(keys_bucket);
    release(keys_next);
}

// ---------------------------------------------------------------- Tables

const char *Tables::type_of(const char *name) const {
    for (const table_type_entry &e : packed_types)
        if (strcmp(e.name, name) == 0) return e.type;
    return "short";
}

// A base lies in (-32768, maxtable), so only a table that grew past slot
// 32767 can have a base that needs more than 16 bits.
static const char *base_type(const int *values, int n, int maxtable) {
    if (maxtable > 32768) {
        for (int i = 0; i < n; ++i)
            if (values[i] < -32768 || values[i] > 32767) return "int";
    }
    return "short";
}

int max_token_value(const Grammar &g) {
    int max = 0;
    for (int i = 2; i < g.ntokens; ++i)
        if (g.symbol_value[i] > max) max = g.symbol_value[i];
    return max;
}

int symbol_code(const Grammar &g, int symbol, int max_token) {
    return symbol < g.ntokens ? g.symbol_value[symbol] : max_token + 1 + g.symbol_value[symbol];
}

// A nonterminal's code lies above the highest token code, so with token codes
// near 32767 it needs more than 16 bits.
static std::vector<int> state_symbols(const Grammar &g, const Actions &actions) {
    std::vector<int> codes;
    if (g.destructor_groups.empty()) return codes;
    const int max = max_token_value(g);
    const int nstates = static_cast<int>(actions.accessing_symbol.size());
    codes.resize(static_cast<size_t>(nstates));
    for (int i = 0; i < nstates; ++i) codes[i] = symbol_code(g, actions.accessing_symbol[i], max);
    return codes;
}

Tables pack_tables(const Grammar &g, const Lookaheads &la, const Actions &actions) {
    Tables out;
    const int nstates = actions.nstates();
    TablePacker p(nstates, g.nvars);

    step("token_actions");
    p.token_actions(g, actions);
    out.state_symbols = state_symbols(g, actions);
    step("goto_actions");
    p.goto_actions(g, la);
    step("sort_actions");
    p.sort_actions();
    step("pack_table");
    p.pack_table();
    step(nullptr);

    out.nstates = nstates;
    out.dgoto = std::move(p.dgoto);
    out.base = std::move(p.base);
    out.table = std::move(p.table);
    out.check = std::move(p.check);
    out.maxtable = p.maxtable;
    out.lowzero = p.lowzero;
    out.high = p.high;
    const int *base = out.base.data();
    out.packed_types[0].type = base_type(base, nstates, out.maxtable);
    out.packed_types[1].type = base_type(base + nstates, nstates, out.maxtable);
    out.packed_types[2].type = base_type(base + 2 * nstates, g.nvars - 1, out.maxtable);
    return out;
}
