// Parse actions: one sorted action list per state, conflict resolution by
// precedence and associativity, the never-reduced and conflict summaries, and
// the default reduction of each state.
#include <cstdlib>

#include "mkpar.h"
#include "error.h"
#include "reader.h"

action **parser;
short final_state;
short *SRconflicts;
short *RRconflicts;
int SRtotal;
int RRtotal;
short *rules_used;
short nunused;
short *defred;

// States where a %nonassoc token had both its shift and its reduction
// removed.  Such a state must not reduce by default: a default reduction is
// taken before the lookahead is examined, so the parser would reduce on the
// token instead of reporting it as an error.
static char *nonassoc_removed;

// Action records come from blocks of zero-filled records, one allocation per
// block instead of one per action; free_parser releases the blocks.
struct action_block {
    action_block *next;
    action records[1024];
};
static action_block *action_blocks;
static int actions_left;

static action *new_action(int symbol, int number, int code) {
    if (actions_left == 0) {
        action_block *b = static_cast<action_block *>(allocate(sizeof(action_block)));
        b->next = action_blocks;
        action_blocks = b;
        actions_left = 1024;
    }
    action *a = &action_blocks->records[1024 - actions_left--];
    a->symbol = static_cast<short>(symbol);
    a->number = static_cast<short>(number);
    a->action_code = static_cast<char>(code);
    return a;
}

static action *get_shifts(int stateno) {
    action *actions = nullptr;
    shifts *sp = shift_table[stateno];
    if (sp == nullptr) return nullptr;
    // Walking the targets backwards and pushing at the front leaves the list
    // in ascending token order.
    for (int i = sp->nshifts - 1; i >= 0; i--) {
        int k = sp->shift[i];
        int symbol = accessing_symbol[k];
        if (symbol >= start_symbol) continue;
        action *a = new_action(symbol, k, 1);
        a->next = actions;
        actions = a;
    }
    return actions;
}

// Keeps the list order: by symbol, the shift first, then reductions by rule.
static action *add_reduce(action *actions, int ruleno, int symbol) {
    action *prev = nullptr;
    action *next = actions;
    while (next != nullptr && next->symbol < symbol) {
        prev = next;
        next = next->next;
    }
    while (next != nullptr && next->symbol == symbol && next->action_code == 1) {
        prev = next;
        next = next->next;
    }
    while (next != nullptr && next->symbol == symbol && next->action_code == 2 &&
           next->number < ruleno) {
        prev = next;
        next = next->next;
    }
    action *a = new_action(symbol, ruleno, 2);
    a->next = next;
    if (prev == nullptr) return a;
    prev->next = a;
    return actions;
}

static action *add_reductions(int stateno, action *actions) {
    int m = lookaheads[stateno];
    int n = lookaheads[stateno + 1];
    for (int i = m; i < n; i++) {
        int ruleno = LAruleno[i];
        const unsigned *row = LA + static_cast<size_t>(i) * tokensetsize;
        // Tokens in descending order, as a bit-by-bit scan would meet them,
        // skipping the zero words of the set whole.
        for (int w = tokensetsize - 1; w >= 0; w--) {
            for (unsigned bits = row[w]; bits != 0;) {
                int b = 31 - __builtin_clz(bits);
                bits &= ~(1u << b);
                int j = w * 32 + b;
                if (j < ntokens) actions = add_reduce(actions, ruleno, j);
            }
        }
    }
    return actions;
}

static action *parse_actions(int stateno) {
    return add_reductions(stateno, get_shifts(stateno));
}

static void find_final_state() {
    int goal = ritem[1];
    shifts *p = shift_table[0];
    for (int i = p->nshifts - 1; i >= 0; i--) {
        final_state = p->shift[i];
        if (accessing_symbol[final_state] == goal) break;
    }
}

// Each action after the first of its symbol is a reduction and is resolved
// against the preferred action `pref`.  The test for a shift looks only at the
// code, so after a %nonassoc token removed both actions a further reduction is
// still weighed against the removed shift and may become active.
int prec_of(const action *a) {
    return a->action_code == 1 ? symbol_prec[a->symbol] : rprec[a->number];
}

int assoc_of(const action *a) {
    return a->action_code == 1 ? symbol_assoc[a->symbol] : rassoc[a->number];
}

static void remove_conflicts(int i) {
    int SRcount = 0;
    int RRcount = 0;
    int symbol = -1;
    action *pref = nullptr;
    for (action *p = parser[i]; p != nullptr; p = p->next) {
        if (p->symbol != symbol) {
            pref = p;
            symbol = p->symbol;
        } else if (i == final_state && symbol == 0) {
            SRcount++;
            p->suppressed = 1;
        } else if (pref->action_code == 1) {
            const int pref_prec = prec_of(pref), prec = prec_of(p);
            if (pref_prec > 0 && prec > 0) {
                if (pref_prec < prec) {
                    pref->suppressed = 2;
                    pref = p;
                } else if (pref_prec > prec) {
                    p->suppressed = 2;
                } else if (assoc_of(pref) == ASSOC_LEFT) {
                    pref->suppressed = 2;
                    pref = p;
                } else if (assoc_of(pref) == ASSOC_RIGHT) {
                    p->suppressed = 2;
                } else {
                    pref->suppressed = 2;
                    p->suppressed = 2;
                    nonassoc_removed[i] = 1;
                }
            } else {
                SRcount++;
                p->suppressed = 1;
            }
        } else {
            RRcount++;
            p->suppressed = 1;
        }
    }
    SRtotal += SRcount;
    RRtotal += RRcount;
    SRconflicts[i] = static_cast<short>(SRcount);
    RRconflicts[i] = static_cast<short>(RRcount);
}

static void mark_used_rules(int i) {
    for (action *p = parser[i]; p != nullptr; p = p->next)
        if (p->action_code == 2 && p->suppressed == 0) rules_used[p->number] = 1;
}

static void unused_rules() {
    nunused = 0;
    for (int i = 3; i < nrules; i++)
        if (!rules_used[i]) nunused++;
    if (nunused == 1)
        fprintf(stderr, "%s: 1 rule never reduced\n", myname);
    else if (nunused > 1)
        fprintf(stderr, "%s: %d rules never reduced\n", myname, nunused);
}

// A kind of conflict the grammar expects in exactly this number is left out
// of the summary.
static void total_conflicts() {
    int sr = SRtotal == expect_sr ? 0 : SRtotal;
    int rr = RRtotal == expect_rr ? 0 : RRtotal;
    if (sr + rr == 0) return;
    fprintf(stderr, "%s: ", myname);
    if (sr == 1)
        fprintf(stderr, "1 shift/reduce conflict");
    else if (sr > 1)
        fprintf(stderr, "%d shift/reduce conflicts", sr);
    if (sr && rr) fprintf(stderr, ", ");
    if (rr == 1)
        fprintf(stderr, "1 reduce/reduce conflict");
    else if (rr > 1)
        fprintf(stderr, "%d reduce/reduce conflicts", rr);
    fprintf(stderr, ".\n");
}

void check_expected_conflicts() {
    if (expect_sr >= 0 && SRtotal != expect_sr)
        unexpected_conflicts(expect_sr_line, "shift/reduce", expect_sr, SRtotal);
    if (expect_rr >= 0 && RRtotal != expect_rr)
        unexpected_conflicts(expect_rr_line, "reduce/reduce", expect_rr, RRtotal);
}

// A default reduction needs no active shift, one rule for every active
// reduction and at least one of them on a token other than `error`.
static int sole_reduction(int stateno) {
    if (nonassoc_removed[stateno]) return 0;
    int count = 0;
    int ruleno = 0;
    for (action *p = parser[stateno]; p != nullptr; p = p->next) {
        if (p->suppressed != 0) continue;
        if (p->action_code == 1) return 0;
        if (ruleno > 0 && p->number != ruleno) return 0;
        if (p->symbol != 1) count++;
        ruleno = p->number;
    }
    return count == 0 ? 0 : ruleno;
}

// Each state's list is resolved, its reductions counted as used and its
// default reduction found right after it is built, while it is still in the
// cache: a large grammar's lists run to megabytes.
void make_parser() {
    find_final_state();
    parser = static_cast<action **>(allocate(nstates * sizeof(action *)));
    SRtotal = 0;
    RRtotal = 0;
    SRconflicts = static_cast<short *>(allocate(nstates * sizeof(short)));
    RRconflicts = static_cast<short *>(allocate(nstates * sizeof(short)));
    nonassoc_removed = static_cast<char *>(allocate(nstates));
    rules_used = static_cast<short *>(allocate(nrules * sizeof(short)));
    defred = static_cast<short *>(allocate(nstates * sizeof(short)));
    for (int i = 0; i < nstates; i++) {
        parser[i] = parse_actions(i);
        remove_conflicts(i);
        mark_used_rules(i);
        defred[i] = static_cast<short>(sole_reduction(i));
    }
    unused_rules();
    total_conflicts();
    free(nonassoc_removed);
    nonassoc_removed = nullptr;
}

void free_parser() {
    while (action_blocks != nullptr) {
        action_block *next = action_blocks->next;
        free(action_blocks);
        action_blocks = next;
    }
    actions_left = 0;
    free(parser);
    parser = nullptr;
}
