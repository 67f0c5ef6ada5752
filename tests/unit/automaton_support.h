// Test support for the automaton: builds a packed grammar directly from a
// small textual rule list, runs phases in a forked child (so that the module
// tables of one run never leak into another and nothing is left for the leak
// checker) and brings the automaton back to the parent as plain vectors.
#ifndef TARN_AUTOMATON_SUPPORT_H
#define TARN_AUTOMATON_SUPPORT_H

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "closure.h"
#include "lalr.h"
#include "lr0.h"
#include "mkpar.h"
#include "reader.h"
#include "warshall.h"
#include "tarn_test.h"

namespace automaton_test {

// A grammar in the numbering of the packed tables: tokens 0 .. ntokens-1
// ($end and error first), $accept = ntokens, the goal = ntokens + 1.
struct Grammar {
    std::vector<std::string> names;  // by symbol number
    int ntokens = 2;
    // User rules (internal numbers 3, 4, ...): left side and right side.
    std::vector<int> lhs;
    std::vector<std::vector<int>> rhs;
    std::vector<int> token_prec, token_assoc;  // by token number

    int nsyms() const { return static_cast<int>(names.size()); }
    int start() const { return ntokens; }
    int symbol(const std::string &name) const {
        for (int i = 0; i < nsyms(); i++)
            if (names[i] == name) return i;
        throw std::runtime_error("no symbol " + name);
    }
    // Internal rule number of the user rule at `index` (0-based).
    static int rule(int index) { return index + 3; }
};

// `tokens` lists the token names after $end and error; `rules` reads like
// "goal : A b | ; A : a A | c ;".  The first left side is the goal; the
// other nonterminals are numbered in order of first appearance.
inline Grammar parse_grammar(const std::vector<std::string> &tokens, const std::string &rules) {
    Grammar g;
    g.names = {"$end", "error"};
    for (const std::string &t : tokens) g.names.push_back(t);
    g.ntokens = static_cast<int>(g.names.size());
    g.names.push_back("$accept");

    std::vector<std::string> words;
    std::istringstream in(rules);
    for (std::string w; in >> w;) words.push_back(w);

    auto number = [&](const std::string &name) {
        for (int i = 0; i < g.nsyms(); i++)
            if (g.names[i] == name) return i;
        g.names.push_back(name);
        return g.nsyms() - 1;
    };

    size_t i = 0;
    while (i < words.size()) {
        int left = number(words[i]);
        if (i + 1 >= words.size() || words[i + 1] != ":") throw std::runtime_error("expected ':'");
        i += 2;
        std::vector<int> right;
        for (;;) {
            if (i == words.size() || words[i] == ";" || words[i] == "|") {
                g.lhs.push_back(left);
                g.rhs.push_back(right);
                right.clear();
                if (i == words.size() || words[i++] == ";") break;
                continue;
            }
            right.push_back(number(words[i++]));
        }
    }
    g.token_prec.assign(g.ntokens, 0);
    g.token_assoc.assign(g.ntokens, ASSOC_NONE);
    return g;
}

template <typename T>
T *table(const std::vector<int> &v) {
    T *p = static_cast<T *>(allocate(v.size() * sizeof(T) + 1));
    for (size_t i = 0; i < v.size(); i++) p[i] = static_cast<T>(v[i]);
    return p;
}

// Lays the grammar out in the packed tables (to be called in a child).
inline void install(const Grammar &g) {
    myname = "tarn";
    nsyms = g.nsyms();
    ntokens = g.ntokens;
    start_symbol = g.ntokens;
    nvars = nsyms - ntokens;
    nrules = 3 + static_cast<int>(g.lhs.size());

    std::vector<int> item = {-1, start_symbol + 1, 0, -2};
    std::vector<int> left = {0, 0, start_symbol};
    std::vector<int> first = {0, 0, 1};
    std::vector<int> prec = {0, 0, 0}, assoc = {0, 0, 0};
    for (size_t r = 0; r < g.lhs.size(); r++) {
        left.push_back(g.lhs[r]);
        first.push_back(static_cast<int>(item.size()));
        int p = 0, a = ASSOC_NONE;
        for (int s : g.rhs[r]) {
            item.push_back(s);
            if (s < g.ntokens) {
                p = g.token_prec[s];
                a = g.token_assoc[s];
            }
        }
        item.push_back(-(static_cast<int>(r) + 3));
        prec.push_back(p);
        assoc.push_back(a);
    }
    nitems = static_cast<int>(item.size());
    first.push_back(nitems);

    ritem = table<short>(item);
    rlhs = table<short>(left);
    rrhs = table<short>(first);
    rprec = table<short>(prec);
    rassoc = table<char>(assoc);

    symbol_name = static_cast<char **>(allocate(nsyms * sizeof(char *)));
    std::vector<int> value(nsyms), sprec(nsyms), sassoc(nsyms);
    for (int i = 0; i < nsyms; i++) {
        symbol_name[i] = strdup(g.names[i].c_str());
        if (i < ntokens) {
            value[i] = i == 0 ? 0 : 255 + i;
            sprec[i] = g.token_prec[i];
            sassoc[i] = g.token_assoc[i];
        } else {
            value[i] = i == start_symbol ? -1 : i - start_symbol - 1;
        }
    }
    symbol_value = table<short>(value);
    symbol_prec = table<short>(sprec);
    symbol_assoc = table<char>(sassoc);
}

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // what the child's function returned
    std::string err;  // the child's standard error
};

// Runs `fn` in a forked child and returns its result text, its standard
// error and its exit status (0 when fn returned).  The child ends with
// _exit, so no exit handler runs there.
inline ChildResult in_child(const std::function<std::string()> &fn) {
    tarn_test::TempDir dir;
    const std::string path = dir / "result";
    tarn_test::ChildResult run =
        tarn_test::run_in_child([&] { tarn_test::write_file(path, fn()); });
    ChildResult r;
    r.status = run.returned ? 0 : run.status;
    r.out = tarn_test::read_file(path);
    r.err = run.err;
    return r;
}

// The automaton as the tool built it, in plain containers.
struct State {
    int symbol = 0;
    std::vector<int> kernel;
    std::vector<int> shifts;                   // target states; empty: no record
    std::vector<int> rules;                    // reductions; empty: no record
    std::vector<std::set<int>> lookahead;      // one per entry of rules
};

struct Automaton {
    std::vector<State> states;
    std::vector<int> nullable;                 // by symbol
    std::vector<int> goto_from, goto_to;       // by goto number
    std::vector<int> goto_map;                 // by symbol, nsyms + 1 entries
    bool has_lalr = false;
};

// Text form of the module tables after lr0 (and lalr when `with_lalr`).
// Called in the child.
inline std::string dump_tables(bool with_lalr) {
    std::ostringstream o;
    o << "N";
    for (int i = 0; i < nsyms; i++) o << ' ' << int(nullable[i]);
    o << '\n';
    int expect = 0;
    for (core *s = first_state; s != nullptr; s = s->next, expect++) {
        if (s->number != expect) o << "BADNUMBER\n";
        o << "S " << s->accessing_symbol << ' ' << s->nitems;
        for (int i = 0; i < s->nitems; i++) o << ' ' << s->items[i];
        o << '\n';
    }
    if (expect != nstates) o << "BADCOUNT\n";
    for (shifts *p = first_shift; p != nullptr; p = p->next) {
        o << "T " << p->number << ' ' << p->nshifts;
        for (int i = 0; i < p->nshifts; i++) o << ' ' << p->shift[i];
        o << '\n';
    }
    for (reductions *p = first_reduction; p != nullptr; p = p->next) {
        o << "R " << p->number << ' ' << p->nreds;
        for (int i = 0; i < p->nreds; i++) o << ' ' << p->rules[i];
        o << '\n';
    }
    if (!with_lalr) return o.str();

    for (int s = 0; s < nstates; s++) {
        for (int k = lookaheads[s]; k < lookaheads[s + 1]; k++) {
            o << "L " << s << ' ' << LAruleno[k];
            for (int t = 0; t < ntokens; t++)
                if (LA[k * tokensetsize + t / 32] >> (t % 32) & 1) o << ' ' << t;
            // Bits past the last token must stay clear.
            for (int t = ntokens; t < tokensetsize * 32; t++)
                if (LA[k * tokensetsize + t / 32] >> (t % 32) & 1) o << " STRAY";
            o << '\n';
        }
    }
    o << "M";
    for (int i = 0; i <= nsyms; i++) o << ' ' << (i < start_symbol ? 0 : goto_map[i]);
    o << '\n';
    for (int g = 0; g < goto_map[nsyms]; g++) o << "G " << from_state[g] << ' ' << to_state[g] << '\n';
    return o.str();
}

inline Automaton parse_tables(const std::string &text) {
    Automaton a;
    std::istringstream in(text);
    std::map<int, size_t> red_index;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string tag;
        l >> tag;
        std::vector<int> v;
        for (int x; l >> x;) v.push_back(x);
        if (tag == "N") {
            a.nullable = v;
        } else if (tag == "S") {
            State s;
            s.symbol = v.at(0);
            s.kernel.assign(v.begin() + 2, v.end());
            if (static_cast<int>(s.kernel.size()) != v.at(1)) throw std::runtime_error("kernel size");
            a.states.push_back(s);
        } else if (tag == "T") {
            a.states.at(v.at(0)).shifts.assign(v.begin() + 2, v.end());
        } else if (tag == "R") {
            a.states.at(v.at(0)).rules.assign(v.begin() + 2, v.end());
        } else if (tag == "L") {
            a.has_lalr = true;
            State &s = a.states.at(v.at(0));
            s.lookahead.push_back(std::set<int>(v.begin() + 2, v.end()));
            size_t k = s.lookahead.size() - 1;
            if (k >= s.rules.size() || s.rules[k] != v.at(1)) throw std::runtime_error("LA row order");
        } else if (tag == "M") {
            a.goto_map = v;
        } else if (tag == "G") {
            a.goto_from.push_back(v.at(0));
            a.goto_to.push_back(v.at(1));
        } else {
            throw std::runtime_error("unexpected line: " + line);
        }
    }
    return a;
}

// Runs lr0 (and lalr) on the grammar in a child and returns the automaton;
// `status` and `err` report a child that ended through a diagnostic.
struct AutomatonRun {
    ChildResult child;
    Automaton automaton;
};

inline AutomatonRun run_automaton(const Grammar &g, bool with_lalr = true) {
    AutomatonRun r;
    r.child = in_child([&] {
        install(g);
        lr0();
        if (with_lalr) lalr();
        return dump_tables(with_lalr);
    });
    if (r.child.status == 0) r.automaton = parse_tables(r.child.out);
    return r;
}

// "rule.dot" names of items, for readable expectations: item of user rule
// index u (0-based) with the dot before its k-th symbol is "u.k"; the accept
// rule is "acc.k".
inline std::string item_name(const Grammar &g, int item) {
    int first = 1;
    if (item >= 1 && item <= 3) return "acc." + std::to_string(item - 1);
    first = 4;
    for (size_t r = 0; r < g.rhs.size(); r++) {
        int len = static_cast<int>(g.rhs[r].size());
        if (item >= first && item <= first + len)
            return std::to_string(r) + "." + std::to_string(item - first);
        first += len + 1;
    }
    return "?" + std::to_string(item);
}

inline std::string kernel_text(const Grammar &g, const State &s) {
    std::string out;
    for (int it : s.kernel) out += (out.empty() ? "" : " ") + item_name(g, it);
    return out;
}

}  // namespace automaton_test

#endif
