// The automaton as a DOT graph.  Labels are the report's item lines (the
// kernel items and the empty rules reduced), ended by "\l" so that Graphviz
// aligns them on the left; edges are the report's shifts and gotos.
#include "graph.h"

#include <vector>

// A symbol name inside a quoted DOT string: the quote and the backslash are
// escaped, '&' is written as an entity (Graphviz reads entities in plain
// labels too), and bytes outside printable ASCII as a visible octal escape.
static void put_name(FILE *f, const char *s) {
    for (; *s != '\0'; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\')
            fprintf(f, "\\%c", c);
        else if (c == '&')
            fputs("&amp;", f);
        else if (c < 32 || c > 126)
            fprintf(f, "\\\\%03o", c);
        else
            putc(c, f);
    }
}

static void put_item(FILE *f, const Grammar &g, int item) {
    int rule = g.rule_of_item(item);
    put_name(f, g.symbol_name[g.rlhs[rule]]);
    fputs(" :", f);
    int j = g.rrhs[rule];
    for (; j < item; j++) {
        putc(' ', f);
        put_name(f, g.symbol_name[g.ritem[j]]);
    }
    fputs(" .", f);
    for (; g.ritem[j] >= 0; j++) {
        putc(' ', f);
        put_name(f, g.symbol_name[g.ritem[j]]);
    }
    fprintf(f, "  (%d)\\l", rule - 2);
}

// The tokens on which a state has a counted conflict, each once.
static void put_conflict_tokens(FILE *f, const Grammar &g, const Actions &actions, int state) {
    int last = -1;
    const char *sep = "conflicts on ";
    for (const action *p = actions.begin(state); p != actions.end(state); ++p) {
        if (p->suppressed != 1 || p->symbol == last) continue;
        last = p->symbol;
        fputs(sep, f);
        put_name(f, g.symbol_name[p->symbol]);
        sep = ", ";
    }
    fputs("\\l", f);
}

// The transitions the picture draws, by state: those the report lists, each
// goto and each shift that precedence or associativity left in place (a
// %nonassoc error entry has none).
static std::vector<std::vector<int>> drawn_transitions(const Grammar &g, const Automaton &a,
                                                       const Actions &actions) {
    std::vector<std::vector<int>> out(a.nstates);
    for (int s = 0; s < a.nstates; ++s) {
        const shifts *sp = a.shift_table[s];
        if (sp == nullptr) continue;
        for (int i = 0; i < sp->nshifts; ++i) {
            const int t = sp->shift[i], symbol = a.accessing_symbol[t];
            if (symbol >= g.start_symbol || shifts_token(actions, s, symbol)) out[s].push_back(t);
        }
    }
    return out;
}

// Distances from `center` over the drawn transitions in both directions, -1
// beyond `distance`: a breadth-first search that stops at the limit.
static std::vector<int> distances(const std::vector<std::vector<int>> &out, int center, int distance) {
    const int nstates = static_cast<int>(out.size());
    std::vector<std::vector<int>> into(nstates);
    for (int s = 0; s < nstates; ++s)
        for (int t : out[s]) into[t].push_back(s);
    std::vector<int> dist(nstates, -1);
    std::vector<int> queue{center};
    dist[center] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        int s = queue[head];
        if (dist[s] == distance) continue;
        auto visit = [&](int t) {
            if (dist[t] >= 0) return;
            dist[t] = dist[s] + 1;
            queue.push_back(t);
        };
        for (int t : out[s]) visit(t);
        for (int t : into[s]) visit(t);
    }
    return dist;
}

void write_graph(FILE *f, int center, int distance, const Grammar &g, const Automaton &a,
                 const Lookaheads &, const Actions &actions) {
    const int nstates = a.nstates;
    const std::vector<std::vector<int>> transitions = drawn_transitions(g, a, actions);
    std::vector<int> dist;
    if (center >= 0) dist = distances(transitions, center, distance);
    auto drawn = [&](int s) { return center < 0 || dist[s] >= 0; };
    std::vector<int> empty_rules;

    fputs("digraph automaton {\n", f);
    fputs("  node [shape=box, fontname=\"monospace\"];\n", f);
    fputs("  edge [fontname=\"monospace\"];\n", f);
    for (int s = 0; s < nstates; ++s) {
        if (!drawn(s)) continue;
        fprintf(f, "  s%d [label=\"state %d\\l", s, s);
        const core *cp = a.state_table[s];
        for (int i = 0; i < cp->nitems; ++i) put_item(f, g, cp->items[i]);
        empty_reductions(g, actions, s, empty_rules);
        for (int rule : empty_rules) put_item(f, g, g.rrhs[rule]);
        bool conflict = actions.SRconflicts[s] > 0 || actions.RRconflicts[s] > 0;
        if (conflict) put_conflict_tokens(f, g, actions, s);
        putc('"', f);
        if (conflict) fputs(", color=red, style=filled, fillcolor=\"#ffd8d8\"", f);
        if (s == center) fputs(", penwidth=3", f);
        fputs("];\n", f);
    }
    for (int s = 0; s < nstates; ++s) {
        if (!drawn(s)) continue;
        for (int t : transitions[s]) {
            if (!drawn(t)) continue;
            fprintf(f, "  s%d -> s%d [label=\"", s, t);
            put_name(f, g.symbol_name[a.accessing_symbol[t]]);
            fputs("\"];\n", f);
        }
    }
    fputs("}\n", f);
}
