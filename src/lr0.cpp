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
    std::vector<short> shift_symbol;
    std::vector<short> shiftset;
    std::vector<short> redset;
    std::vector<core *> state_set;
    // By item: the state whose kernel is that item alone, or -1.  Most
    // kernels are one item (the state after a keyword, say), found here
    // without hashing.
    std::vector<short> single_item_state;
    int nshifts = 0;
    // One bit per symbol, all clear between states: the shift symbols of a
    // wide state are sorted through it.
    std::vector<unsigned long long> symbol_bits;

    StateBuilder(const Grammar &g_, Automaton &a_) : g(g_), a(a_), closure(g_, a_.derives) {}

    void allocate_itemsets();
    void allocate_storage();
    void initialize_states();
    void new_itemsets();
    core *new_state(int symbol);
    int get_state(int symbol);
    void append_states();
    void save_shifts();
    void save_reductions();
    void generate_states();
};

}  // namespace

void StateBuilder::allocate_itemsets() {
    const int nsyms = g.nsyms;
    std::vector<short> symbol_count(nsyms);
    int count = 0;
    for (int i = 0; i < g.nitems; i++) {
        int symbol = g.ritem[i];
        if (symbol >= 0) {
            count++;
            symbol_count[symbol]++;
        }
    }

    kernel_base.assign(nsyms, nullptr);
    kernel_items.assign(count, 0);

    // Symbol X's kernel area follows room for every occurrence of every lower
    // symbol, so no kernel can run into the next.
    int at = 0;
    for (int i = 0; i < nsyms; i++) {
        kernel_base[i] = kernel_items.data() + at;
        at += symbol_count[i];
    }

    kernel_end.assign(nsyms, nullptr);
    shift_symbol.assign(nsyms, 0);
}

void StateBuilder::allocate_storage() {
    allocate_itemsets();
    shiftset.assign(g.nsyms, 0);
    redset.assign(g.nrules + 1, 0);
    state_set.assign(g.nitems, nullptr);
    single_item_state.assign(g.nitems, -1);
    symbol_bits.assign(g.nsyms / 64 + 1, 0);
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

void StateBuilder::new_itemsets() {
    // Only the symbols of the previous state can have a kernel end set;
    // clearing those keeps the cost per state independent of nsyms.
    short **ends = kernel_end.data();
    short *symbols = shift_symbol.data();
    for (int i = 0; i < nshifts; i++) ends[symbols[i]] = nullptr;

    const short *ritem = g.ritem.data();
    int shiftcount = 0;
    for (const short *isp = closure.itemset.data(); isp < closure.itemsetend; isp++) {
        int i = *isp;
        int symbol = ritem[i];
        if (symbol <= 0) continue;
        short *ksp = ends[symbol];
        if (ksp == nullptr) {
            symbols[shiftcount++] = static_cast<short>(symbol);
            ksp = kernel_base[symbol];
        }
        *ksp++ = static_cast<short>(i + 1);
        ends[symbol] = ksp;
    }
    nshifts = shiftcount;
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
// are distinct.  A few are sorted in place; the hundreds of keywords of a
// state that expects an identifier go through the bit map, which costs a pass
// over the words between the lowest and the highest of them.
void StateBuilder::append_states() {
    if (nshifts <= 16) {
        for (int i = 1; i < nshifts; i++) {
            short symbol = shift_symbol[i];
            int j = i;
            while (j > 0 && shift_symbol[j - 1] > symbol) {
                shift_symbol[j] = shift_symbol[j - 1];
                j--;
            }
            shift_symbol[j] = symbol;
        }
    } else {
        int low = g.nsyms, high = 0;
        for (int i = 0; i < nshifts; i++) {
            int symbol = shift_symbol[i];
            symbol_bits[symbol >> 6] |= 1ull << (symbol & 63);
            if (symbol < low) low = symbol;
            if (symbol > high) high = symbol;
        }
        int n = 0;
        for (int w = low >> 6; w <= high >> 6; w++)
            for (unsigned long long bits = symbol_bits[w]; bits != 0; bits &= bits - 1)
                shift_symbol[n++] = static_cast<short>(w * 64 + __builtin_ctzll(bits));
        for (int w = low >> 6; w <= high >> 6; w++) symbol_bits[w] = 0;
    }

    for (int i = 0; i < nshifts; i++) shiftset[i] = static_cast<short>(get_state(shift_symbol[i]));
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

void StateBuilder::save_reductions() {
    const short *ritem = g.ritem.data();
    short *rules = redset.data();
    int count = 0;
    for (const short *isp = closure.itemset.data(); isp < closure.itemsetend; isp++) {
        int item = ritem[*isp];
        if (item < 0) rules[count++] = static_cast<short>(-item);
    }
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
        closure.closure(this_state->items, this_state->nitems);
        save_reductions();
        new_itemsets();
        append_states();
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
