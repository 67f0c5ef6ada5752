// The verbose report: the rule listing, then every state with its kernel,
// empty rules, conflicts and actions, then the rules never reduced, the
// conflicts per state and the totals.  Rule numbers are shown as the user
// numbers them (internal - 2).
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "verbose.h"
#include "files.h"
#include "settings.h"

namespace {

// Short pieces of text by number, in one array: a symbol's name, or the
// "shift 12" that ends an action line.  Every piece is followed by at least
// `pad` readable bytes, so that a short piece is copied as one fixed-size
// move.
class PieceTable {
public:
    static constexpr size_t pad = 32;

    // A piece of the given parts, each of the given length; no part is
    // longer than `room` in all.
    void add(std::initializer_list<std::pair<const char *, size_t>> parts, size_t room) {
        size_t at = chars.size();
        start.push_back(static_cast<unsigned>(at));
        if (chars.capacity() < at + room) chars.reserve(2 * (at + room));
        chars.resize(at + room);
        char *p = chars.data() + at;
        for (const auto &part : parts) {
            memcpy(p, part.first, part.second);
            p += part.second;
        }
        chars.resize(static_cast<size_t>(p - chars.data()));
    }
    // After the last piece.
    void finish() {
        start.push_back(static_cast<unsigned>(chars.size()));
        chars.resize(chars.size() + pad, '\0');
    }
    const char *text(int i) const { return chars.data() + start[i]; }
    size_t length(int i) const { return start[i + 1] - start[i]; }

private:
    std::vector<char> chars;
    std::vector<unsigned> start;
};

// The report runs to megabytes for a large grammar, so it is assembled in a
// buffer of its own and handed to the stream in large blocks; the report
// flushes it when it is done.
class ReportWriter {
public:
    explicit ReportWriter(FILE *f) : file(f), buf(new char[capacity + slack]) {}
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    // Straight to the file, after whatever the stream holds: the stream would
    // only copy the block into its own buffer.  What the file refuses goes
    // through the stream after all, which then records the error for the
    // check of the outputs at the end of the run.
    void flush() {
        const char *p = buf.get();
        size_t n = len;
        len = 0;
        int fd = fileno(file);
        if (fd >= 0 && fflush(file) == 0) {
            while (n > 0) {
                ssize_t done = write(fd, p, n);
                if (done < 0 && errno == EINTR) continue;
                if (done <= 0) break;
                p += done;
                n -= static_cast<size_t>(done);
            }
        }
        if (n > 0) fwrite(p, 1, n, file);
    }

    void put_char(char c) {
        if (len == capacity) flush();
        buf[len++] = c;
    }

    void put_text(const char *s) { put_text(s, strlen(s)); }

    void put_text(const char *s, size_t n) {
        if (n > capacity - len) {
            flush();
            if (n > capacity) {
                fwrite(s, 1, n, file);
                return;
            }
        }
        memcpy(buf.get() + len, s, n);
        len += n;
    }

    // A piece of a PieceTable; most are short enough to move as one block
    // into the slack past the end of the text.
    void put_piece(const PieceTable &t, int i) {
        size_t n = t.length(i);
        if (n > PieceTable::pad) {
            put_text(t.text(i), n);
            return;
        }
        if (capacity - len < n) flush();
        memcpy(buf.get() + len, t.text(i), PieceTable::pad);
        len += n;
    }

    // Numbers are most of the report's lines: converted straight into the
    // buffer.
    void put_number(int n) {
        if (capacity - len < 12) flush();
        char *at = buf.get() + len;
        len += static_cast<size_t>(std::to_chars(at, at + 12, n).ptr - at);
    }

    // A number right-aligned in `width` columns.
    void put_padded(int n, int width) {
        char digits[16];
        int k = static_cast<int>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
        for (; k < width; --width) put_char(' ');
        put_text(digits, static_cast<size_t>(k));
    }

    // For the rarer lines.
    __attribute__((format(printf, 2, 3))) void put_format(const char *format, ...) {
        char line[1024];
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(line, sizeof line, format, ap);
        va_end(ap);
        if (n < 0) return;
        if (static_cast<size_t>(n) < sizeof line) {
            put_text(line, static_cast<size_t>(n));
            return;
        }
        // Longer than the line buffer (very long symbol names): straight to
        // the stream, after what is buffered.
        flush();
        va_start(ap, format);
        vfprintf(file, format, ap);
        va_end(ap);
    }

private:
    // Written on a thread of its own beside the packing of the tables, the
    // report keeps its buffer small: its pages add to the run's peak.
    static constexpr size_t capacity = 1 << 16;
    static constexpr size_t slack = PieceTable::pad;
    FILE *file;
    // Left unset: only the bytes a small report writes are touched.
    std::unique_ptr<char[]> buf;
    size_t len = 0;
};

// The pieces of the action and goto lines, "\t<name>  shift 12\n", made
// once for the report.  A shift or goto line names the state it goes to and
// that state's accessing symbol, so the whole line is made by state; a
// reduction line is the front of its token and the rest by rule.
struct LinePieces {
    PieceTable front;      // by symbol: "\t<name>  "
    PieceTable shift_line; // by state: "\t<name>  shift N\n"
    PieceTable goto_line;  // by state: "\t<name>  goto N\n"
    PieceTable reduce;     // by rule: "reduce N\n", N as the user numbers rules

    LinePieces(const Grammar &g, const std::vector<short> &accessing_symbol) {
        std::vector<size_t> name_length(g.nsyms);
        for (int i = 0; i < g.nsyms; i++) {
            size_t n = name_length[i] = strlen(g.symbol_name[i]);
            front.add({{"\t", 1}, {g.symbol_name[i], n}, {"  ", 2}}, n + 3);
        }
        front.finish();
        char number[16];
        for (int i = 0; i < static_cast<int>(accessing_symbol.size()); i++) {
            int symbol = accessing_symbol[i];
            const char *name = g.symbol_name[symbol];
            size_t n = name_length[symbol];
            size_t digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, i).ptr - number);
            shift_line.add({{"\t", 1}, {name, n}, {"  shift ", 8}, {number, digits}, {"\n", 1}},
                           n + digits + 10);
            goto_line.add({{"\t", 1}, {name, n}, {"  goto ", 7}, {number, digits}, {"\n", 1}},
                          n + digits + 9);
        }
        shift_line.finish();
        goto_line.finish();
        for (int i = 0; i < g.nrules; i++) {
            size_t digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, i - 2).ptr - number);
            reduce.add({{"reduce ", 7}, {number, digits}, {"\n", 1}}, digits + 8);
        }
        reduce.finish();
    }
};

// The writing of the states and the summary of one report.
struct Report {
    Report(const Grammar &grammar, const Kernels &states, const Lookaheads &lookaheads,
           const Actions &acts)
        : g(grammar), kernels(states), la(lookaheads), actions(acts),
          accessing_symbol(acts.accessing_symbol), nstates(acts.nstates()), out(verbose_file),
          pieces(grammar, acts.accessing_symbol) {
        index_gotos();
    }

    const Grammar &g;
    const Kernels &kernels;
    const Lookaheads &la;
    const Actions &actions;
    const std::vector<short> &accessing_symbol;
    const int nstates;
    ReportWriter out;
    const LinePieces pieces;
    // The states each state goes to on a nonterminal, in the order of the
    // nonterminals: those of state s are goto_to[goto_first[s]] ..
    // goto_to[goto_first[s+1]-1].
    std::vector<int> goto_first;
    std::vector<short> goto_to;
    // The empty rules reduced in the state being written, ascending.
    std::vector<int> null_rules;
    // The reductions of the state being written that have lines of their own.
    std::vector<const action *> reduce_lines;

    void index_gotos();
    void write();
    // A symbol's name, from the front of its action lines.
    void put_name(int symbol) {
        out.put_text(pieces.front.text(symbol) + 1, pieces.front.length(symbol) - 3);
    }
    void print_conflicts(int state);
    void print_core(int state);
    void print_nulls(int state);
    void print_list(const action *p, const action *end, int defred);
    void print_gotos(int stateno);
    void print_actions(int stateno);
    void print_state(int state);
    void log_unused();
    void log_conflicts();
};

void Report::print_conflicts(int state) {
    int symbol = -1;
    int number = 0;
    bool ref_is_shift = false;
    for (const action *p = actions.begin(state); p != actions.end(state); ++p) {
        if (p->suppressed == 2) continue;
        if (p->symbol != symbol) {
            symbol = p->symbol;
            number = p->number;
            ref_is_shift = p->action_code == 1;
            continue;
        }
        if (p->suppressed != 1) continue;
        if (state == actions.final_state && symbol == 0)
            out.put_format("%d: shift/reduce conflict (accept, reduce %d) on $end\n", state,
                           p->number - 2);
        else if (ref_is_shift)
            out.put_format("%d: shift/reduce conflict (shift %d, reduce %d) on %s\n", state,
                           number, p->number - 2, g.symbol_name[symbol]);
        else
            out.put_format("%d: reduce/reduce conflict (reduce %d, reduce %d) on %s\n", state,
                           number - 2, p->number - 2, g.symbol_name[symbol]);
    }
}

void Report::print_core(int state) {
    for (const short *k = kernels.begin(state), *end = kernels.end(state); k != end; ++k) {
        int item = *k;
        int rule = g.rule_of_item(item);
        out.put_char('\t');
        put_name(g.rlhs[rule]);
        out.put_text(" : ", 3);
        int j = g.rrhs[rule];
        for (; j < item; j++) {
            put_name(g.ritem[j]);
            out.put_char(' ');
        }
        out.put_char('.');
        for (; g.ritem[j] >= 0; j++) {
            out.put_char(' ');
            put_name(g.ritem[j]);
        }
        out.put_text("  (");
        out.put_number(rule - 2);
        out.put_text(")\n");
    }
}

void Report::print_nulls(int state) {
    // The list is searched only when the state reduces an empty rule at all.
    bool any = false;
    for (int i = la.lookaheads[state]; i < la.lookaheads[state + 1] && !any; i++) {
        int rule = la.LAruleno[i];
        any = g.rrhs[rule] + 1 == g.rrhs[rule + 1];
    }
    if (any)
        empty_reductions(g, actions, state, null_rules);
    else
        null_rules.clear();
    for (int rule : null_rules) {
        out.put_char('\t');
        out.put_text(g.symbol_name[g.rlhs[rule]]);
        out.put_text(" : .  (");
        out.put_number(rule - 2);
        out.put_text(")\n");
    }
    out.put_char('\n');
}

// The shifts, then the reductions, from one pass over the list: a shift is
// written when it is found, a reduction kept for after the shifts.  A
// state where precedence removed every reduction (or that has none) says
// so with an error line.
void Report::print_list(const action *p, const action *end, int defred) {
    bool any_reduction = false;
    reduce_lines.clear();
    for (; p != end; ++p) {
        if (p->action_code == 1) {
            if (p->suppressed != 0) continue;
            if (p->symbol == accessing_symbol[p->number]) {
                out.put_piece(pieces.shift_line, p->number);
            } else {
                out.put_piece(pieces.front, p->symbol);
                out.put_text("shift ", 6);
                out.put_number(p->number);
                out.put_char('\n');
            }
        } else if (p->action_code == 2 && p->suppressed < 2) {
            any_reduction = true;
            if (p->suppressed == 0 && p->number != defred) reduce_lines.push_back(p);
        }
    }
    if (!any_reduction) {
        out.put_format("\t.  error\n");
        return;
    }
    for (const action *r : reduce_lines) {
        out.put_piece(pieces.front, r->symbol);
        out.put_piece(pieces.reduce, r->number);
    }
    if (defred > 0) {
        out.put_text("\t.  ", 4);
        out.put_piece(pieces.reduce, defred);
    }
}

// The gotos are kept by nonterminal; the report lists them by state.
void Report::index_gotos() {
    const int ngotos = la.goto_map.empty() ? 0 : la.goto_map[g.nsyms];
    // Counted into the entry after each state's, then placed with that
    // entry as the cursor, which leaves it where the next state's list
    // begins.
    goto_first.assign(nstates + 2, 0);
    for (int i = 0; i < ngotos; i++) goto_first[la.from_state[i] + 2]++;
    for (int s = 2; s <= nstates; s++) goto_first[s] += goto_first[s - 1];
    goto_to.resize(ngotos);
    for (int symbol = g.start_symbol; symbol < g.nsyms; symbol++)
        for (int i = la.goto_map[symbol]; i < la.goto_map[symbol + 1]; i++)
            goto_to[goto_first[la.from_state[i] + 1]++] = la.to_state[i];
    goto_first.pop_back();
}

void Report::print_gotos(int stateno) {
    out.put_char('\n');
    for (int i = goto_first[stateno]; i < goto_first[stateno + 1]; i++)
        out.put_piece(pieces.goto_line, goto_to[i]);
}

void Report::print_actions(int stateno) {
    if (stateno == actions.final_state) out.put_format("\t$end  accept\n");
    if (actions.only_default(stateno)) {
        out.put_text("\t.  ", 4);
        out.put_piece(pieces.reduce, actions.defred[stateno]);
    } else if (!actions.empty(stateno)) {
        print_list(actions.begin(stateno), actions.end(stateno), actions.defred[stateno]);
    }
    if (goto_first[stateno] != goto_first[stateno + 1]) print_gotos(stateno);
}

void Report::print_state(int state) {
    if (state) out.put_text("\n\n");
    if (actions.SRconflicts[state] || actions.RRconflicts[state]) print_conflicts(state);
    out.put_text("state ");
    out.put_number(state);
    out.put_char('\n');
    print_core(state);
    print_nulls(state);
    print_actions(state);
}

void Report::log_unused() {
    out.put_format("\n\nRules never reduced:\n");
    for (int i = 3; i < g.nrules; i++) {
        if (actions.rules_used[i]) continue;
        out.put_format("\t%s :", g.symbol_name[g.rlhs[i]]);
        for (const short *p = g.ritem.data() + g.rrhs[i]; *p >= 0; p++) out.put_format(" %s", g.symbol_name[*p]);
        out.put_format("  (%d)\n", i - 2);
    }
}

void Report::log_conflicts() {
    const std::vector<short> &SRconflicts = actions.SRconflicts, &RRconflicts = actions.RRconflicts;
    out.put_format("\n\n");
    for (int i = 0; i < nstates; i++) {
        if (!SRconflicts[i] && !RRconflicts[i]) continue;
        out.put_format("State %d contains ", i);
        if (SRconflicts[i] == 1)
            out.put_format("1 shift/reduce conflict");
        else if (SRconflicts[i] > 1)
            out.put_format("%d shift/reduce conflicts", SRconflicts[i]);
        if (SRconflicts[i] && RRconflicts[i]) out.put_format(", ");
        if (RRconflicts[i] == 1)
            out.put_format("1 reduce/reduce conflict");
        else if (RRconflicts[i] > 1)
            out.put_format("%d reduce/reduce conflicts", RRconflicts[i]);
        out.put_format(".\n");
    }
}

void Report::write() {
    out.put_format("\f\n");
    for (int i = 0; i < nstates; i++) print_state(i);
    if (actions.nunused) log_unused();
    if (actions.SRtotal || actions.RRtotal) log_conflicts();
    out.put_format("\n\n%d terminals, %d nonterminals\n", g.ntokens, g.nvars);
    out.put_format("%d grammar rules, %d states\n", g.nrules - 2, nstates);
    out.flush();
}

}  // namespace

void print_grammar(const Grammar &g) {
    if (!vflag) return;
    ReportWriter out(verbose_file);
    size_t spacing = 0;
    for (int i = 2; i < g.nrules; ++i) {
        if (i == 2 || g.rlhs[i] != g.rlhs[i - 1]) {
            if (i != 2) out.put_char('\n');
            const char *name = g.symbol_name[g.rlhs[i]];
            out.put_padded(i - 2, 4);
            out.put_text("  ", 2);
            out.put_text(name);
            out.put_text(" :", 2);
            spacing = strlen(name) + 1;
        } else {
            out.put_padded(i - 2, 4);
            out.put_text("  ", 2);
            for (size_t k = 0; k < spacing; ++k) out.put_char(' ');
            out.put_char('|');
        }
        for (int j = g.rrhs[i]; g.ritem[j] >= 0; ++j) {
            out.put_char(' ');
            out.put_text(g.symbol_name[g.ritem[j]]);
        }
        out.put_char('\n');
    }
    out.flush();
}

void verbose(const Grammar &g, const Kernels &kernels, const Lookaheads &la,
             const Actions &actions) {
    if (!vflag) return;
    Report report(g, kernels, la, actions);
    report.write();
}
