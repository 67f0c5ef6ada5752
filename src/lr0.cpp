#include "lr0.h"
#include "closure.h"
#include "error.h"
#include "reader.h"

#include <cstdlib>
#include <cstring>

short **derives;
char *nullable;
int nstates;
core *first_state;
shifts *first_shift;
reductions *first_reduction;

static core *this_state;
static core *last_state;
static shifts *last_shift;
static reductions *last_reduction;

static short *kernel_items;
static short **kernel_base;
static short **kernel_end;
static short *shift_symbol;
static short *shiftset;
static short *redset;
static core **state_set;
static int nshifts;
// One bit per symbol, all clear between states: the shift symbols of a wide
// state are sorted through it.
static unsigned long long *symbol_bits;

// ------------------------------------------------------------ derivations

void set_derives() {
    derives = static_cast<short **>(allocate(nsyms * sizeof(short *)));
    short *rules = static_cast<short *>(allocate((nvars + nrules) * sizeof(short)));

    // One pass per nonterminal over rlhs would cost nvars * nrules; count
    // first instead and place every rule at its nonterminal's next slot.
    int *count = static_cast<int *>(allocate((nsyms + 1) * sizeof(int)));
    for (int r = 0; r < nrules; r++)
        if (rlhs[r] >= start_symbol) count[rlhs[r]]++;

    int *fill = static_cast<int *>(allocate((nsyms + 1) * sizeof(int)));
    int k = 0;
    for (int i = start_symbol; i < nsyms; i++) {
        derives[i] = rules + k;
        fill[i] = k;
        k += count[i];
        rules[k++] = -1;
    }
    for (int r = 0; r < nrules; r++)
        if (rlhs[r] >= start_symbol) rules[fill[rlhs[r]]++] = static_cast<short>(r);

    free(fill);
    free(count);
}

void free_derives() {
    if (derives == nullptr) return;
    if (nsyms > start_symbol) free(derives[start_symbol]);
    free(derives);
    derives = nullptr;
}

// A fixed point in item order: a pass sees the updates of earlier rules of
// the same pass, so a chain defined in grammar order settles in one pass.
void set_nullable() {
    nullable = static_cast<char *>(malloc(nsyms));
    if (nullable == nullptr) no_space();
    memset(nullable, 0, nsyms);

    bool done_pass = false;
    while (!done_pass) {
        done_pass = true;
        bool empty = true;
        for (int i = 1; i < nitems; i++) {
            int symbol = ritem[i];
            if (symbol >= 0) {
                if (!nullable[symbol]) empty = false;
                continue;
            }
            if (empty) {
                int lhs = rlhs[-symbol];
                if (!nullable[lhs]) {
                    nullable[lhs] = 1;
                    done_pass = false;
                }
            }
            empty = true;
        }
    }
}

void free_nullable() {
    free(nullable);
    nullable = nullptr;
}

// ------------------------------------------------------------ states

static void allocate_itemsets() {
    short *symbol_count = static_cast<short *>(allocate(nsyms * sizeof(short)));
    int count = 0;
    for (int i = 0; i < nitems; i++) {
        int symbol = ritem[i];
        if (symbol >= 0) {
            count++;
            symbol_count[symbol]++;
        }
    }

    kernel_base = static_cast<short **>(allocate(nsyms * sizeof(short *)));
    kernel_items = static_cast<short *>(allocate(count * sizeof(short)));

    // Symbol X's kernel area follows room for every occurrence of every lower
    // symbol, so no kernel can run into the next.
    int at = 0;
    for (int i = 0; i < nsyms; i++) {
        kernel_base[i] = kernel_items + at;
        at += symbol_count[i];
    }

    kernel_end = static_cast<short **>(allocate(nsyms * sizeof(short *)));
    shift_symbol = static_cast<short *>(allocate(nsyms * sizeof(short)));
    free(symbol_count);
}

static void allocate_storage() {
    allocate_itemsets();
    shiftset = static_cast<short *>(allocate(nsyms * sizeof(short)));
    redset = static_cast<short *>(allocate((nrules + 1) * sizeof(short)));
    state_set = static_cast<core **>(allocate(nitems * sizeof(core *)));
    symbol_bits = static_cast<unsigned long long *>(
        allocate((nsyms / 64 + 1) * sizeof(unsigned long long)));
}

static void free_storage() {
    free(shift_symbol);
    free(symbol_bits);
    symbol_bits = nullptr;
    free(redset);
    free(shiftset);
    free(kernel_base);
    free(kernel_end);
    free(kernel_items);
    free(state_set);
    shift_symbol = shiftset = redset = kernel_items = nullptr;
    kernel_base = kernel_end = nullptr;
    state_set = nullptr;
}

static void initialize_states() {
    short *start_derives = derives[start_symbol];
    int n = 0;
    while (start_derives[n] >= 0) n++;

    core *p = static_cast<core *>(malloc(offsetof(core, items) + n * sizeof(short)));
    if (p == nullptr) no_space();
    p->next = nullptr;
    p->link = nullptr;
    p->number = 0;
    p->accessing_symbol = 0;
    p->nitems = static_cast<short>(n);
    for (int i = 0; i < n; i++) p->items[i] = rrhs[start_derives[i]];

    first_state = last_state = this_state = p;
    nstates = 1;
}

static void new_itemsets() {
    // Only the symbols of the previous state can have a kernel end set;
    // clearing those keeps the cost per state independent of nsyms.
    for (int i = 0; i < nshifts; i++) kernel_end[shift_symbol[i]] = nullptr;

    int shiftcount = 0;
    for (short *isp = itemset; isp < itemsetend; isp++) {
        int i = *isp;
        int symbol = ritem[i];
        if (symbol <= 0) continue;
        short *ksp = kernel_end[symbol];
        if (ksp == nullptr) {
            shift_symbol[shiftcount++] = static_cast<short>(symbol);
            ksp = kernel_base[symbol];
        }
        *ksp++ = static_cast<short>(i + 1);
        kernel_end[symbol] = ksp;
    }
    nshifts = shiftcount;
}

static core *new_state(int symbol) {
    if (nstates >= 32767) fatal("too many states");

    short *isp1 = kernel_base[symbol];
    short *iend = kernel_end[symbol];
    int n = static_cast<int>(iend - isp1);

    core *p = static_cast<core *>(allocate(offsetof(core, items) + n * sizeof(short)));
    p->accessing_symbol = static_cast<short>(symbol);
    p->number = static_cast<short>(nstates);
    p->nitems = static_cast<short>(n);
    memcpy(p->items, isp1, n * sizeof(short));

    last_state->next = p;
    last_state = p;
    nstates++;
    return p;
}

static int get_state(int symbol) {
    short *isp1 = kernel_base[symbol];
    short *iend = kernel_end[symbol];
    int n = static_cast<int>(iend - isp1);

    // Hashed on the whole kernel, not on its first item alone: the states
    // reached on a nonterminal that ends many contexts (an expression, say)
    // all begin with the same item and would share one long chain.
    TARN_ASSERT(0 <= *isp1 && *isp1 < nitems);
    unsigned hash = 2166136261u;
    for (const short *p = isp1; p < iend; p++) hash = (hash ^ static_cast<unsigned short>(*p)) * 16777619u;
    int key = static_cast<int>(hash % static_cast<unsigned>(nitems));
    core *sp = state_set[key];
    if (sp == nullptr) {
        sp = new_state(symbol);
        state_set[key] = sp;
        return sp->number;
    }

    for (;;) {
        if (sp->nitems == n && memcmp(sp->items, isp1, n * sizeof(short)) == 0) return sp->number;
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
static void append_states() {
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
        int low = nsyms, high = 0;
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

static void save_shifts() {
    shifts *p = static_cast<shifts *>(allocate(offsetof(shifts, shift) + nshifts * sizeof(short)));
    p->number = this_state->number;
    p->nshifts = static_cast<short>(nshifts);
    memcpy(p->shift, shiftset, nshifts * sizeof(short));

    if (last_shift != nullptr)
        last_shift->next = p;
    else
        first_shift = p;
    last_shift = p;
}

static void save_reductions() {
    int count = 0;
    for (short *isp = itemset; isp < itemsetend; isp++) {
        int item = ritem[*isp];
        if (item < 0) redset[count++] = static_cast<short>(-item);
    }
    if (count == 0) return;

    reductions *p =
        static_cast<reductions *>(allocate(offsetof(reductions, rules) + count * sizeof(short)));
    p->number = this_state->number;
    p->nreds = static_cast<short>(count);
    memcpy(p->rules, redset, count * sizeof(short));

    if (last_reduction != nullptr)
        last_reduction->next = p;
    else
        first_reduction = p;
    last_reduction = p;
}

static void generate_states() {
    allocate_storage();
    itemset = static_cast<short *>(allocate(nitems * sizeof(short)));
    ruleset = static_cast<unsigned *>(allocate(((nrules + 31) / 32) * sizeof(unsigned)));
    set_first_derives();
    initialize_states();
    nshifts = 0;

    while (this_state != nullptr) {
        closure(this_state->items, this_state->nitems);
        save_reductions();
        new_itemsets();
        append_states();
        if (nshifts > 0) save_shifts();
        this_state = this_state->next;
    }

    finalize_closure();
    free_storage();
}

void lr0() {
    first_state = last_state = this_state = nullptr;
    first_shift = nullptr;
    last_shift = nullptr;
    first_reduction = nullptr;
    last_reduction = nullptr;
    nstates = 0;
    set_derives();
    set_nullable();
    generate_states();
}
