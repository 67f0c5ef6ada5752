// The LR(0) automaton: derivations and nullability of the grammar, then the
// states, found breadth first from state 0 with their shifts and reductions.
#include "lr0.h"
#include "closure.h"
#include "error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// ------------------------------------------------------------ the value

static void free_records(Automaton &a) {
    for (core *cp = a.first_state, *next; cp != nullptr; cp = next) {
        next = cp->next;
        free(cp);
    }
    for (shifts *sp = a.first_shift, *next; sp != nullptr; sp = next) {
        next = sp->next;
        free(sp);
    }
    for (reductions *rp = a.first_reduction, *next; rp != nullptr; rp = next) {
        next = rp->next;
        free(rp);
    }
    a.first_state = nullptr;
    a.first_shift = nullptr;
    a.first_reduction = nullptr;
}

Automaton::~Automaton() { free_records(*this); }

Automaton::Automaton(Automaton &&other) noexcept { *this = std::move(other); }

Automaton &Automaton::operator=(Automaton &&other) noexcept {
    if (this == &other) return *this;
    free_records(*this);
    derives = std::move(other.derives);
    derives_rules = std::move(other.derives_rules);
    nullable = std::move(other.nullable);
    nstates = other.nstates;
    first_state = std::exchange(other.first_state, nullptr);
    first_shift = std::exchange(other.first_shift, nullptr);
    first_reduction = std::exchange(other.first_reduction, nullptr);
    state_table = std::move(other.state_table);
    accessing_symbol = std::move(other.accessing_symbol);
    shift_table = std::move(other.shift_table);
    reduction_table = std::move(other.reduction_table);
    other.nstates = 0;
    return *this;
}

// ------------------------------------------------------------ derivations

void set_derives(const Grammar &g, Automaton &a) {
    const int nsyms = g.nsyms, start_symbol = g.start_symbol, nrules = g.nrules;
    a.derives.assign(nsyms, nullptr);
    a.derives_rules.assign(g.nvars + nrules, 0);
    short *rules = a.derives_rules.data();

    // One pass per nonterminal over rlhs would cost nvars * nrules; count
    // first instead and place every rule at its nonterminal's next slot.
    std::vector<int> count(nsyms + 1), fill(nsyms + 1);
    for (int r = 0; r < nrules; r++)
        if (g.rlhs[r] >= start_symbol) count[g.rlhs[r]]++;

    int k = 0;
    for (int i = start_symbol; i < nsyms; i++) {
        a.derives[i] = rules + k;
        fill[i] = k;
        k += count[i];
        rules[k++] = -1;
    }
    for (int r = 0; r < nrules; r++)
        if (g.rlhs[r] >= start_symbol) rules[fill[g.rlhs[r]]++] = static_cast<short>(r);
}

// A fixed point in item order: a pass sees the updates of earlier rules of
// the same pass, so a chain defined in grammar order settles in one pass.
void set_nullable(const Grammar &g, Automaton &a) {
    a.nullable.assign(g.nsyms, 0);
    char *nullable = a.nullable.data();

    bool done_pass = false;
    while (!done_pass) {
        done_pass = true;
        bool empty = true;
        for (int i = 1; i < g.nitems; i++) {
            int symbol = g.ritem[i];
            if (symbol >= 0) {
                if (!nullable[symbol]) empty = false;
                continue;
            }
            if (empty) {
                int lhs = g.rlhs[-symbol];
                if (!nullable[lhs]) {
                    nullable[lhs] = 1;
                    done_pass = false;
                }
            }
            empty = true;
        }
    }
}

// ------------------------------------------------------------ states

namespace {

// The working state of one construction; the records it makes go straight
// into the automaton, which owns them from their creation.
struct StateBuilder {
    const Grammar &g;
    Automaton &a;
    Closure closure;

    core *this_state = nullptr;
    core *last_state = nullptr;
    shifts *last_shift = nullptr;
    reductions *last_reduction = nullptr;

    std::vector<short> kernel_items;
    std::vector<short *> kernel_base;
    std::vector<short *> kernel_end;
    std::vector<short> shiftset;
    std::vector<short> redset;
    std::vector<core *> state_set;
    // By item: the state whose kernel is that item alone, or -1.  Most
    // kernels are one item (the state after a keyword, say), found here
    // without hashing.
    std::vector<short> single_item_state;
    int nshifts = 0;

    // What the items a closure adds (the first items of the rules in
    // closure.ruleset) contribute to a state.  The states of a large grammar
    // share a few hundred such sets of rules (every state that expects an
    // identifier adds the same keyword rules), so each set is walked once and
    // the states it leads to are remembered.  An entry's parts lie in the
    // pools below, so that a small grammar, whose states share few of them,
    // pays no allocation for each.
    struct Added {
        // The key, key_pool[key_at ..]: the nonterminals after the dots of
        // the kernel, ascending, which decide the rules added.
        int key_at, key_len;
        // The symbols after the added items' dots, ascending, at
        // added_symbols[at .. at+n); for each, in added_target, the state
        // its items lead to when no kernel item shifts the same symbol (-1
        // until it is known), and in added_first where its items after the
        // shift begin in added_item (ascending; the last ends at items_end).
        int at, n, items_end;
        // The added items of empty rules, ascending: added_empty[empty_at ..].
        int empty_at, empty_len;
    };
    std::vector<Added> added;
    std::vector<short> key_pool, added_symbols, added_target, added_item, added_empty;
    std::vector<int> added_first;
    std::vector<int> added_bucket;  // by hash of the key: the latest entry, or -1
    std::vector<int> added_next;    // by entry: the previous one in its bucket
    std::vector<int> symbol_count;  // scratch for add_rules, all zero between calls
    std::vector<short> key;         // the key of the state being made
    // The kernel items of the state being made that shift a symbol, as
    // (symbol, item after the shift), by symbol and then item.
    std::vector<std::pair<short, short>> kernel_shifts;

    StateBuilder(const Grammar &g_, Automaton &a_) : g(g_), a(a_), closure(g_, a_.derives) {}

    void allocate_itemsets();
    void allocate_storage();
    void initialize_states();
    int added_items();
    void add_rules(Added &e);
    core *new_state(int symbol);
    int get_state(int symbol);
    void make_shifts(int entry);
    void save_shifts();
    void save_reductions(const Added &e);
    void generate_states();
};

}  // namespace

void StateBuilder::allocate_itemsets() {
    const int nsyms = g.nsyms;
    std::vector<short> occurrences(nsyms);
    int count = 0;
    for (int i = 0; i < g.nitems; i++) {
        int symbol = g.ritem[i];
        if (symbol >= 0) {
            count++;
            occurrences[symbol]++;
        }
    }

    kernel_base.assign(nsyms, nullptr);
    kernel_items.assign(count, 0);

    // Symbol X's kernel area follows room for every occurrence of every lower
    // symbol, so no kernel can run into the next.
    int at = 0;
    for (int i = 0; i < nsyms; i++) {
        kernel_base[i] = kernel_items.data() + at;
        at += occurrences[i];
    }

    kernel_end.assign(nsyms, nullptr);
}

void StateBuilder::allocate_storage() {
    allocate_itemsets();
    shiftset.assign(g.nsyms, 0);
    redset.assign(g.nrules + 1, 0);
    state_set.assign(g.nitems, nullptr);
    single_item_state.assign(g.nitems, -1);
    added_bucket.assign(g.nrules, -1);
    symbol_count.assign(g.nsyms, 0);
    // Room for a small grammar's entries at once: growing them one by one
    // would cost a small grammar more than the entries save it.
    added.reserve(64);
    added_next.reserve(64);
    key.reserve(32);
    kernel_shifts.reserve(64);
    key_pool.reserve(256);
    added_symbols.reserve(g.nsyms);
    added_target.reserve(g.nsyms);
    added_first.reserve(g.nsyms);
    added_item.reserve(g.nitems);
    added_empty.reserve(64);
}

void StateBuilder::initialize_states() {
    const short *start_derives = a.derives[g.start_symbol];
    int n = 0;
    while (start_derives[n] >= 0) n++;

    core *p = static_cast<core *>(malloc(offsetof(core, items) + n * sizeof(short)));
    if (p == nullptr) no_space();
    p->next = nullptr;
    p->link = nullptr;
    p->number = 0;
    p->accessing_symbol = 0;
    p->nitems = static_cast<short>(n);
    for (int i = 0; i < n; i++) p->items[i] = g.rrhs[start_derives[i]];

    a.first_state = last_state = this_state = p;
    a.nstates = 1;
}

// The entry for the kernel of this_state, made on first sight.
int StateBuilder::added_items() {
    const short *ritem = g.ritem.data();
    // Sorted as it is gathered: a kernel has few items.
    key.clear();
    for (int i = 0; i < this_state->nitems; i++) {
        int symbol = ritem[this_state->items[i]];
        if (symbol < g.start_symbol) continue;
        size_t at = key.size();
        while (at > 0 && key[at - 1] > symbol) at--;
        if (at > 0 && key[at - 1] == symbol) continue;
        key.insert(key.begin() + static_cast<long>(at), static_cast<short>(symbol));
    }
    const int len = static_cast<int>(key.size());
    unsigned hash = 2166136261u;
    for (short symbol : key) hash = (hash ^ static_cast<unsigned short>(symbol)) * 16777619u;
    int &bucket = added_bucket[hash % added_bucket.size()];
    for (int e = bucket; e >= 0; e = added_next[e])
        if (added[e].key_len == len && std::equal(key.begin(), key.end(), key_pool.begin() + added[e].key_at))
            return e;
    added_next.push_back(bucket);
    bucket = static_cast<int>(added.size());
    Added e{static_cast<int>(key_pool.size()), len, 0, 0, 0, 0, 0};
    key_pool.insert(key_pool.end(), key.begin(), key.end());
    closure.rules(this_state->items, this_state->nitems);
    add_rules(e);
    added.push_back(e);
    return bucket;
}

// The rules ascend, and so do their first items: each symbol's items come out
// ascending.  A first item on $end shifts nothing.
void StateBuilder::add_rules(Added &e) {
    const short *ritem = g.ritem.data();
    const short *rrhs = g.rrhs.data();
    auto each_item = [&](auto &&visit) {
        int ruleno = 0;
        for (unsigned word : closure.ruleset) {
            for (; word != 0; word &= word - 1) visit(rrhs[ruleno + __builtin_ctz(word)]);
            ruleno += 32;
        }
    };
    e.at = static_cast<int>(added_symbols.size());
    e.empty_at = static_cast<int>(added_empty.size());
    each_item([&](int item) {
        int symbol = ritem[item];
        if (symbol < 0)
            added_empty.push_back(static_cast<short>(item));
        else if (symbol > 0 && symbol_count[symbol]++ == 0)
            added_symbols.push_back(static_cast<short>(symbol));
    });
    e.empty_len = static_cast<int>(added_empty.size()) - e.empty_at;
    e.n = static_cast<int>(added_symbols.size()) - e.at;
    short *symbols = added_symbols.data() + e.at;
    if (e.n > 16) {
        std::sort(symbols, symbols + e.n);
    } else {
        for (int i = 1; i < e.n; i++) {
            short symbol = symbols[i];
            int j = i;
            for (; j > 0 && symbols[j - 1] > symbol; j--) symbols[j] = symbols[j - 1];
            symbols[j] = symbol;
        }
    }
    int at = static_cast<int>(added_item.size());
    for (int j = 0; j < e.n; j++) {
        added_first.push_back(at);
        int &count = symbol_count[symbols[j]];
        at += count;
        count = added_first.back();  // now the cursor of its items
    }
    e.items_end = at;
    added_item.resize(at);
    each_item([&](int item) {
        int symbol = ritem[item];
        if (symbol > 0) added_item[symbol_count[symbol]++] = static_cast<short>(item + 1);
    });
    for (int j = 0; j < e.n; j++) symbol_count[symbols[j]] = 0;
    added_target.resize(added_symbols.size(), -1);
}

core *StateBuilder::new_state(int symbol) {
    if (a.nstates >= 32767) fatal("too many states");

    short *isp1 = kernel_base[symbol];
    short *iend = kernel_end[symbol];
    int n = static_cast<int>(iend - isp1);

    core *p = static_cast<core *>(allocate(offsetof(core, items) + n * sizeof(short)));
    p->accessing_symbol = static_cast<short>(symbol);
    p->number = static_cast<short>(a.nstates);
    p->nitems = static_cast<short>(n);
    memcpy(p->items, isp1, n * sizeof(short));

    last_state->next = p;
    last_state = p;
    a.nstates++;
    return p;
}

// Most kernels hold an item or two (the state after a keyword, say): those
// are compared in place rather than through a call.
static bool same_items(const short *a, const short *b, int n) {
    if (n > 8) return memcmp(a, b, n * sizeof(short)) == 0;
    for (int i = 0; i < n; i++)
        if (a[i] != b[i]) return false;
    return true;
}

int StateBuilder::get_state(int symbol) {
    short *isp1 = kernel_base[symbol];
    short *iend = kernel_end[symbol];
    int n = static_cast<int>(iend - isp1);
    TARN_ASSERT(0 <= *isp1 && *isp1 < g.nitems);
    if (n == 1) {
        short &single = single_item_state[*isp1];
        if (single < 0) single = new_state(symbol)->number;
        return single;
    }

    // Hashed on the whole kernel, not on its first item alone: the states
    // reached on a nonterminal that ends many contexts (an expression, say)
    // all begin with the same item and would share one long chain.
    unsigned hash = 2166136261u;
    for (const short *p = isp1; p < iend; p++) hash = (hash ^ static_cast<unsigned short>(*p)) * 16777619u;
    int key = static_cast<int>(hash % static_cast<unsigned>(g.nitems));
    core *sp = state_set[key];
    if (sp == nullptr) {
        sp = new_state(symbol);
        state_set[key] = sp;
        return sp->number;
    }

    for (;;) {
        if (sp->nitems == n && same_items(sp->items, isp1, n)) return sp->number;
        if (sp->link == nullptr) break;
        sp = sp->link;
    }
    sp = sp->link = new_state(symbol);
    return sp->number;
}

// The successors are numbered in ascending order of their symbols, which
// are distinct.  A symbol's kernel is the kernel items that shift it merged
// with the added items that do, an item in both written once; a symbol no
// kernel item shifts leads where it led from the last state with the same
// added rules.
void StateBuilder::make_shifts(int entry) {
    const short *ritem = g.ritem.data();
    kernel_shifts.clear();
    for (int i = 0; i < this_state->nitems; i++) {
        int item = this_state->items[i];
        int symbol = ritem[item];
        if (symbol <= 0) continue;
        // By symbol, the items of one symbol kept ascending; a kernel has
        // few items.
        size_t at = kernel_shifts.size();
        kernel_shifts.emplace_back();
        for (; at > 0 && kernel_shifts[at - 1].first > symbol; at--) kernel_shifts[at] = kernel_shifts[at - 1];
        kernel_shifts[at] = {static_cast<short>(symbol), static_cast<short>(item + 1)};
    }

    const Added &e = added[entry];
    const short *symbols = added_symbols.data() + e.at;
    short *target = added_target.data() + e.at;
    const int *first = added_first.data() + e.at;
    const int nadded = e.n;
    const size_t nkernel = kernel_shifts.size();
    int j = 0;
    size_t k = 0;
    nshifts = 0;
    while (j < nadded || k < nkernel) {
        // The run of added symbols below the next kernel symbol whose states
        // are known.
        const int next_kernel = k < nkernel ? kernel_shifts[k].first : g.nsyms;
        while (j < nadded && symbols[j] < next_kernel && target[j] >= 0) shiftset[nshifts++] = target[j++];
        if (j == nadded && k == nkernel) break;
        int symbol = j < nadded && symbols[j] < next_kernel ? symbols[j] : next_kernel;
        const bool from_added = j < nadded && symbols[j] == symbol;
        const bool from_kernel = k < nkernel && kernel_shifts[k].first == symbol;
        short *out = kernel_base[symbol];
        const short *p = nullptr, *pend = nullptr;
        if (from_added) {
            p = added_item.data() + first[j];
            pend = added_item.data() + (j + 1 < nadded ? first[j + 1] : e.items_end);
        }
        for (; k < nkernel && kernel_shifts[k].first == symbol; k++) {
            short item = kernel_shifts[k].second;
            while (p != pend && *p < item) *out++ = *p++;
            if (p != pend && *p == item) p++;
            *out++ = item;
        }
        while (p != pend) *out++ = *p++;
        kernel_end[symbol] = out;
        int state = get_state(symbol);
        if (from_added) {
            if (!from_kernel) target[j] = static_cast<short>(state);
            j++;
        }
        shiftset[nshifts++] = static_cast<short>(state);
    }
}

void StateBuilder::save_shifts() {
    shifts *p = static_cast<shifts *>(allocate(offsetof(shifts, shift) + nshifts * sizeof(short)));
    p->number = this_state->number;
    p->nshifts = static_cast<short>(nshifts);
    memcpy(p->shift, shiftset.data(), nshifts * sizeof(short));

    if (last_shift != nullptr)
        last_shift->next = p;
    else
        a.first_shift = p;
    last_shift = p;
}

// The completed items of the kernel merged with the added items of empty
// rules, in item order, an item in both taken once.
void StateBuilder::save_reductions(const Added &e) {
    const short *ritem = g.ritem.data();
    short *rules = redset.data();
    int count = 0;
    const short *q = added_empty.data() + e.empty_at, *qend = q + e.empty_len;
    for (int i = 0; i < this_state->nitems; i++) {
        int item = this_state->items[i];
        if (ritem[item] >= 0) continue;
        while (q != qend && *q < item) rules[count++] = static_cast<short>(-ritem[*q++]);
        if (q != qend && *q == item) q++;
        rules[count++] = static_cast<short>(-ritem[item]);
    }
    while (q != qend) rules[count++] = static_cast<short>(-ritem[*q++]);
    if (count == 0) return;

    reductions *p =
        static_cast<reductions *>(allocate(offsetof(reductions, rules) + count * sizeof(short)));
    p->number = this_state->number;
    p->nreds = static_cast<short>(count);
    memcpy(p->rules, redset.data(), count * sizeof(short));

    if (last_reduction != nullptr)
        last_reduction->next = p;
    else
        a.first_reduction = p;
    last_reduction = p;
}

void StateBuilder::generate_states() {
    allocate_storage();
    initialize_states();
    nshifts = 0;

    while (this_state != nullptr) {
        const int entry = added_items();
        save_reductions(added[entry]);
        make_shifts(entry);
        if (nshifts > 0) save_shifts();
        this_state = this_state->next;
    }
}

// ------------------------------------------------------------ per-state tables

static void index_states(Automaton &a) {
    const int nstates = a.nstates;
    a.state_table.assign(nstates, nullptr);
    a.accessing_symbol.assign(nstates, 0);
    for (core *sp = a.first_state; sp != nullptr; sp = sp->next) {
        a.state_table[sp->number] = sp;
        a.accessing_symbol[sp->number] = sp->accessing_symbol;
    }
    a.shift_table.assign(nstates, nullptr);
    for (shifts *sp = a.first_shift; sp != nullptr; sp = sp->next) a.shift_table[sp->number] = sp;
    a.reduction_table.assign(nstates, nullptr);
    for (reductions *rp = a.first_reduction; rp != nullptr; rp = rp->next)
        a.reduction_table[rp->number] = rp;
}

Automaton lr0(const Grammar &g) {
    Automaton a;
    set_derives(g, a);
    set_nullable(g, a);
    {
        StateBuilder builder(g, a);
        builder.generate_states();
    }
    index_states(a);
    return a;
}

Kernels kernels(const Automaton &a) {
    Kernels k;
    k.first.resize(a.nstates + 1);
    for (int s = 0; s < a.nstates; s++) k.first[s + 1] = k.first[s] + a.state_table[s]->nitems;
    k.items.resize(k.first[a.nstates]);
    for (int s = 0; s < a.nstates; s++) {
        const core *c = a.state_table[s];
        std::copy(c->items, c->items + c->nitems, k.items.begin() + k.first[s]);
    }
    return k;
}
