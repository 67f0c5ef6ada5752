// The conflict explainer.  For each conflict it finds an input that brings
// the parser to the conflict state with the conflict token next, the two
// derivations the two actions stand for, and, where a bounded search finds
// one, a single string with two parse trees, which proves the grammar
// ambiguous.  A reduce/reduce conflict that the canonical LR(1) automaton
// would not have is reported as an artefact of merging states.
//
// This file lists the conflicts from the action lists and writes one block
// per conflict; the parts it calls on are the state-item graph over the
// grammar facts (explain_graph.h, explain_facts.h), the path searches
// (explain_paths.h), the LR(1) check (explain_lr1.h), the unifying search
// (explain_unify.h) and the derivations with their printing
// (explain_tree.h).  All of them live in one Explainer for the call.
#include "explain.h"

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common.h"
#include "explain_graph.h"
#include "explain_lr1.h"
#include "explain_paths.h"
#include "explain_tree.h"
#include "explain_unify.h"
#include "settings.h"

namespace {

using namespace explain;

struct Conflict {
    int state;
    int token;
    bool rr;        // reduce/reduce; otherwise shift/reduce
    bool accept;    // the shift is the accepting of $end in the final state
    bool settled;   // settled by precedence, not counted
    int shift;      // target state of the shift
    int rule[2];    // rr: the two rules; otherwise rule[1] is the reduction
    std::string chosen;
};

std::string rule_number(int r) { return std::to_string(r - 2); }

std::string label(const std::string &name) {
    std::string s = name + ":";
    while (s.size() < 9) s += ' ';
    if (s.back() != ' ') s += ' ';
    return s;
}

// One conflict's block, as it is printed but for its first line, which
// may name the tokens of other conflicts too, and the note on a repeated
// example, which depends on the blocks before it.
struct Explanation {
    std::string text;
    std::string verdict_text;
    std::string example_key;
    size_t note_at = 0;  // where that note goes
    enum { AMBIGUOUS, MERGE, UNSHOWN } verdict = UNSHOWN;
    bool again = false;  // the search stopped at a first, smaller step bound
    double seconds = 0;  // the time it took
};

__attribute__((format(printf, 2, 3))) void appendf(std::string &s, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    char small[512];
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    TARN_ASSERT(n >= 0);
    if (static_cast<size_t>(n) < sizeof small) {
        s.append(small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_start(ap, format);
    vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    s.append(big.data(), static_cast<size_t>(n));
}

// The working state of one explain_conflicts call: the graph the searches
// read, the nodes of the derivations and the marks of the path searches.
struct Explainer {
    Explainer(const explain_options &options, const Grammar &grammar, const Automaton &automaton,
              const Actions &acts)
        : opts(options), g(grammar), actions(acts), sg(grammar, automaton), trees(sg), paths(sg) {}

    const explain_options &opts;
    const Grammar &g;
    const Actions &actions;
    const StateItems sg;
    Derivations trees;
    PathFinder paths;

    std::string active_on(int s, int token) const;
    std::string head(const std::vector<const Conflict *> &group) const;
    std::vector<Conflict> list_conflicts(bool with_settled) const;
    int line_of(int r) const { return g.rule_line.empty() ? 0 : g.rule_line[r]; }
    // Explains one conflict, the unifying search bounded by `steps`.
    Explanation explain_one(const Conflict &c, long steps, double secs, Clock::time_point total_deadline);
};

std::string Explainer::active_on(int s, int token) const {
    for (const action *p = actions.begin(s); p != actions.end(s); ++p)
        if (p->symbol == token && p->suppressed == 0)
            return p->action_code == 1 ? "shift" : "reduce " + rule_number(p->number);
    return "error";
}

// The first line of a block: the conflicts of one state between the same
// two actions, their tokens in the order of their codes.
std::string Explainer::head(const std::vector<const Conflict *> &group) const {
    const Conflict &c = *group[0];
    std::string tokens;
    for (const Conflict *m : group) {
        if (!tokens.empty()) tokens += ", ";
        tokens += g.symbol_name[m->token];
    }
    std::string first_action = c.accept ? "accept"
                               : c.rr   ? "reduce " + rule_number(c.rule[0])
                                        : "shift " + std::to_string(c.shift);
    std::string s;
    appendf(s, "%s:%d: state %d: %s conflict on %s (%s, reduce %s)%s\n", input_file_name, line_of(c.rule[1]),
            c.state, c.rr ? "reduce/reduce" : "shift/reduce", tokens.c_str(), first_action.c_str(),
            rule_number(c.rule[1]).c_str(), c.settled ? ", settled by precedence" : "");
    return s;
}

// Whether two conflicts are between the same two actions of one state and
// settled alike, so that one block may stand for both.
bool same_actions(const Conflict &a, const Conflict &b) {
    return a.state == b.state && a.rr == b.rr && a.accept == b.accept && a.settled == b.settled &&
           a.shift == b.shift && a.rule[0] == b.rule[0] && a.rule[1] == b.rule[1] && a.chosen == b.chosen;
}

std::vector<Conflict> Explainer::list_conflicts(bool with_settled) const {
    std::vector<Conflict> out;
    for (int s = 0; s < sg.a.nstates; s++) {
        int sr = 0, rr = 0;
        int symbol = -1;
        const action *pref = nullptr;
        for (const action *p = actions.begin(s); p != actions.end(s); ++p) {
            if (p->symbol != symbol) {
                pref = p;
                symbol = p->symbol;
                continue;
            }
            Conflict c{s, symbol, false, false, false, 0, {0, p->number}, ""};
            const char *tok = g.symbol_name[symbol];
            if (s == actions.final_state && symbol == 0) {
                c.accept = true;
                c.chosen = "accept (the end of the input is accepted here)";
                sr++;
                out.push_back(c);
                continue;
            }
            if (pref->action_code == 1) {
                c.shift = pref->number;
                const int pref_prec = prec_of(g, pref), prec = prec_of(g, p);
                // A %precedence level orders, but does not settle a tie of its own.
                if (pref_prec > 0 && prec > 0 &&
                    (pref_prec != prec || assoc_of(g, pref) != ASSOC_PRECEDENCE)) {
                    c.settled = true;
                    std::string rn = rule_number(p->number);
                    if (pref_prec < prec) {
                        c.chosen = "reduce " + rn + " (rule " + rn + " has a higher precedence than " + tok + ")";
                        pref = p;
                    } else if (pref_prec > prec) {
                        c.chosen = std::string("shift (") + tok + " has a higher precedence than rule " + rn + ")";
                    } else if (assoc_of(g, pref) == ASSOC_LEFT) {
                        c.chosen = "reduce " + rn + " (" + tok + " is left-associative)";
                        pref = p;
                    } else if (assoc_of(g, pref) == ASSOC_RIGHT) {
                        c.chosen = std::string("shift (") + tok + " is right-associative)";
                    } else {
                        c.chosen = std::string("error (") + tok + " is non-associative)";
                    }
                    if (with_settled) out.push_back(c);
                    continue;
                }
                std::string act = active_on(s, symbol);
                if (act == "shift")
                    c.chosen = "shift (a shift wins unless precedence decides)";
                else
                    c.chosen = act + " (precedence removed the shift)";
                sr++;
                out.push_back(c);
                continue;
            }
            c.rr = true;
            c.rule[0] = pref->number;
            std::string act = active_on(s, symbol);
            if (act == "reduce " + rule_number(pref->number))
                c.chosen = act + " (the rule listed first wins)";
            else
                c.chosen = act;
            rr++;
            out.push_back(c);
        }
        TARN_ASSERT(sr == actions.SRconflicts[s] && rr == actions.RRconflicts[s]);
    }
    return out;
}

Explanation Explainer::explain_one(const Conflict &c, long steps, double secs, Clock::time_point total_deadline) {
    Explanation e;
    const Clock::time_point started = Clock::now();
    trees.clear();
    const int s = c.state, t = c.token;

    // The two items of the conflict.
    auto reduce_si = [&](int r) {
        int32_t si = sg.find_si(s, g.rrhs[r + 1] - 1);
        TARN_ASSERT(si != NONE);
        return si;
    };
    int32_t red = reduce_si(c.rule[1]);
    std::vector<int32_t> others;
    if (c.rr) {
        others.push_back(reduce_si(c.rule[0]));
    } else if (c.accept) {
        others.push_back(sg.find_si(s, 2));
    } else {
        for (int32_t si = sg.si_base[s]; si < sg.si_base[s + 1]; si++)
            if (g.ritem[sg.si_item[si]] == t) others.push_back(si);
    }
    TARN_ASSERT(!others.empty() && others[0] != NONE);

    // The non-unifying part: a shortest input to the conflict state after
    // which the token can follow the reduction, and the other item along
    // the same states where possible.
    // One time limit for all the searches of this conflict.
    const Clock::time_point deadline = std::min(
        total_deadline,
        started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secs)));
    bool live_red = false, live_other = false;
    std::vector<int32_t> path_red = paths.find_path({red}, t, nullptr, &live_red);
    TARN_ASSERT(!path_red.empty());
    std::vector<int> states = path_states(sg, path_red);
    std::vector<int32_t> path_other = paths.find_path(others, c.rr ? t : -1, &states, &live_other);
    // Two paths through the same states whose symbols all derive tokens
    // prove the conflict in the canonical LR(1) automaton; otherwise the
    // check of note [merge check] decides.
    Lr1 lr1 = LR1_CONFLICT;
    if (!(live_red && live_other && !path_other.empty())) {
        lr1 = lr1_conflict(sg, s, t, others, c.rr, red, 200000, deadline);
    }
    bool merge = c.rr && lr1 == LR1_MERGED;
    bool absent = lr1 == LR1_ABSENT || (!c.rr && lr1 == LR1_MERGED);
    if (c.rr && path_other.empty() && !merge && !absent) {
        std::vector<int32_t> pa, pb;
        if (find_joint_paths(sg, others[0], red, t, 2000000, deadline, pa, pb)) {
            path_other = pa;
            path_red = pb;
        }
    }
    if (path_other.empty()) path_other = paths.find_path(others, c.rr ? t : -1);
    TARN_ASSERT(!path_other.empty());
    bool time_left = Clock::now() < total_deadline;

    // The two derivations of the non-unifying part, from the start symbol.
    const int root_other = trees.build_tree(path_other, {DOT}, c.rr ? t : -1, false);
    const int root_red = trees.build_tree(path_red, {DOT}, t, false);
    // Below $accept unless the end marker is the token.
    auto below_accept = [&](int root) {
        if (t == 0) return root;
        const Node &n = trees.nodes[root];
        return static_cast<int>(trees.node_kids[n.kids]);
    };
    int tree_other = below_accept(root_other), tree_red = below_accept(root_red);
    // They may already be a proof (note [twin subtrees]); then the unifying
    // search has nothing to add.  The input of such a proof comes from the
    // whole tree around one of the twins, which must derive tokens too.
    std::pair<int, int> twins{NONE, NONE};
    int twins_whole = NONE;
    auto try_twins = [&](int whole_other, int whole_red) {
        std::pair<int, int> pair = trees.twin_subtrees(below_accept(whole_other), below_accept(whole_red), t);
        if (pair.first == NONE) return false;
        for (int root : {whole_red, whole_other}) {
            std::vector<int> y;
            trees.collect_yield(root, y);
            if (!trees.all_productive(y)) continue;
            twins = pair;
            twins_whole = root;
            return true;
        }
        return false;
    };
    if (!merge && !absent && !try_twins(root_other, root_red) && !c.rr && !c.accept && others.size() > 1) {
        // Each other item that shifts the token, along the same states.
        const std::vector<int> red_states = path_states(sg, path_red);
        for (int32_t si : others) {
            if (si == path_other.back()) continue;
            std::vector<int32_t> p = paths.find_path({si}, -1, &red_states);
            if (!p.empty() && try_twins(trees.build_tree(p, {DOT}, -1, false), root_red)) break;
        }
    }

    // The verdict.
    Outcome found;
    std::string verdict;
    if (merge) {
        verdict = "LALR merge";
    } else if (absent) {
        verdict = "not shown ambiguous (no canonical LR(1) state has the conflict: it comes from symbols "
                  "that derive no string of tokens)";
    } else if (twins.first != NONE) {
        verdict = "ambiguous";
    } else if (!time_left || Clock::now() >= total_deadline) {
        verdict = "not shown ambiguous (total time limit reached)";
    } else {
        found = unify(sg, trees, red, others, c.rr, t, path_states(sg, path_red), steps, deadline);
        switch (found.kind) {
        case Outcome::FOUND:
            verdict = "ambiguous";
            break;
        case Outcome::STEPS:
            if (steps < opts.steps) {
                // Until a second search with the whole bound says more.
                e.again = true;
                verdict = "not shown ambiguous (total time limit reached)";
            } else {
                verdict = "not shown ambiguous (step limit of " + std::to_string(opts.steps) + " reached)";
            }
            break;
        case Outcome::TIME:
            verdict = Clock::now() >= total_deadline ? "not shown ambiguous (total time limit reached)"
                                                     : "not shown ambiguous (time limit per conflict reached)";
            break;
        case Outcome::MEMORY:
            verdict = "not shown ambiguous (memory bound of the search reached)";
            break;
        case Outcome::BOUNDED:
            verdict = "not shown ambiguous (no unifying example within the length bound of the search)";
            break;
        case Outcome::EXHAUSTED:
            verdict = "not shown ambiguous (the search ended without a unifying example)";
            break;
        }
    }
    appendf(e.text, "  verdict: %s\n", verdict.c_str());
    e.verdict_text = verdict;
    const bool ambiguous = twins.first != NONE || found.kind == Outcome::FOUND;

    std::string other_name = c.accept ? "accept" : c.rr ? "reduce " + rule_number(c.rule[0]) : "shift";
    std::string red_name = c.rr ? "reduce " + rule_number(c.rule[1]) : "reduce";
    std::string example_key;
    if (ambiguous) {
        // The whole derivation the input is read from: the twin below the
        // start symbol or the unifying trees in a shortest context.
        int whole = twins_whole;
        if (twins.first != NONE) {
            tree_other = twins.first;
            tree_red = twins.second;
        } else {
            tree_red = found.tree[0];
            tree_other = found.tree[1];
        }
        std::vector<int> y;
        trees.collect_yield(tree_red, y);
        std::string ex = trees.yield_text(y);
        appendf(e.text, "  example: %s\n", ex.c_str());
        if (opts.inputs) {
            if (twins.first == NONE) {
                // Put the example in a shortest context from the start symbol.
                std::vector<int32_t> ctx = paths.find_path({found.items[0]}, -1);
                TARN_ASSERT(!ctx.empty());
                for (size_t k = 1; k + 1 < found.items.size(); k++) ctx.push_back(found.items[k]);
                whole = trees.build_tree(ctx, {tree_red}, -1, true);
            }
            std::vector<int> wy;
            trees.collect_yield(whole, wy);
            appendf(e.text, "  input:   %s\n", trees.input_text(wy).c_str());
        }
        example_key = ex;
    } else {
        std::vector<int> yo, yr;
        trees.collect_yield(tree_other, yo);
        trees.collect_yield(tree_red, yr);
        std::string exo = trees.yield_text(yo), exr = trees.yield_text(yr);
        appendf(e.text, "  %s%s\n", label(other_name + " example").c_str(), exo.c_str());
        if (opts.inputs) appendf(e.text, "  input:   %s\n", trees.input_text(yo).c_str());
        appendf(e.text, "  %s%s\n", label(red_name + " example").c_str(), exr.c_str());
        if (opts.inputs) appendf(e.text, "  input:   %s\n", trees.input_text(yr).c_str());
        example_key = exo + "\n" + exr;
    }
    e.example_key = example_key;
    e.note_at = e.text.size();
    // One line each where both fit the width, as trees where one does not;
    // without a width, one line each, cut where too long to read.
    std::pair<std::string, std::string> texts{trees.tree_text(tree_other), trees.tree_text(tree_red)};
    const std::string label_other = label(other_name), label_red = label(red_name);
    const size_t widest =
        2 + std::max(label_other.size() + texts.first.size(), label_red.size() + texts.second.size());
    const bool alike = texts.first == texts.second;
    if (opts.width > 0 && widest > static_cast<size_t>(opts.width)) {
        e.text += trees.tree_layout(tree_other, tree_red, other_name, red_name);
    } else {
        if (opts.width == 0) texts = trees.derivation_texts(tree_other, tree_red);
        appendf(e.text, "  %s%s\n", label_other.c_str(), texts.first.c_str());
        appendf(e.text, "  %s%s\n", label_red.c_str(), texts.second.c_str());
    }
    if (alike) {
        int ra = c.rr ? c.rule[0] : c.rule[1], rb = c.rule[1];
        appendf(e.text, "  note:    the derivations print alike: rule %s (line %d) and rule %s (line %d)\n",
                rule_number(ra).c_str(), line_of(ra), rule_number(rb).c_str(), line_of(rb));
    }
    appendf(e.text, "  chosen:  %s\n\n", c.chosen.c_str());

    e.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    e.verdict = ambiguous ? Explanation::AMBIGUOUS : merge ? Explanation::MERGE : Explanation::UNSHOWN;
    return e;
}

// note [two rounds]: a first round gives every conflict a search of at most
// FIRST_STEPS configurations, so that a few hard conflicts early in the
// automaton cannot spend the total time that the easy ones after them need;
// a second round searches again, with the whole step bound, for the
// conflicts whose first search stopped at that smaller bound, while time is
// left.  The time limit per conflict covers both rounds.  The searches are
// deterministic, so that without a time limit the outcome is that of one
// search with the whole bound.
constexpr long FIRST_STEPS = 10000;

// note [one block per group]: without -e, the conflicts of one state
// between the same two actions that got the same verdict share a block,
// where the first conflict of the group would stand; the block's first line
// names their tokens in the order of their codes and its body is the
// explanation for the first of them.
void write_blocks(FILE *out, bool each, const Explainer &x, const std::vector<Conflict> &conflicts,
                  const std::vector<Explanation> &done) {
    const Grammar &g = x.g;
    std::vector<char> shown(conflicts.size(), 0);
    std::map<std::string, int> examples_seen;
    for (size_t i = 0; i < conflicts.size(); i++) {
        if (shown[i]) continue;
        std::vector<size_t> members = {i};
        for (size_t j = i + 1; !each && j < conflicts.size() && conflicts[j].state == conflicts[i].state; j++)
            if (!shown[j] && same_actions(conflicts[i], conflicts[j]) && done[j].verdict_text == done[i].verdict_text)
                members.push_back(j);
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            return g.symbol_value[conflicts[a].token] < g.symbol_value[conflicts[b].token];
        });
        std::vector<const Conflict *> group;
        for (size_t m : members) {
            shown[m] = 1;
            group.push_back(&conflicts[m]);
        }
        const std::string head = x.head(group);
        fwrite(head.data(), 1, head.size(), out);
        const Explanation &e = done[members[0]];
        fwrite(e.text.data(), 1, e.note_at, out);
        auto seen = examples_seen.find(e.example_key);
        if (seen != examples_seen.end())
            fprintf(out, "  note:    same example as state %d\n", seen->second);
        else
            examples_seen.emplace(e.example_key, conflicts[members[0]].state);
        fwrite(e.text.data() + e.note_at, 1, e.text.size() - e.note_at, out);
    }
}

}  // namespace

void explain_conflicts(FILE *out, const explain_options &opts, const Grammar &g, const Automaton &a,
                       const Lookaheads &, const Actions &actions) {
    Clock::time_point t0 = Clock::now();
    Clock::time_point total_deadline =
        t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opts.total_secs));
    Explainer x(opts, g, a, actions);
    std::vector<Conflict> conflicts = x.list_conflicts(opts.all);
    int counted = 0;
    for (const Conflict &c : conflicts)
        if (!c.settled) counted++;
    const int total = static_cast<int>(conflicts.size());

    std::vector<Explanation> done_so_far;
    done_so_far.reserve(conflicts.size());
    std::vector<size_t> again;
    for (const Conflict &c : conflicts) {
        done_so_far.push_back(
            x.explain_one(c, std::min(opts.steps, FIRST_STEPS), opts.conflict_secs, total_deadline));
        if (done_so_far.back().again) again.push_back(done_so_far.size() - 1);
        int n = static_cast<int>(done_so_far.size());
        if (n % 10 == 0) fprintf(stderr, "%s: %d of %d conflicts explained\n", myname, n, total);
    }
    if (!again.empty())
        fprintf(stderr, "%s: %d conflict%s to search again with the whole step bound\n", myname,
                static_cast<int>(again.size()), again.size() == 1 ? "" : "s");
    for (size_t k = 0; k < again.size(); k++) {
        // Without time left the first round's block stands: it says so.
        if (Clock::now() >= total_deadline) break;
        // The time limit per conflict covers both rounds.
        Explanation &e = done_so_far[again[k]];
        e = x.explain_one(conflicts[again[k]], opts.steps, opts.conflict_secs - e.seconds, total_deadline);
        if ((k + 1) % 10 == 0)
            fprintf(stderr, "%s: %d of %d longer searches done\n", myname, static_cast<int>(k + 1),
                    static_cast<int>(again.size()));
    }

    int ambiguous = 0, merge = 0, unshown = 0;
    for (size_t i = 0; i < conflicts.size(); i++) {
        if (conflicts[i].settled) continue;
        const Explanation &e = done_so_far[i];
        ambiguous += e.verdict == Explanation::AMBIGUOUS;
        merge += e.verdict == Explanation::MERGE;
        unshown += e.verdict == Explanation::UNSHOWN;
    }
    write_blocks(out, opts.each, x, conflicts, done_so_far);
    fprintf(out, "summary: %d conflict%s: %d ambiguous, %d LALR merge, %d not shown ambiguous\n", counted,
            counted == 1 ? "" : "s", ambiguous, merge, unshown);
}
