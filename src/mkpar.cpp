// Parse actions: one sorted action list per state, conflict resolution by
// precedence and associativity, the never-reduced and conflict summaries, and
// the default reduction of each state.
#include <algorithm>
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
    // By state: the rule of a state that only reduces, by that one rule, on
    // some token other than `error`, or 0.  Such a state's default reduction
    // is its only action, so its list is left empty (see Actions).
    std::vector<short> only_default;
    void find_only_defaults();
    void count_actions();
    // Scratch for build_list: a state's reductions as token << 16 | rule.
    std::vector<int> reduction_keys;
    void build_list(int stateno);
    void resolve_plain_list(int stateno);
    // Scratch for most_reductions, by rule, all zero between states.
    std::vector<int> reduction_count;
    // What build_list saw of the list it made: whether a token has more
    // than one action, and whether the state shifts.
    bool overlap = false;
    bool any_shift = false;
    void find_final_state();
    void remove_conflicts(int i);
    void mark_used_rules(int i);
    void unused_rules();
    void total_conflicts();
    int sole_reduction(int stateno);
    int most_reductions(int stateno);
    void run();
};

}  // namespace

// A state with no shift on a token and one reduction, not the final state
// (whose accepting is written apart from its list).  The error token is
// symbol 1, and bits past the last token are never set in a lookahead set.
void ActionBuilder::find_only_defaults() {
    only_default.assign(a.nstates, 0);
    const int tokensetsize = la.tokensetsize;
    for (int s = 0; s < a.nstates; s++) {
        if (s == out.final_state || la.lookaheads[s + 1] - la.lookaheads[s] != 1) continue;
        const shifts *sp = a.shift_table[s];
        if (sp != nullptr && sp->nshifts > 0 && a.accessing_symbol[sp->shift[0]] < g.start_symbol)
            continue;
        const int i = la.lookaheads[s];
        const unsigned *row = la.LA.data() + static_cast<size_t>(i) * tokensetsize;
        bool on_token = (row[0] & ~2u) != 0;
        for (int w = 1; w < tokensetsize && !on_token; w++) on_token = row[w] != 0;
        if (on_token) only_default[s] = la.LAruleno[i];
    }
}

// The records are counted first, so that they take one allocation of their
// own size.
void ActionBuilder::count_actions() {
    size_t n = 0;
    const int tokensetsize = la.tokensetsize;
    for (int s = 0; s < a.nstates; s++) {
        if (only_default[s]) continue;
        const shifts *sp = a.shift_table[s];
        for (int i = 0; sp != nullptr && i < sp->nshifts; i++) {
            if (a.accessing_symbol[sp->shift[i]] >= g.start_symbol) break;
            n++;
        }
        const unsigned *row = la.LA.data() + static_cast<size_t>(la.lookaheads[s]) * tokensetsize;
        const unsigned *end = la.LA.data() + static_cast<size_t>(la.lookaheads[s + 1]) * tokensetsize;
        for (; row != end; row++) n += static_cast<size_t>(__builtin_popcount(*row));
    }
    out.records.reserve(n);
}

// Appends the list of a state in its order: by token, the shift first, then
// the reductions by rule.  The reductions are gathered as (token, rule) keys
// and sorted, then merged with the shifts, which the automaton keeps in token
// order.
void ActionBuilder::build_list(int stateno) {
    const int tokensetsize = la.tokensetsize, ntokens = g.ntokens;
    reduction_keys.clear();
    int m = la.lookaheads[stateno];
    int n = la.lookaheads[stateno + 1];
    for (int i = m; i < n; i++) {
        int ruleno = la.LAruleno[i];
        const unsigned *row = la.LA.data() + static_cast<size_t>(i) * tokensetsize;
        for (int w = 0; w < tokensetsize; w++) {
            for (unsigned bits = row[w]; bits != 0; bits &= bits - 1) {
                int j = w * 32 + __builtin_ctz(bits);
                if (j < ntokens) reduction_keys.push_back(j << 16 | ruleno);
            }
        }
    }
    if (n - m > 1) std::sort(reduction_keys.begin(), reduction_keys.end());

    // The records are written in place, field by field: a record built
    // whole and copied in costs a stall on every action of a large grammar.
    const shifts *sp = a.shift_table[stateno];
    int nshifts = 0;
    while (sp != nullptr && nshifts < sp->nshifts &&
           a.accessing_symbol[sp->shift[nshifts]] < g.start_symbol)
        nshifts++;
    any_shift = nshifts > 0;
    size_t at = out.records.size();
    out.records.resize(at + nshifts + reduction_keys.size());
    action *w = out.records.data() + at;
    int last_symbol = -1;
    overlap = false;
    auto append = [&](int symbol, int number, int code) {
        if (symbol == last_symbol) overlap = true;
        last_symbol = symbol;
        w->symbol = static_cast<short>(symbol);
        w->number = static_cast<short>(number);
        w->action_code = static_cast<char>(code);
        w->suppressed = 0;
        ++w;
    };
    size_t r = 0;
    for (int i = 0; i < nshifts; i++) {
        int k = sp->shift[i];
        int symbol = a.accessing_symbol[k];
        for (; r < reduction_keys.size() && (reduction_keys[r] >> 16) < symbol; r++)
            append(reduction_keys[r] >> 16, reduction_keys[r] & 0xffff, 2);
        append(symbol, k, 1);
    }
    for (; r < reduction_keys.size(); r++)
        append(reduction_keys[r] >> 16, reduction_keys[r] & 0xffff, 2);
}

// A list where no token has two actions has nothing to resolve: every
// action stays active, so the rules used and the default reduction come from
// the reduction keys alone, as sole_reduction would find them on the list.
void ActionBuilder::resolve_plain_list(int stateno) {
    int ruleno = 0, count = 0;
    bool sole = !any_shift;
    for (int key : reduction_keys) {
        int rule = key & 0xffff;
        out.rules_used[rule] = 1;
        if (ruleno > 0 && rule != ruleno) sole = false;
        if ((key >> 16) != 1) count++;
        ruleno = rule;
    }
    if (g.default_reduction_most)
        out.defred[stateno] = static_cast<short>(most_reductions(stateno));
    else
        out.defred[stateno] = static_cast<short>(sole && count > 0 ? ruleno : 0);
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
    action *end = out.records.data() + out.first[i + 1];
    for (action *p = out.records.data() + out.first[i]; p != end; ++p) {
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
    for (const action *p = out.begin(i); p != out.end(i); ++p)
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
    for (const action *p = out.begin(stateno); p != out.end(stateno); ++p) {
        if (p->suppressed != 0) continue;
        if (p->action_code == 1) return 0;
        if (ruleno > 0 && p->number != ruleno) return 0;
        if (p->symbol != 1) count++;
        ruleno = p->number;
    }
    return count == 0 ? 0 : ruleno;
}

// With %define lr.default-reduction most: the sole reduction where there is
// one, and otherwise the rule of the most active reductions on tokens other
// than `error` (the lowest-numbered rule of a tie), whether or not the state
// also shifts; such a default is taken after the lookahead matched nothing
// else (default_reads).  A state where a %nonassoc token had its actions
// removed keeps none, as above.
int ActionBuilder::most_reductions(int stateno) {
    if (nonassoc_removed[stateno]) return 0;
    int sole = sole_reduction(stateno);
    if (sole != 0) return sole;
    int best = 0, best_count = 0;
    for (const action *p = out.begin(stateno); p != out.end(stateno); ++p) {
        if (p->suppressed != 0 || p->action_code != 2 || p->symbol == 1) continue;
        int &n = reduction_count[p->number];
        if (++n > best_count || (n == best_count && p->number < best)) {
            best = p->number;
            best_count = n;
        }
    }
    for (const action *p = out.begin(stateno); p != out.end(stateno); ++p)
        if (p->action_code == 2) reduction_count[p->number] = 0;
    if (best != 0) out.default_reads[stateno] = 1;
    return best;
}

// Each state's list is resolved, its reductions counted as used and its
// default reduction found right after it is built, while it is still in the
// cache: a large grammar's lists run to megabytes.
void ActionBuilder::run() {
    const int nstates = a.nstates;
    find_final_state();
    out.first.assign(nstates + 1, 0);
    find_only_defaults();
    count_actions();
    out.SRtotal = 0;
    out.RRtotal = 0;
    out.SRconflicts.assign(nstates, 0);
    out.RRconflicts.assign(nstates, 0);
    nonassoc_removed.assign(nstates, 0);
    out.rules_used.assign(g.nrules, 0);
    out.defred.assign(nstates, 0);
    out.default_reads.assign(nstates, 0);
    out.accessing_symbol = a.accessing_symbol;
    if (g.default_reduction_most) reduction_count.assign(g.nrules, 0);
    for (int i = 0; i < nstates; i++) {
        if (const int rule = only_default[i]) {
            out.first[i + 1] = static_cast<int>(out.records.size());
            out.rules_used[rule] = 1;
            out.defred[i] = static_cast<short>(rule);
            continue;
        }
        build_list(i);
        out.first[i + 1] = static_cast<int>(out.records.size());
        if (!overlap) {
            resolve_plain_list(i);
            continue;
        }
        remove_conflicts(i);
        mark_used_rules(i);
        out.defred[i] = static_cast<short>(g.default_reduction_most ? most_reductions(i)
                                                                    : sole_reduction(i));
    }
    unused_rules();
    total_conflicts();
}

Actions make_parser(const Grammar &g, const Automaton &a, const Lookaheads &la) {
    Actions actions;
    ActionBuilder builder{g, a, la, actions, {}, {}, {}, {}};
    builder.run();
    return actions;
}

void empty_reductions(const Grammar &g, const Actions &actions, int state, std::vector<int> &out) {
    out.clear();
    if (actions.only_default(state)) {
        const int rule = actions.defred[state];
        if (g.rrhs[rule] + 1 == g.rrhs[rule + 1]) out.push_back(rule);
        return;
    }
    for (const action *p = actions.begin(state); p != actions.end(state); ++p) {
        if (p->action_code != 2 || p->suppressed > 1) continue;
        const int rule = p->number;
        if (g.rrhs[rule] + 1 != g.rrhs[rule + 1]) continue;
        auto at = std::lower_bound(out.begin(), out.end(), rule);
        if (at == out.end() || *at != rule) out.insert(at, rule);
    }
}

bool shifts_token(const Actions &actions, int state, int token) {
    for (const action *p = actions.begin(state); p != actions.end(state); ++p)
        if (p->symbol == token && p->action_code == 1) return p->suppressed == 0;
    return false;
}
