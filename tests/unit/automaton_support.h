// Test support for the automaton: builds a packed grammar directly from a
// small textual rule list, runs lr0 and lalr on it in this process and hands
// the result back as plain vectors, and runs code that may end through a
// diagnostic with its standard error captured.
//
//   parse_grammar(tokens, rules) -> automaton_test::Grammar, the rule list
//   install(g)                   -> ::Grammar, the packed grammar the phases read
//   plain(g, a, la)              -> automaton_test::Automaton, the states (and
//                                   lookaheads and gotos when la is given)
//   run_automaton(g, with_lalr)  -> AutomatonRun: lr0 (and lalr) run on
//                                   install(g), their status, stderr and plain()
//   capture(fn)                  -> Captured: fn run here, the status of the
//                                   run_ended it threw (0: none) and its stderr
//                                   (stderr_capture.h)
//   in_child(fn)                 -> ChildResult: fn run in a forked child, its
//                                   returned text, stderr and exit status
//   item_name, kernel_text       -> readable item and kernel names
#ifndef TARN_AUTOMATON_SUPPORT_H
#define TARN_AUTOMATON_SUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "grammar.h"
#include "lalr.h"
#include "lr0.h"
#include "settings.h"
#include "stderr_capture.h"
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
std::vector<T> table(const std::vector<int> &v) {
    std::vector<T> t(v.size());
    for (size_t i = 0; i < v.size(); i++) t[i] = static_cast<T>(v[i]);
    return t;
}

// The grammar laid out as the reader lays it out.  A rule's precedence is
// that of its last token.  Sets myname, which the diagnostics print.
inline ::Grammar install(const Grammar &g) {
    myname = "tarn";
    ::Grammar p;
    p.nsyms = g.nsyms();
    p.ntokens = g.ntokens;
    p.start_symbol = g.ntokens;
    p.nvars = p.nsyms - p.ntokens;
    p.nrules = 3 + static_cast<int>(g.lhs.size());

    std::vector<int> item = {-1, p.start_symbol + 1, 0, -2};
    std::vector<int> left = {0, 0, p.start_symbol};
    std::vector<int> first = {0, 0, 1};
    std::vector<int> prec = {0, 0, 0}, assoc = {0, 0, 0};
    for (size_t r = 0; r < g.lhs.size(); r++) {
        left.push_back(g.lhs[r]);
        first.push_back(static_cast<int>(item.size()));
        int pr = 0, as = ASSOC_NONE;
        for (int s : g.rhs[r]) {
            item.push_back(s);
            if (s < g.ntokens) {
                pr = g.token_prec[s];
                as = g.token_assoc[s];
            }
        }
        item.push_back(-(static_cast<int>(r) + 3));
        prec.push_back(pr);
        assoc.push_back(as);
    }
    p.nitems = static_cast<int>(item.size());
    first.push_back(p.nitems);

    p.ritem = table<short>(item);
    p.rlhs = table<short>(left);
    p.rrhs = table<short>(first);
    p.rprec = table<short>(prec);
    p.rassoc = table<char>(assoc);
    p.rule_line.assign(p.nrules, 0);

    p.set_symbol_names(g.names);
    std::vector<int> value(p.nsyms), sprec(p.nsyms), sassoc(p.nsyms);
    for (int i = 0; i < p.nsyms; i++) {
        if (i < p.ntokens) {
            value[i] = i == 0 ? 0 : 255 + i;
            sprec[i] = g.token_prec[i];
            sassoc[i] = g.token_assoc[i];
        } else {
            value[i] = i == p.start_symbol ? -1 : i - p.start_symbol - 1;
        }
    }
    p.symbol_value = table<short>(value);
    p.symbol_prec = table<short>(sprec);
    p.symbol_assoc = table<char>(sassoc);
    return p;
}

using tarn_test::capture;
using tarn_test::Captured;

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // what the child's function returned
    std::string err;  // the child's standard error
};

// Runs `fn` in a forked child and returns its result text, its standard
// error and its exit status (0 when fn returned).  The child ends with
// _exit, so no exit handler runs there; an exception that leaves fn ends it
// with status 125 (it must not reach the test framework, which would go on
// running the other tests in the child).  For what must not touch this
// process: resource limits, a crash.
inline ChildResult in_child(const std::function<std::string()> &fn) {
    tarn_test::TempDir dir;
    const std::string path = dir / "result";
    tarn_test::ChildResult run = tarn_test::run_in_child([&] {
        try {
            tarn_test::write_file(path, fn());
        } catch (const run_ended &e) {
            fprintf(stderr, "the run ended with status %d\n", e.status);
            fflush(stderr);
            _exit(125);
        } catch (const std::exception &e) {
            fprintf(stderr, "exception: %s\n", e.what());
            fflush(stderr);
            _exit(125);
        } catch (...) {
            fputs("exception\n", stderr);
            fflush(stderr);
            _exit(125);
        }
    });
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

// Reads the automaton through its linked lists, and checks on the way that
// the lists agree with the tables indexed by state; a disagreement or a
// lookahead bit past the last token throws.  The lookaheads and gotos are
// read when `la` is given.
inline Automaton plain(const ::Grammar &g, const ::Automaton &a, const Lookaheads *la) {
    auto check = [](bool ok, const std::string &what) {
        if (!ok) throw std::runtime_error("automaton: " + what);
    };
    Automaton out;
    out.nullable.assign(a.nullable.begin(), a.nullable.end());
    check(static_cast<int>(out.nullable.size()) >= g.nsyms, "nullable size");
    out.nullable.resize(g.nsyms);
    check(static_cast<int>(a.state_table.size()) >= a.nstates &&
              static_cast<int>(a.accessing_symbol.size()) >= a.nstates &&
              static_cast<int>(a.shift_table.size()) >= a.nstates &&
              static_cast<int>(a.reduction_table.size()) >= a.nstates,
          "table sizes");
    int expect = 0;
    for (const core *s = a.first_state; s != nullptr; s = s->next, expect++) {
        check(s->number == expect, "state numbering");
        check(a.state_table[expect] == s, "state_table");
        check(a.accessing_symbol[expect] == s->accessing_symbol, "accessing_symbol");
        State st;
        st.symbol = s->accessing_symbol;
        st.kernel.assign(s->items, s->items + s->nitems);
        out.states.push_back(st);
    }
    check(expect == a.nstates, "state count");
    std::vector<bool> has_shifts(a.nstates), has_reds(a.nstates);
    for (const shifts *p = a.first_shift; p != nullptr; p = p->next) {
        check(p->number >= 0 && p->number < a.nstates && a.shift_table[p->number] == p,
              "shift_table");
        has_shifts[p->number] = true;
        out.states[p->number].shifts.assign(p->shift, p->shift + p->nshifts);
    }
    for (const reductions *p = a.first_reduction; p != nullptr; p = p->next) {
        check(p->number >= 0 && p->number < a.nstates && a.reduction_table[p->number] == p,
              "reduction_table");
        has_reds[p->number] = true;
        out.states[p->number].rules.assign(p->rules, p->rules + p->nreds);
    }
    for (int s = 0; s < a.nstates; s++) {
        check(has_shifts[s] || a.shift_table[s] == nullptr, "stray shift_table entry");
        check(has_reds[s] || a.reduction_table[s] == nullptr, "stray reduction_table entry");
    }
    if (la == nullptr) return out;

    out.has_lalr = true;
    check(static_cast<int>(la->lookaheads.size()) == a.nstates + 1, "lookaheads size");
    for (int s = 0; s < a.nstates; s++) {
        State &st = out.states[s];
        for (int k = la->lookaheads[s]; k < la->lookaheads[s + 1]; k++) {
            size_t n = st.lookahead.size();
            check(n < st.rules.size() && st.rules[n] == la->LAruleno.at(k), "LA row order");
            std::set<int> tokens;
            for (int t = 0; t < la->tokensetsize * 32; t++) {
                if (!(la->LA.at(k * la->tokensetsize + t / 32) >> (t % 32) & 1)) continue;
                check(t < g.ntokens, "lookahead bit past the last token");
                tokens.insert(t);
            }
            st.lookahead.push_back(tokens);
        }
        check(st.lookahead.size() == st.rules.size(), "LA rows of state " + std::to_string(s));
    }
    check(static_cast<int>(la->goto_map.size()) == g.nsyms + 1, "goto_map size");
    for (int i = 0; i <= g.nsyms; i++)
        out.goto_map.push_back(i < g.start_symbol ? 0 : la->goto_map[i]);
    for (int k = 0; k < la->goto_map[g.nsyms]; k++) {
        out.goto_from.push_back(la->from_state.at(k));
        out.goto_to.push_back(la->to_state.at(k));
    }
    return out;
}

// lr0 (and lalr) on the installed grammar: `status` and `err` tell of a run
// that ended through a diagnostic, `automaton` is filled otherwise.
struct AutomatonRun {
    int status = 0;
    std::string err;
    Automaton automaton;
};

inline AutomatonRun run_automaton(const Grammar &g, bool with_lalr = true) {
    AutomatonRun r;
    Captured c = capture([&] {
        ::Grammar packed = install(g);
        ::Automaton a = lr0(packed);
        if (!with_lalr) {
            r.automaton = plain(packed, a, nullptr);
            return;
        }
        Lookaheads la = lalr(packed, a);
        r.automaton = plain(packed, a, &la);
    });
    r.status = c.status;
    r.err = c.err;
    return r;
}

// "rule.dot" names of items, for readable expectations: item of user rule
// index u (0-based) with the dot before its k-th symbol is "u.k"; the accept
// rule is "acc.k".
inline std::string item_name(const Grammar &g, int item) {
    if (item >= 1 && item <= 3) return "acc." + std::to_string(item - 1);
    int first = 4;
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
