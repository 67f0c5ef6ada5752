// The verbose report: every state with its kernel, empty rules, conflicts and
// actions, then the rules never reduced, the conflicts per state and the
// totals.  Rule numbers are shown as the user numbers them (internal - 2).
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "verbose.h"
#include "error.h"
#include "mkpar.h"
#include "reader.h"

// The empty rules reduced in the state being written, ascending.
static short *null_rules;

// The report runs to megabytes for a large grammar, so it is assembled in a
// buffer of its own and handed to the stream in large blocks; verbose()
// flushes it before it returns.
static char out_buf[16384];
static size_t out_len;

static void flush_out() {
    fwrite(out_buf, 1, out_len, verbose_file);
    out_len = 0;
}

static void put_char(char c) {
    if (out_len == sizeof out_buf) flush_out();
    out_buf[out_len++] = c;
}

static void put_text(const char *s) {
    size_t n = strlen(s);
    if (n > sizeof out_buf - out_len) {
        flush_out();
        if (n > sizeof out_buf) {
            fwrite(s, 1, n, verbose_file);
            return;
        }
    }
    memcpy(out_buf + out_len, s, n);
    out_len += n;
}

// Numbers are most of the report's lines: converted straight into the buffer.
static void put_number(int n) {
    if (sizeof out_buf - out_len < 12) flush_out();
    out_len = static_cast<size_t>(std::to_chars(out_buf + out_len, out_buf + sizeof out_buf, n).ptr -
                                  out_buf);
}

// For the rarer lines.
static void put_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void put_format(const char *format, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof line) {
        for (int i = 0; i < n; ++i) put_char(line[i]);
        return;
    }
    // Longer than the line buffer (very long symbol names): straight to the
    // stream, after what is buffered.
    flush_out();
    va_start(ap, format);
    vfprintf(verbose_file, format, ap);
    va_end(ap);
}

// "\t<name>  <what> <number>\n", the line of one action or goto.
static void put_action_line(const char *name, const char *what, int number) {
    put_char('\t');
    put_text(name);
    put_text(what);
    put_number(number);
    put_char('\n');
}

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
            put_format("%d: shift/reduce conflict (accept, reduce %d) on $end\n", state,
                    p->number - 2);
        else if (ref_is_shift)
            put_format("%d: shift/reduce conflict (shift %d, reduce %d) on %s\n", state,
                    number, p->number - 2, symbol_name[symbol]);
        else
            put_format("%d: reduce/reduce conflict (reduce %d, reduce %d) on %s\n", state,
                    number - 2, p->number - 2, symbol_name[symbol]);
    }
}

static void print_core(int state) {
    core *statep = state_table[state];
    for (int i = 0; i < statep->nitems; i++) {
        int item = statep->items[i];
        int rule = rule_of_item(item);
        put_char('\t');
        put_text(symbol_name[rlhs[rule]]);
        put_text(" : ");
        int j = rrhs[rule];
        for (; j < item; j++) {
            put_text(symbol_name[ritem[j]]);
            put_char(' ');
        }
        put_char('.');
        for (; ritem[j] >= 0; j++) {
            put_char(' ');
            put_text(symbol_name[ritem[j]]);
        }
        put_text("  (");
        put_number(rule - 2);
        put_text(")\n");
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
    for (int i = 0; i < nnulls; i++) {
        put_char('\t');
        put_text(symbol_name[rlhs[null_rules[i]]]);
        put_text(" : .  (");
        put_number(null_rules[i] - 2);
        put_text(")\n");
    }
    put_char('\n');
}

static void print_shifts(action *p) {
    bool any = false;
    for (action *q = p; q != nullptr && !any; q = q->next)
        if (q->action_code == 1 && q->suppressed < 2) any = true;
    if (!any) return;
    for (; p != nullptr; p = p->next)
        if (p->action_code == 1 && p->suppressed == 0)
            put_action_line(symbol_name[p->symbol], "  shift ", p->number);
}

static void print_reductions(action *p, int defred) {
    bool any = false;
    for (action *q = p; q != nullptr && !any; q = q->next)
        if (q->action_code == 2 && q->suppressed < 2) any = true;
    if (!any) {
        put_format("\t.  error\n");
        return;
    }
    for (; p != nullptr; p = p->next)
        if (p->action_code == 2 && p->suppressed == 0 && p->number != defred)
            put_action_line(symbol_name[p->symbol], "  reduce ", p->number - 2);
    if (defred > 0) put_action_line(".", "  reduce ", defred - 2);
}

static void print_gotos(int stateno) {
    put_char('\n');
    shifts *sp = shift_table[stateno];
    for (int i = 0; i < sp->nshifts; i++) {
        int k = sp->shift[i];
        int as = accessing_symbol[k];
        if (as >= start_symbol) put_action_line(symbol_name[as], "  goto ", k);
    }
}

static void print_actions(int stateno) {
    if (stateno == final_state) put_format("\t$end  accept\n");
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
    if (state) put_text("\n\n");
    if (SRconflicts[state] || RRconflicts[state]) print_conflicts(state);
    put_text("state ");
    put_number(state);
    put_char('\n');
    print_core(state);
    print_nulls(state);
    print_actions(state);
}

static void log_unused() {
    put_format("\n\nRules never reduced:\n");
    for (int i = 3; i < nrules; i++) {
        if (rules_used[i]) continue;
        put_format("\t%s :", symbol_name[rlhs[i]]);
        for (const short *p = ritem + rrhs[i]; *p >= 0; p++) put_format(" %s", symbol_name[*p]);
        put_format("  (%d)\n", i - 2);
    }
}

static void log_conflicts() {
    put_format("\n\n");
    for (int i = 0; i < nstates; i++) {
        if (!SRconflicts[i] && !RRconflicts[i]) continue;
        put_format("State %d contains ", i);
        if (SRconflicts[i] == 1)
            put_format("1 shift/reduce conflict");
        else if (SRconflicts[i] > 1)
            put_format("%d shift/reduce conflicts", SRconflicts[i]);
        if (SRconflicts[i] && RRconflicts[i]) put_format(", ");
        if (RRconflicts[i] == 1)
            put_format("1 reduce/reduce conflict");
        else if (RRconflicts[i] > 1)
            put_format("%d reduce/reduce conflicts", RRconflicts[i]);
        put_format(".\n");
    }
}

void verbose() {
    if (!vflag) return;
    null_rules = static_cast<short *>(malloc(nrules * sizeof(short)));
    if (null_rules == nullptr) no_space();
    put_format("\f\n");
    for (int i = 0; i < nstates; i++) print_state(i);
    free(null_rules);
    null_rules = nullptr;
    if (nunused) log_unused();
    if (SRtotal || RRtotal) log_conflicts();
    put_format("\n\n%d terminals, %d nonterminals\n", ntokens, nvars);
    put_format("%d grammar rules, %d states\n", nrules - 2, nstates);
    flush_out();
}
