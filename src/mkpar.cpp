// Parse actions: one sorted action list per state, conflict resolution by
// precedence and associativity, the never-reduced and conflict summaries, and
// the default reduction of each state.
#include <cstdio>
#include <cstdlib>

#include "mkpar.h"
#include "error.h"
#include "settings.h"

namespace {

// The working state of one run of make_parser; the lists and tables it
// hands on are built in `out` directly.
struct ActionBuilder {
    const Grammar &g;
    const Automaton &a;
    const Lookaheads &la;
    Actions &out;
    // States where a %nonassoc token had both its shift and its reduction
    // removed.  Such a state must not reduce by default: a default reduction
    // is taken before the lookahead is examined, so the parser would reduce
    // on the token instead of reporting it as an error.
    std::vector<char> nonassoc_removed;
    // The free records of the newest block.
    action *next_record = nullptr;
    int actions_left = 0;

    void new_block();
    action *new_action(int symbol, int number, int code);
    action *get_shifts(int stateno);
    action *add_reduce(action *actions, int ruleno, int symbol);
    action *add_reductions(int stateno, action *actions);
    void find_final_state();
    void remove_conflicts(int i);
    void mark_used_rules(int i);
    void unused_rules();
    void total_conflicts();
    int sole_reduction(int stateno);
    void run();
};

}  // namespace

void free_block::operator()(action_block *b) const { free(b); }

void ActionBuilder::new_block() {
    out.blocks.emplace_back(static_cast<action_block *>(allocate(sizeof(action_block))));
    next_record = out.blocks.back()->records;
    actions_left = 1024;
}

inline action *ActionBuilder::new_action(int symbol, int number, int code) {
    if (actions_left == 0) new_block();
    action *p = next_record++;
    actions_left--;
    p->symbol = static_cast<short>(symbol);
    p->number = static_cast<short>(number);
    p->action_code = static_cast<char>(code);
    return p;
}

action *ActionBuilder::get_shifts(int stateno) {
    action *actions = nullptr;
    const shifts *sp = a.shift_table[stateno];
    if (sp == nullptr) return nullptr;
    // Walking the targets backwards and pushing at the front leaves the list
    // in ascending token order.
    for (int i = sp->nshifts - 1; i >= 0; i--) {
        int k = sp->shift[i];
        int symbol = a.accessing_symbol[k];
        if (symbol >= g.start_symbol) continue;
        action *p = new_action(symbol, k, 1);
        p->next = actions;
        actions = p;
    }
    return actions;
}

// Keeps the list order: by symbol, the shift first, then reductions by rule.
action *ActionBuilder::add_reduce(action *actions, int ruleno, int symbol) {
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
    action *p = new_action(symbol, ruleno, 2);
    p->next = next;
    if (prev == nullptr) return p;
    prev->next = p;
    return actions;
}

action *ActionBuilder::add_reductions(int stateno, action *actions) {
    const int tokensetsize = la.tokensetsize, ntokens = g.ntokens;
    int m = la.lookaheads[stateno];
    int n = la.lookaheads[stateno + 1];
    for (int i = m; i < n; i++) {
        int ruleno = la.LAruleno[i];
        const unsigned *row = la.LA.data() + static_cast<size_t>(i) * tokensetsize;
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

void ActionBuilder::find_final_state() {
    int goal = g.ritem[1];
    const shifts *p = a.shift_table[0];
    for (int i = p->nshifts - 1; i >= 0; i--) {
        out.final_state = p->shift[i];
        if (a.accessing_symbol[out.final_state] == goal) break;
    }
}

// Each action after the first of its symbol is a reduction and is resolved
// against the preferred action `pref`.  The test for a shift looks only at the
// code, so after a %nonassoc token removed both actions a further reduction is
// still weighed against the removed shift and may become active.
int prec_of(const Grammar &g, const action *a) {
    return a->action_code == 1 ? g.symbol_prec[a->symbol] : g.rprec[a->number];
}

int assoc_of(const Grammar &g, const action *a) {
    return a->action_code == 1 ? g.symbol_assoc[a->symbol] : g.rassoc[a->number];
}

void ActionBuilder::remove_conflicts(int i) {
    int SRcount = 0;
    int RRcount = 0;
    int symbol = -1;
    action *pref = nullptr;
    for (action *p = out.parser[i]; p != nullptr; p = p->next) {
        if (p->symbol != symbol) {
            pref = p;
            symbol = p->symbol;
        } else if (i == out.final_state && symbol == 0) {
            SRcount++;
            p->suppressed = 1;
        } else if (pref->action_code == 1) {
            const int pref_prec = prec_of(g, pref), prec = prec_of(g, p);
            // A %precedence level orders, but does not settle a tie of its own.
            if (pref_prec > 0 && prec > 0 &&
                (pref_prec != prec || assoc_of(g, pref) != ASSOC_PRECEDENCE)) {
                if (pref_prec < prec) {
                    pref->suppressed = 2;
                    pref = p;
                } else if (pref_prec > prec) {
                    p->suppressed = 2;
                } else if (assoc_of(g, pref) == ASSOC_LEFT) {
                    pref->suppressed = 2;
                    pref = p;
                } else if (assoc_of(g, pref) == ASSOC_RIGHT) {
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
    out.SRtotal += SRcount;
    out.RRtotal += RRcount;
    out.SRconflicts[i] = static_cast<short>(SRcount);
    out.RRconflicts[i] = static_cast<short>(RRcount);
}

void ActionBuilder::mark_used_rules(int i) {
    for (const action *p = out.parser[i]; p != nullptr; p = p->next)
        if (p->action_code == 2 && p->suppressed == 0) out.rules_used[p->number] = 1;
}

void ActionBuilder::unused_rules() {
    out.nunused = 0;
    for (int i = 3; i < g.nrules; i++)
        if (!out.rules_used[i]) out.nunused++;
    if (out.nunused == 1)
        fprintf(stderr, "%s: 1 rule never reduced\n", myname);
    else if (out.nunused > 1)
        fprintf(stderr, "%s: %d rules never reduced\n", myname, out.nunused);
}

// A kind of conflict the grammar expects in exactly this number is left out
// of the summary.
void ActionBuilder::total_conflicts() {
    int sr = out.SRtotal == g.expect_sr ? 0 : out.SRtotal;
    int rr = out.RRtotal == g.expect_rr ? 0 : out.RRtotal;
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

void check_expected_conflicts(const Grammar &g, const Actions &actions) {
    if (g.expect_sr >= 0 && actions.SRtotal != g.expect_sr)
        unexpected_conflicts(g.expect_sr_line, "shift/reduce", g.expect_sr, actions.SRtotal);
    if (g.expect_rr >= 0 && actions.RRtotal != g.expect_rr)
        unexpected_conflicts(g.expect_rr_line, "reduce/reduce", g.expect_rr, actions.RRtotal);
}

// A default reduction needs no active shift, one rule for every active
// reduction and at least one of them on a token other than `error`.
int ActionBuilder::sole_reduction(int stateno) {
    if (nonassoc_removed[stateno]) return 0;
    int count = 0;
    int ruleno = 0;
    for (const action *p = out.parser[stateno]; p != nullptr; p = p->next) {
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
void ActionBuilder::run() {
    const int nstates = a.nstates;
    find_final_state();
    out.parser.assign(nstates, nullptr);
    out.SRtotal = 0;
    out.RRtotal = 0;
    out.SRconflicts.assign(nstates, 0);
    out.RRconflicts.assign(nstates, 0);
    nonassoc_removed.assign(nstates, 0);
    out.rules_used.assign(g.nrules, 0);
    out.defred.assign(nstates, 0);
    out.accessing_symbol = a.accessing_symbol;
    for (int i = 0; i < nstates; i++) {
        out.parser[i] = add_reductions(i, get_shifts(i));
        remove_conflicts(i);
        mark_used_rules(i);
        out.defred[i] = static_cast<short>(sole_reduction(i));
    }
    unused_rules();
    total_conflicts();
}

Actions make_parser(const Grammar &g, const Automaton &a, const Lookaheads &la) {
    Actions actions;
    ActionBuilder builder{g, a, la, actions, {}, nullptr, 0};
    builder.run();
    return actions;
}
