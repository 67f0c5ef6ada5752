// The verbose report: every state with its kernel, empty rules, conflicts and
// actions, then the rules never reduced, the conflicts per state and the
// totals.  Rule numbers are shown as the user numbers them (internal - 2).
#include <cstdlib>

#include "common.h"

// The empty rules reduced in the state being written, ascending.
static short *null_rules;

static void print_conflicts(int state) {
    int symbol = -1;
    int number = 0;
    bool ref_is_shift = false;
    for (action *p = parser[state]; p != nullptr; p = p->next) {
        if (p->suppressed == 2) continue;
        if (p->symbol != symbol) {
            symbol = p->symbol;
            number = p->number;
            ref_is_shift = p->action_code == 1;
            continue;
        }
        if (p->suppressed != 1) continue;
        if (state == final_state && symbol == 0)
            fprintf(verbose_file, "%d: shift/reduce conflict (accept, reduce %d) on $end\n", state,
                    p->number - 2);
        else if (ref_is_shift)
            fprintf(verbose_file, "%d: shift/reduce conflict (shift %d, reduce %d) on %s\n", state,
                    number, p->number - 2, symbol_name[symbol]);
        else
            fprintf(verbose_file, "%d: reduce/reduce conflict (reduce %d, reduce %d) on %s\n", state,
                    number - 2, p->number - 2, symbol_name[symbol]);
    }
}

static int rule_of_item(int item) {
    const short *sp = ritem + item;
    while (*sp >= 0) sp++;
    return -*sp;
}

static void print_core(int state) {
    core *statep = state_table[state];
    for (int i = 0; i < statep->nitems; i++) {
        int item = statep->items[i];
        int rule = rule_of_item(item);
        fprintf(verbose_file, "\t%s : ", symbol_name[rlhs[rule]]);
        int j = rrhs[rule];
        for (; j < item; j++) fprintf(verbose_file, "%s ", symbol_name[ritem[j]]);
        putc('.', verbose_file);
        for (; ritem[j] >= 0; j++) fprintf(verbose_file, " %s", symbol_name[ritem[j]]);
        fprintf(verbose_file, "  (%d)\n", rule - 2);
    }
}

static void print_nulls(int state) {
    int nnulls = 0;
    for (action *p = parser[state]; p != nullptr; p = p->next) {
        if (p->action_code != 2 || p->suppressed > 1) continue;
        int rule = p->number;
        if (rrhs[rule] + 1 != rrhs[rule + 1]) continue;
        int j = 0;
        while (j < nnulls && null_rules[j] < rule) j++;
        if (j < nnulls && null_rules[j] == rule) continue;
        for (int k = nnulls; k > j; k--) null_rules[k] = null_rules[k - 1];
        null_rules[j] = static_cast<short>(rule);
        nnulls++;
    }
    for (int i = 0; i < nnulls; i++)
        fprintf(verbose_file, "\t%s : .  (%d)\n", symbol_name[rlhs[null_rules[i]]], null_rules[i] - 2);
    fprintf(verbose_file, "\n");
}

static void print_shifts(action *p) {
    bool any = false;
    for (action *q = p; q != nullptr; q = q->next)
        if (q->action_code == 1 && q->suppressed < 2) any = true;
    if (!any) return;
    for (; p != nullptr; p = p->next)
        if (p->action_code == 1 && p->suppressed == 0)
            fprintf(verbose_file, "\t%s  shift %d\n", symbol_name[p->symbol], p->number);
}

static void print_reductions(action *p, int defred) {
    bool any = false;
    for (action *q = p; q != nullptr; q = q->next)
        if (q->action_code == 2 && q->suppressed < 2) any = true;
    if (!any) {
        fprintf(verbose_file, "\t.  error\n");
        return;
    }
    for (; p != nullptr; p = p->next)
        if (p->action_code == 2 && p->suppressed == 0 && p->number != defred)
            fprintf(verbose_file, "\t%s  reduce %d\n", symbol_name[p->symbol], p->number - 2);
    if (defred > 0) fprintf(verbose_file, "\t.  reduce %d\n", defred - 2);
}

static void print_gotos(int stateno) {
    putc('\n', verbose_file);
    shifts *sp = shift_table[stateno];
    for (int i = 0; i < sp->nshifts; i++) {
        int k = sp->shift[i];
        int as = accessing_symbol[k];
        if (as >= start_symbol) fprintf(verbose_file, "\t%s  goto %d\n", symbol_name[as], k);
    }
}

static void print_actions(int stateno) {
    if (stateno == final_state) fprintf(verbose_file, "\t$end  accept\n");
    action *p = parser[stateno];
    if (p != nullptr) {
        print_shifts(p);
        print_reductions(p, defred[stateno]);
    }
    shifts *sp = shift_table[stateno];
    if (sp != nullptr && sp->nshifts > 0 && accessing_symbol[sp->shift[sp->nshifts - 1]] >= start_symbol)
        print_gotos(stateno);
}

static void print_state(int state) {
    if (state) fprintf(verbose_file, "\n\n");
    if (SRconflicts[state] || RRconflicts[state]) print_conflicts(state);
    fprintf(verbose_file, "state %d\n", state);
    print_core(state);
    print_nulls(state);
    print_actions(state);
}

static void log_unused() {
    fprintf(verbose_file, "\n\nRules never reduced:\n");
    for (int i = 3; i < nrules; i++) {
        if (rules_used[i]) continue;
        fprintf(verbose_file, "\t%s :", symbol_name[rlhs[i]]);
        for (const short *p = ritem + rrhs[i]; *p >= 0; p++) fprintf(verbose_file, " %s", symbol_name[*p]);
        fprintf(verbose_file, "  (%d)\n", i - 2);
    }
}

static void log_conflicts() {
    fprintf(verbose_file, "\n\n");
    for (int i = 0; i < nstates; i++) {
        if (!SRconflicts[i] && !RRconflicts[i]) continue;
        fprintf(verbose_file, "State %d contains ", i);
        if (SRconflicts[i] == 1)
            fprintf(verbose_file, "1 shift/reduce conflict");
        else if (SRconflicts[i] > 1)
            fprintf(verbose_file, "%d shift/reduce conflicts", SRconflicts[i]);
        if (SRconflicts[i] && RRconflicts[i]) fprintf(verbose_file, ", ");
        if (RRconflicts[i] == 1)
            fprintf(verbose_file, "1 reduce/reduce conflict");
        else if (RRconflicts[i] > 1)
            fprintf(verbose_file, "%d reduce/reduce conflicts", RRconflicts[i]);
        fprintf(verbose_file, ".\n");
    }
}

void verbose() {
    if (!vflag) return;
    null_rules = static_cast<short *>(malloc(nrules * sizeof(short)));
    if (null_rules == nullptr) no_space();
    fprintf(verbose_file, "\f\n");
    for (int i = 0; i < nstates; i++) print_state(i);
    free(null_rules);
    null_rules = nullptr;
    if (nunused) log_unused();
    if (SRtotal || RRtotal) log_conflicts();
    fprintf(verbose_file, "\n\n%d terminals, %d nonterminals\n", ntokens, nvars);
    fprintf(verbose_file, "%d grammar rules, %d states\n", nrules - 2, nstates);
}
