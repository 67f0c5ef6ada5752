// The conflict explainer, checked rather than only printed: every verdict of
// a set of classic grammars, the derivations of every block (valid rules of
// the grammar that yield exactly the example), the inputs of -x fed to the
// parser tarn generates, and on random grammars: one block per counted
// conflict, two parse trees for every ambiguous example (counted by a small
// independent parser), every "LALR merge" verdict against a canonical LR(1)
// construction, and identical output on repeated runs; and the same blocks
// for two grammars held and explained in turn in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "explain_support.h"

using namespace explain_test;

namespace {

std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// ------------------------------------------------------------ the output

// A derivation written as a tree, one node a line ("SYM ::= RIGHT SIDE
// (line N)", two more spaces of indentation a level, "[SYM]" for a symbol
// whose node follows one level deeper), in the bracket form of one line.
// Throws on a tree that breaks the layout.
std::string brackets_of_tree(const std::vector<std::string> &lines) {
    if (lines.empty()) throw std::runtime_error("no lines");
    auto indent = [](const std::string &l) { return l.find_first_not_of(' '); };
    const size_t base = indent(lines[0]);
    size_t i = 0;
    std::function<std::string(size_t)> node = [&](size_t depth) -> std::string {
        if (i >= lines.size()) throw std::runtime_error("a node is missing");
        const std::string &l = lines[i];
        if (indent(l) != base + 2 * depth) throw std::runtime_error("indentation of " + l);
        static const std::regex with_line(R"(^(.*\S)  \(line [1-9][0-9]*\)$)");
        std::smatch m;
        std::string body = l.substr(indent(l));
        if (std::regex_match(body, m, with_line))
            body = m[1];
        else if (body.rfind("$accept ::=", 0) != 0)
            throw std::runtime_error("no line number in " + l);
        std::vector<std::string> w = words_of(body);
        if (w.size() < 2 || w[1] != "::=") throw std::runtime_error("not a node: " + l);
        std::string out = w[0] + " ::=[";
        for (size_t k = 2; k < w.size(); k++) {
            const std::string &x = w[k];
            if (x.size() > 2 && x.front() == '[' && x.back() == ']') {
                ++i;
                std::string kid = node(depth + 1);
                if (kid.rfind(x.substr(1, x.size() - 2) + " ::=[", 0) != 0)
                    throw std::runtime_error(x + " derived as " + kid);
                out += " " + kid;
            } else {
                out += " " + x;
            }
        }
        return out + " ]";
    };
    std::string tree = node(0);
    if (i + 1 != lines.size()) throw std::runtime_error("lines after the tree: " + lines[i + 1]);
    return tree;
}

struct Block {
    int state = -1;
    std::string kind, token, first_action;  // token: the first of `tokens`, the one explained
    std::vector<std::string> tokens;        // the conflicts the block stands for
    int reduce_rule = -1;  // as the report numbers rules
    bool settled = false;
    std::string verdict;
    std::vector<std::pair<std::string, std::string>> lines;  // label, text, in order
    std::vector<std::string> raw;  // by line: the line with its label blanked out

    // The derivation of an action in the bracket form, read from the tree
    // layout where the block has one: the lines of the action and "both".
    std::string derivation(const std::string &label) const {
        std::vector<std::string> tree;
        bool layout = false;
        for (size_t i = 0; i < lines.size(); i++) {
            layout = layout || lines[i].first == "both";
            if (lines[i].first == label || lines[i].first == "both") tree.push_back(raw[i]);
        }
        // A tree of one node is one line too, without the bracket.
        if (!layout && all(label).size() == 1) {
            std::vector<std::string> w = words_of(one(label));
            if (w.size() < 2 || w[1] != "::=") return one(label);
        }
        try {
            return brackets_of_tree(tree);
        } catch (const std::exception &x) {
            return std::string("<bad tree: ") + x.what() + ">";
        }
    }

    std::vector<std::string> all(const std::string &label) const {
        std::vector<std::string> v;
        for (const auto &l : lines)
            if (l.first == label) v.push_back(l.second);
        return v;
    }
    std::string one(const std::string &label) const {
        auto v = all(label);
        return v.size() == 1 ? v[0] : "<" + std::to_string(v.size()) + " lines " + label + ">";
    }
};

struct Report {
    std::vector<Block> blocks;
    std::string summary;
    std::string bad;  // lines that fit no form
};

Report parse_report(const std::string &out) {
    static const std::regex head(
        R"(^gram\.y:(\d+): state (\d+): (shift/reduce|reduce/reduce) conflict on (\S+(?:, \S+)*) \(([^,]+), reduce (\d+)\)(, settled by precedence)?$)");
    Report r;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.empty()) continue;
        if (std::regex_match(line, m, head)) {
            Block b;
            b.state = std::stoi(m[2]);
            b.kind = m[3];
            const std::string tokens = m[4];
            for (size_t at = 0;;) {
                size_t comma = tokens.find(", ", at);
                b.tokens.push_back(tokens.substr(at, comma - at));
                if (comma == std::string::npos) break;
                at = comma + 2;
            }
            b.token = b.tokens[0];
            b.first_action = m[5];
            b.reduce_rule = std::stoi(m[6]);
            b.settled = m[7].matched;
            r.blocks.push_back(b);
        } else if (line.rfind("summary: ", 0) == 0) {
            r.summary = line;
        } else if (line.rfind("  ", 0) == 0 && !r.blocks.empty() && line.find(':') != std::string::npos) {
            size_t colon = line.find(':');
            std::string label = line.substr(2, colon - 2);
            size_t start = line.find_first_not_of(' ', colon + 1);
            std::string text = start == std::string::npos ? "" : line.substr(start);
            if (label == "verdict") {
                r.blocks.back().verdict = text;
            } else {
                r.blocks.back().lines.push_back({label, text});
                r.blocks.back().raw.push_back(std::string(colon + 1, ' ') + line.substr(colon + 1));
            }
        } else {
            r.bad += line + "\n";
        }
    }
    return r;
}

// ------------------------------------------------------------ derivations

struct Tree {
    std::string sym;
    bool node = false;
    std::vector<Tree> kids;
};

bool parse_tree(const std::vector<std::string> &w, size_t &i, Tree &t) {
    if (i >= w.size() || w[i] == "]" || w[i] == "::=[") return false;
    t.sym = w[i++];
    if (i < w.size() && w[i] == "::=[") {
        t.node = true;
        i++;
        while (i < w.size() && w[i] != "]") {
            Tree k;
            if (!parse_tree(w, i, k)) return false;
            t.kids.push_back(k);
        }
        if (i == w.size()) return false;
        i++;
    }
    return true;
}

// Checks that every node is a rule of the grammar and collects the leaves
// (the conflict point "." included).  Returns what is wrong, or "".
std::string check_tree(const Tree &t, const std::vector<Rule> &rules, std::vector<std::string> &leaves) {
    if (!t.node) {
        leaves.push_back(t.sym);
        return "";
    }
    std::vector<std::string> rhs;
    for (const Tree &k : t.kids) {
        if (!k.node && k.sym == ".") {
            leaves.push_back(".");
            continue;
        }
        rhs.push_back(k.sym);
        std::string why = check_tree(k, rules, leaves);
        if (!why.empty()) return why;
    }
    for (const Rule &r : rules)
        if (r.lhs == t.sym && r.rhs == rhs) return "";
    std::string text = t.sym + " :";
    for (const auto &s : rhs) text += " " + s;
    return "no rule " + text;
}

// A derivation line must be a valid derivation of `root` (when given) that
// yields exactly `example`.
// A long derivation is cut to the part below the common top of both,
// between "... " and " ...": that part must be valid and yield a stretch of
// the example.
std::string check_derivation(const std::string &line, const std::string &example,
                             const std::vector<Rule> &rules, const std::string &root = "") {
    std::vector<std::string> w = words_of(line);
    if (w.size() > 2 && w.front() == "..." && w.back() == "...") {
        w = std::vector<std::string>(w.begin() + 1, w.end() - 1);
        size_t i = 0;
        Tree t;
        if (!parse_tree(w, i, t) || i != w.size() || !t.node) return "unreadable derivation: " + line;
        std::vector<std::string> leaves;
        std::string why = check_tree(t, rules, leaves);
        if (!why.empty()) return why + " in " + line;
        std::vector<std::string> ex = words_of(example);
        if (std::search(ex.begin(), ex.end(), leaves.begin(), leaves.end()) == ex.end())
            return "derivation " + line + " yields no part of " + example;
        return "";
    }
    size_t i = 0;
    Tree t;
    if (!parse_tree(w, i, t) || i != w.size()) return "unreadable derivation: " + line;
    if (!t.node) return "derivation without a rule: " + line;
    if (!root.empty() && t.sym != root) return "derivation from " + t.sym + ", not " + root;
    std::vector<std::string> leaves;
    std::string why = check_tree(t, rules, leaves);
    if (!why.empty()) return why + " in " + line;
    if (leaves != words_of(example)) return "derivation " + line + " does not yield " + example;
    return "";
}

// ------------------------------------------------------------ parse trees

// The number of parse trees of `tokens` from `goal`, saturated at 2: counts
// by span, to a fixed point, so that cycles and empty rules need no care
// (a cycle with one tree has infinitely many, which saturates).  With
// `forms` the words may be nonterminals too, each a leaf of the tree.
int count_trees(const std::vector<Rule> &rules, const std::string &goal, const std::vector<std::string> &tokens,
                bool forms = false) {
    std::set<std::string> nonterminals;
    for (const Rule &r : rules) nonterminals.insert(r.lhs);
    const int n = static_cast<int>(tokens.size());
    auto sat = [](int x) { return x > 2 ? 2 : x; };
    std::map<std::string, std::vector<int>> count;  // nonterminal -> (n+1)^2 spans
    for (const auto &a : nonterminals) count[a].assign((n + 1) * (n + 1), 0);
    auto span = [&](const std::string &sym, int i, int j) {
        int as_leaf = j == i + 1 && tokens[i] == sym ? 1 : 0;
        if (!nonterminals.count(sym)) return as_leaf;
        return sat(count[sym][i * (n + 1) + j] + (forms ? as_leaf : 0));
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto &a : nonterminals) {
            std::vector<int> total((n + 1) * (n + 1), 0);
            for (const Rule &r : rules) {
                if (r.number == 2 || r.lhs != a) continue;
                // prefix[i][j]: ways the symbols so far derive tokens i .. j.
                std::vector<int> prefix((n + 1) * (n + 1), 0);
                for (int i = 0; i <= n; i++) prefix[i * (n + 1) + i] = 1;
                for (const std::string &sym : r.rhs) {
                    std::vector<int> next((n + 1) * (n + 1), 0);
                    for (int i = 0; i <= n; i++)
                        for (int k = i; k <= n; k++) {
                            int p = prefix[i * (n + 1) + k];
                            if (p == 0) continue;
                            for (int j = k; j <= n; j++) {
                                int c = span(sym, k, j);
                                if (c) next[i * (n + 1) + j] = sat(next[i * (n + 1) + j] + p * c);
                            }
                        }
                    prefix.swap(next);
                }
                for (size_t x = 0; x < total.size(); x++) total[x] = sat(total[x] + prefix[x]);
            }
            if (total != count[a]) {
                count[a] = total;
                changed = true;
            }
        }
    }
    return span(goal, 0, n);
}

std::set<std::string> nonterminals_of(const std::vector<Rule> &rules) {
    std::set<std::string> nonterminals;
    for (const Rule &r : rules) nonterminals.insert(r.lhs);
    return nonterminals;
}

// The symbols that derive some string of tokens.
std::set<std::string> productive(const std::vector<Rule> &rules) {
    std::set<std::string> nonterminals = nonterminals_of(rules), yes;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &r : rules) {
            bool all = true;
            for (const std::string &s : r.rhs) all = all && (!nonterminals.count(s) || yes.count(s));
            if (all && yes.insert(r.lhs).second) changed = true;
        }
    }
    return yes;
}

// ------------------------------------------------------------ canonical LR(1)

// The canonical LR(1) automaton of the grammar, built from items with one
// lookahead token each.  Each state is filed under the state of tarn's
// automaton that the same symbols lead to (its transitions only name the
// states; the items and lookaheads are computed here).
struct Canonical {
    using Item = std::tuple<int, int, std::string>;  // rule, dot, lookahead
    using State = std::set<Item>;
    std::map<int, std::vector<State>> by_state;
    std::map<int, const Rule *> by_number;

    explicit Canonical(const Explained &e) {
        std::set<std::string> nonterminals;
        for (const Rule &r : e.rules) {
            by_number[r.number] = &r;
            nonterminals.insert(r.lhs);
        }
        std::set<std::string> nullable;
        std::map<std::string, std::set<std::string>> first;
        for (bool changed = true; changed;) {
            changed = false;
            for (const Rule &r : e.rules) {
                bool all = true;
                for (const std::string &x : r.rhs) {
                    size_t before = first[r.lhs].size();
                    if (nonterminals.count(x))
                        first[r.lhs].insert(first[x].begin(), first[x].end());
                    else
                        first[r.lhs].insert(x);
                    if (first[r.lhs].size() != before) changed = true;
                    if (!nonterminals.count(x) || !nullable.count(x)) {
                        all = false;
                        break;
                    }
                }
                if (all && nullable.insert(r.lhs).second) changed = true;
            }
        }
        auto close = [&](State st) {
            std::vector<Item> work(st.begin(), st.end());
            while (!work.empty()) {
                auto [r, d, la] = work.back();
                work.pop_back();
                const Rule &rule = *by_number[r];
                if (d >= static_cast<int>(rule.rhs.size()) || !nonterminals.count(rule.rhs[d])) continue;
                std::set<std::string> follow;
                bool rest_nullable = true;
                for (size_t k = d + 1; k < rule.rhs.size() && rest_nullable; k++) {
                    const std::string &y = rule.rhs[k];
                    if (nonterminals.count(y)) {
                        follow.insert(first[y].begin(), first[y].end());
                        rest_nullable = nullable.count(y) > 0;
                    } else {
                        follow.insert(y);
                        rest_nullable = false;
                    }
                }
                if (rest_nullable) follow.insert(la);
                for (const Rule &b : e.rules)
                    if (b.lhs == rule.rhs[d])
                        for (const std::string &f : follow)
                            if (st.insert(Item{b.number, 0, f}).second) work.push_back(Item{b.number, 0, f});
            }
            return st;
        };
        std::set<std::pair<int, State>> seen;
        std::vector<std::pair<int, State>> queue = {{0, close({Item{2, 0, "$end"}})}};
        seen.insert(queue[0]);
        for (size_t q = 0; q < queue.size(); q++) {
            const auto [lr0, st] = queue[q];
            by_state[lr0].push_back(st);
            std::map<std::string, State> next;
            for (const auto &[r, d, la] : st) {
                const Rule &rule = *by_number[r];
                if (d < static_cast<int>(rule.rhs.size()) && rule.rhs[d] != "$end")
                    next[rule.rhs[d]].insert(Item{r, d + 1, la});
            }
            for (auto &[sym, kernel] : next) {
                auto to = e.gotos.size() > static_cast<size_t>(lr0) ? e.gotos[lr0].find(sym) : e.gotos[0].end();
                if (e.gotos.size() <= static_cast<size_t>(lr0) || to == e.gotos[lr0].end()) {
                    missing = true;
                    continue;
                }
                std::pair<int, State> c{to->second, close(kernel)};
                if (seen.insert(c).second) queue.push_back(c);
            }
        }
    }

    // Whether a state has the reduction by rule `red` on `token`; with
    // `other` > 0 that of rule `other` too, otherwise a shift of `token`.
    // `part` tells whether some state has each of the two at all.
    bool has_conflict(int lr0, int red, int other, const std::string &token, bool part[2]) const {
        part[0] = part[1] = false;
        auto it = by_state.find(lr0);
        if (it == by_state.end()) return false;
        auto reduces = [&](const State &st, int r) {
            return st.count(Item{r, static_cast<int>(by_number.at(r)->rhs.size()), token}) > 0;
        };
        bool both = false;
        for (const State &st : it->second) {
            bool here[2] = {reduces(st, red), false};
            if (other > 0) {
                here[1] = reduces(st, other);
            } else {
                for (const auto &[r, d, la] : st) {
                    const Rule &rule = *by_number.at(r);
                    if (d < static_cast<int>(rule.rhs.size()) && rule.rhs[d] == token) here[1] = true;
                }
            }
            part[0] = part[0] || here[0];
            part[1] = part[1] || here[1];
            both = both || (here[0] && here[1]);
        }
        return both;
    }

    bool missing = false;  // a transition tarn's automaton does not have
};

// ------------------------------------------------------------ checks of a run

std::string goal_of(const Explained &e) {
    for (const Rule &r : e.rules)
        if (r.number == 2) return r.rhs[0];
    return "";
}

const std::string kAbsent =
    "not shown ambiguous (no canonical LR(1) state has the conflict: it comes from symbols that derive no "
    "string of tokens)";

// Everything that must hold of any run; returns the faults, one per line.
std::string check_run(const Explained &e, bool with_inputs) {
    std::ostringstream bad;
    Report rep = parse_report(e.out);
    if (!rep.bad.empty()) bad << "unexpected lines:\n" << rep.bad;
    std::vector<int> blocks(e.conflicts.size(), 0);
    int ambiguous = 0, merge = 0, unshown = 0;
    const std::string goal = goal_of(e);
    const Canonical lr1(e);
    const std::set<std::string> nonterminals = nonterminals_of(e.rules), live_symbols = productive(e.rules);
    for (const Block &b : rep.blocks) {
        if (b.settled) continue;
        if (b.state < 0 || b.state >= static_cast<int>(blocks.size())) {
            bad << "state " << b.state << " out of range\n";
            continue;
        }
        blocks[b.state] += static_cast<int>(b.tokens.size());
        bool rr = b.kind == "reduce/reduce";
        std::string other = rr ? b.first_action : b.first_action == "accept" ? "accept" : "shift";
        std::string red = rr ? "reduce " + std::to_string(b.reduce_rule) : "reduce";
        if (b.verdict == "ambiguous") {
            ambiguous += static_cast<int>(b.tokens.size());
            std::string ex = b.one("example");
            for (const std::string &label : {other, red}) {
                std::string why = check_derivation(b.derivation(label), ex, e.rules);
                if (!why.empty()) bad << "state " << b.state << " " << label << ": " << why << "\n";
            }
            // Both derivations start at one root, from which the example
            // (without the conflict point) has two trees.
            std::vector<std::string> wo = words_of(b.derivation(other)), wr = words_of(b.derivation(red));
            std::vector<std::string> form = words_of(ex);
            form.erase(std::remove(form.begin(), form.end(), "."), form.end());
            // From $accept, the example ends in the end marker that the
            // trees from the goal leave out.
            std::string root = wo.empty() ? "" : wo[0];
            if (root == "$accept" && !form.empty() && form.back() == "$end") {
                root = goal;
                form.pop_back();
            }
            if (wo.empty() || wr.empty() || wo[0] != wr[0])
                bad << "state " << b.state << ": the derivations have different roots\n";
            else if (root != "..." && count_trees(e.rules, root, form, true) < 2)
                bad << "state " << b.state << ": example " << ex << " has fewer than two trees from " << wo[0]
                    << "\n";
            if (with_inputs) {
                std::vector<std::string> input = words_of(b.one("input"));
                if (b.one("input").rfind("none (", 0) == 0)
                    bad << "state " << b.state << ": ambiguous example without an input\n";
                else if (count_trees(e.rules, goal, input) < 2)
                    bad << "state " << b.state << ": input " << b.one("input") << " has fewer than two parse trees\n";
            }
        } else {
            if (b.verdict == "LALR merge")
                merge += static_cast<int>(b.tokens.size());
            else if (b.verdict.rfind("not shown ambiguous (", 0) == 0)
                unshown += static_cast<int>(b.tokens.size());
            else
                bad << "state " << b.state << ": verdict " << b.verdict << "\n";
            // Two derivations of one form, whose symbols all derive
            // tokens, from the start symbol prove the grammar ambiguous.
            if (b.one(other + " example") == b.one(red + " example") && b.derivation(other) != b.derivation(red)) {
                bool live = true;
                for (const std::string &w : words_of(b.one(red + " example")))
                    live = live && (w == "." || !nonterminals.count(w) || live_symbols.count(w));
                if (live)
                    bad << "state " << b.state << " on " << b.token << ": one example with two derivations, verdict "
                        << b.verdict << "\n";
            }
            for (const std::string &label : {other, red}) {
                // On the end marker the derivation starts at $accept, so
                // that the marker shows.
                std::string why = check_derivation(b.derivation(label), b.one(label + " example"), e.rules,
                                                   b.token == "$end" ? "$accept" : goal);
                if (!why.empty()) bad << "state " << b.state << " " << label << ": " << why << "\n";
            }
            if (with_inputs)
                for (const std::string &input : b.all("input")) {
                    std::smatch m;
                    static const std::regex none(R"(none \((\S+) derives no string of tokens\))");
                    if (std::regex_match(input, m, none)) {
                        if (productive(e.rules).count(m[1]))
                            bad << "state " << b.state << ": " << m[1] << " does derive tokens\n";
                    } else if (count_trees(e.rules, goal, words_of(input)) < 1) {
                        bad << "state " << b.state << ": input " << input << " is not a sentence\n";
                    }
                }
        }
        // The verdicts that say the canonical LR(1) automaton has no such
        // conflict, against one built here.
        // Every token of a block has the verdict of the block.
        int ra = rr ? std::stoi(b.first_action.substr(7)) + 2 : 0, rb = b.reduce_rule + 2;
        for (const std::string &token : b.tokens) {
            bool part[2];
            bool genuine = lr1.has_conflict(b.state, rb, ra, token, part);
            std::string want = genuine                    ? "some verdict that the conflict exists"
                               : rr && part[0] && part[1] ? "LALR merge"
                                                          : kAbsent;
            bool says_absent = b.verdict == "LALR merge" || b.verdict == kAbsent;
            if (genuine ? says_absent : b.verdict != want)
                bad << "state " << b.state << " on " << token << ": verdict " << b.verdict << ", want " << want
                    << "\n";
        }
    }
    if (lr1.missing) bad << "the canonical LR(1) automaton has a transition that tarn's has not\n";
    for (size_t s = 0; s < blocks.size(); s++)
        if (blocks[s] != e.conflicts[s])
            bad << "state " << s << ": " << blocks[s] << " blocks for " << e.conflicts[s] << " conflicts\n";
    int n = e.sr + e.rr;
    std::ostringstream summary;
    summary << "summary: " << n << " conflict" << (n == 1 ? "" : "s") << ": " << ambiguous << " ambiguous, "
            << merge << " LALR merge, " << unshown << " not shown ambiguous";
    if (rep.summary != summary.str()) bad << "summary " << rep.summary << ", want " << summary.str() << "\n";
    return bad.str();
}

// The blocks of a run without -e against those of a run with it: together
// they name exactly the conflicts that -e gives a block each, every token
// of a block has the block's verdict under -e, a block's body is the -e
// block of its first token, no two blocks could have been one, and the
// summaries agree.  Returns the faults; `groups` counts the blocks of more
// than one conflict.
std::string check_groups(const Explained &grouped, const Explained &each, int &groups) {
    std::ostringstream bad;
    const Report rg = parse_report(grouped.out), re = parse_report(each.out);
    using Key = std::tuple<int, std::string, std::string, int, bool>;
    std::map<Key, const Block *> by_conflict;
    for (const Block &b : re.blocks) {
        if (b.tokens.size() != 1) bad << "-e: state " << b.state << ": a block for " << b.tokens.size() << " tokens\n";
        by_conflict[Key{b.state, b.token, b.first_action, b.reduce_rule, b.settled}] = &b;
    }
    // Whether a repeated example is noted depends on the blocks before.
    auto body = [](const Block &b) {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const auto &l : b.lines)
            if (l.first != "note" || l.second.rfind("same example as state ", 0) != 0) lines.push_back(l);
        return lines;
    };
    std::set<Key> named;
    std::set<std::tuple<int, std::string, int, bool, std::string, std::string>> group_keys;
    for (const Block &b : rg.blocks) {
        groups += b.tokens.size() > 1;
        if (!group_keys.insert({b.state, b.first_action, b.reduce_rule, b.settled, b.verdict, b.one("chosen")}).second)
            bad << "state " << b.state << ": two blocks for the same actions and verdict\n";
        for (size_t i = 0; i < b.tokens.size(); i++) {
            Key k{b.state, b.tokens[i], b.first_action, b.reduce_rule, b.settled};
            if (!named.insert(k).second) bad << "state " << b.state << " on " << b.tokens[i] << " named twice\n";
            auto it = by_conflict.find(k);
            if (it == by_conflict.end()) {
                bad << "state " << b.state << " on " << b.tokens[i] << ": no such conflict under -e\n";
                continue;
            }
            if (it->second->verdict != b.verdict)
                bad << "state " << b.state << " on " << b.tokens[i] << ": verdict " << it->second->verdict
                    << " under -e, " << b.verdict << " in its group\n";
            if (i == 0 && body(*it->second) != body(b))
                bad << "state " << b.state << " on " << b.tokens[i] << ": not the block -e writes\n";
        }
    }
    if (named.size() != by_conflict.size())
        bad << named.size() << " conflicts named, " << by_conflict.size() << " under -e\n";
    if (rg.summary != re.summary) bad << "summary " << rg.summary << ", under -e " << re.summary << "\n";
    return bad.str();
}

// ------------------------------------------------------------ classic grammars

TEST(Explain, DanglingElseBlockAsDesigned) {
    Explained e = explain(
        "%token IF THEN ELSE X E\n"
        "%%\n"
        "stmt : IF expr THEN stmt\n"
        "     | IF expr THEN stmt ELSE stmt\n"
        "     | X\n"
        "     ;\n"
        "expr : E ;\n");
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.out,
              "gram.y:3: state 7: shift/reduce conflict on ELSE (shift 8, reduce 1)\n"
              "  verdict: ambiguous\n"
              "  example: IF expr THEN IF expr THEN stmt . ELSE stmt\n"
              "  shift:   stmt ::=[ IF expr THEN stmt ::=[ IF expr THEN stmt . ELSE stmt ] ]\n"
              "  reduce:  stmt ::=[ IF expr THEN stmt ::=[ IF expr THEN stmt . ] ELSE stmt ]\n"
              "  chosen:  shift (a shift wins unless precedence decides)\n"
              "\n"
              "summary: 1 conflict: 1 ambiguous, 0 LALR merge, 0 not shown ambiguous\n");
}

struct Classic {
    const char *name;
    const char *grammar;
    std::vector<std::string> verdicts;  // per block, in order
};

const Classic kClassics[] = {
    {"dangling_else",
     "%token IF THEN ELSE X E\n%%\nstmt : IF expr THEN stmt | IF expr THEN stmt ELSE stmt | X ;\nexpr : E ;\n",
     {"ambiguous"}},
    {"one_operator", "%token NUM PLUS\n%%\ne : e PLUS e | NUM ;\n", {"ambiguous"}},
    {"two_operators", "%token NUM PLUS TIMES\n%%\ne : e PLUS e | e TIMES e | NUM ;\n",
     {"ambiguous", "ambiguous", "ambiguous", "ambiguous"}},
    {"nullable_competitors", "%token X\n%%\ns : a X | b X ;\na : ;\nb : ;\n", {"ambiguous"}},
    {"lr1_not_lalr1",
     "%token A B C D E\n%%\ns : A x D | A y E | B x E | B y D ;\nx : C ;\ny : C ;\n",
     {"LALR merge", "LALR merge"}},
    {"two_tokens_of_lookahead", "%token A X Y Z\n%%\ns : a X Y | b X Z ;\na : A ;\nb : A ;\n",
     {"not shown ambiguous (the search ended without a unifying example)"}},
    {"more_lookahead_than_any_bound",
     "%token A X Y Z\n%%\ns : a l Y | b l Z ;\nl : X l | X ;\na : A ;\nb : A ;\n",
     {"not shown ambiguous (no unifying example within the length bound of the search)"}},
    {"nullable_competitors_before_the_end", "%token A\n%%\ns : A x x ;\nx : | ;\n", {"ambiguous", "ambiguous"}},
    // x is followed by C only inside w, and w by u, which derives nothing;
    // the second conflict is in the canonical automaton, though no input
    // reaches it.
    {"context_that_derives_nothing",
     "%token A C D\n%%\ns : A w u | A y C ;\nw : x C ;\nu : u ;\nx : D ;\ny : D ;\n",
     {kAbsent, "not shown ambiguous (the search ended without a unifying example)"}},
    {"ambiguous_and_merged_in_one_grammar",
     "%token A B C D E F\n%%\n"
     "s : A x D | A y E | B x E | B y D | F u | F v ;\nx : C ;\ny : C ;\nu : C ;\nv : C ;\n",
     {"LALR merge", "LALR merge", "ambiguous"}},
};

class ClassicGrammar : public testing::TestWithParam<Classic> {};

TEST_P(ClassicGrammar, VerdictsAndDerivations) {
    const Classic &c = GetParam();
    explain_options o;
    o.inputs = true;
    o.each = true;
    Explained e = explain(c.grammar, o);
    ASSERT_EQ(e.status, 0) << e.err;
    Report rep = parse_report(e.out);
    std::vector<std::string> verdicts;
    for (const Block &b : rep.blocks) verdicts.push_back(b.verdict);
    EXPECT_EQ(verdicts, c.verdicts) << e.out;
    EXPECT_EQ(check_run(e, true), "") << e.out;
}

INSTANTIATE_TEST_SUITE_P(Explain, ClassicGrammar, testing::ValuesIn(kClassics),
                         [](const testing::TestParamInfo<Classic> &info) { return info.param.name; });

TEST(Explain, ReducedReadingsOfTheMergedContexts) {
    explain_options o;
    o.each = true;
    Explained e = explain("%token A B C D E\n%%\ns : A x D | A y E | B x E | B y D ;\nx : C ;\ny : C ;\n", o);
    ASSERT_EQ(e.status, 0) << e.err;
    Report rep = parse_report(e.out);
    ASSERT_EQ(rep.blocks.size(), 2u) << e.out;
    // Each rule is shown in a context where the token really follows it.
    const Block &b = rep.blocks[0];
    EXPECT_EQ(b.token, "D");
    EXPECT_EQ(b.one("reduce 5 example"), "A C . D");
    EXPECT_EQ(b.one("reduce 6 example"), "B C . D");
}

TEST(Explain, SettledConflictsOnlyWithAll) {
    const char *g =
        "%token NUM\n%left '+'\n%right '^'\n%nonassoc '<'\n%%\n"
        "e : e '+' e | e '^' e | e '<' e | e '*' e | NUM ;\n";
    Explained plain = explain(g);
    ASSERT_EQ(plain.status, 0) << plain.err;
    explain_options o;
    o.all = true;
    Explained all = explain(g, o);
    ASSERT_EQ(all.status, 0) << all.err;
    Report p = parse_report(plain.out), a = parse_report(all.out);
    int counted = 0;
    std::map<std::string, std::string> chosen;  // "state token" -> chosen
    for (const Block &b : a.blocks) {
        if (!b.settled) counted++;
        chosen[std::to_string(b.state) + " " + b.token] = b.one("chosen");
        EXPECT_EQ(b.verdict, "ambiguous") << b.state << " " << b.token;
    }
    EXPECT_EQ(static_cast<int>(p.blocks.size()), plain.sr + plain.rr);
    EXPECT_EQ(counted, all.sr + all.rr);
    EXPECT_GT(a.blocks.size(), p.blocks.size());
    EXPECT_EQ(p.summary, a.summary);
    // State 7 reduces e '+' e: each way precedence settles a conflict.
    EXPECT_EQ(chosen["7 '+'"], "reduce 1 ('+' is left-associative)");
    EXPECT_EQ(chosen["7 '^'"], "shift ('^' has a higher precedence than rule 1)");
    EXPECT_EQ(chosen["8 '^'"], "shift ('^' is right-associative)");
    EXPECT_EQ(chosen["8 '+'"], "reduce 2 (rule 2 has a higher precedence than '+')");
    EXPECT_EQ(chosen["9 '<'"], "error ('<' is non-associative)");
    EXPECT_EQ(chosen["7 '*'"], "shift (a shift wins unless precedence decides)");
}

// One reduce/reduce conflict of a state on three tokens: one block, its
// tokens in the order of their codes ('+' 43, ';' 59, X 257, while the
// symbols and the action lists are in the order of X, ';', '+'), the body
// that -e writes for '+', and the summary counting conflicts.
TEST(Explain, OneBlockForTheConflictsOfTheSameActions) {
    const char *g = "%token X\n%%\ns : a ';' | b ';' | a '+' | b '+' | a X | b X ;\na : X ;\nb : X ;\n";
    Explained grouped = explain(g);
    ASSERT_EQ(grouped.status, 0) << grouped.err;
    EXPECT_EQ(grouped.out,
              "gram.y:5: state 1: reduce/reduce conflict on '+', ';', X (reduce 7, reduce 8)\n"
              "  verdict: ambiguous\n"
              "  example: X . '+'\n"
              "  reduce 7: s ::=[ a ::=[ X . ] '+' ]\n"
              "  reduce 8: s ::=[ b ::=[ X . ] '+' ]\n"
              "  chosen:  reduce 7 (the rule listed first wins)\n"
              "\n"
              "summary: 3 conflicts: 3 ambiguous, 0 LALR merge, 0 not shown ambiguous\n");
    explain_options o;
    o.each = true;
    Explained each = explain(g, o);
    ASSERT_EQ(each.status, 0) << each.err;
    std::vector<std::string> heads;
    for (const Block &b : parse_report(each.out).blocks) heads.push_back(b.token);
    EXPECT_EQ(heads, (std::vector<std::string>{"X", "';'", "'+'"}));
    int groups = 0;
    EXPECT_EQ(check_groups(grouped, each, groups), "");
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(check_run(grouped, false), "") << grouped.out;
    EXPECT_EQ(check_run(each, false), "") << each.out;
}

// Derivations wider than the width are trees, the part they share written
// once as "both": here the node of wrap above the point where they part and
// the subtree of more after it.  A pair that fits, and any pair without a
// width, keeps the one-line form.
TEST(Explain, WideDerivationsAreTrees) {
    const char *g =
        "%token A X Y B E\n%%\n"
        "prog : B wrap E ;\n"
        "wrap : '(' inner more ')' ;\n"
        "more : emp X Y ;\n"
        "emp : ;\n"
        "inner : a | b ;\n"
        "a : A ;\n"
        "b : A ;\n";
    const std::string head =
        "gram.y:9: state 5: reduce/reduce conflict on X (reduce 7, reduce 8)\n"
        "  verdict: ambiguous\n"
        "  example: '(' A . X Y ')'\n";
    const std::string lines =
        "  reduce 7: wrap ::=[ '(' inner ::=[ a ::=[ A . ] ] more ::=[ emp ::=[ ] X Y ] ')' ]\n"
        "  reduce 8: wrap ::=[ '(' inner ::=[ b ::=[ A . ] ] more ::=[ emp ::=[ ] X Y ] ')' ]\n";
    const std::string tree =
        "  both:     wrap ::= '(' [inner] [more] ')'  (line 4)\n"
        "  reduce 7:   inner ::= [a]  (line 7)\n"
        "  reduce 7:     a ::= A .  (line 8)\n"
        "  reduce 8:   inner ::= [b]  (line 7)\n"
        "  reduce 8:     b ::= A .  (line 9)\n"
        "  both:       more ::= [emp] X Y  (line 5)\n"
        "  both:         emp ::=  (line 6)\n";
    const std::string tail =
        "  chosen:  reduce 7 (the rule listed first wins)\n"
        "\n"
        "summary: 1 conflict: 1 ambiguous, 0 LALR merge, 0 not shown ambiguous\n";
    const long widest = static_cast<long>(lines.find('\n'));  // both lines are as long
    const struct {
        long width;
        const std::string &derivations;
    } cases[] = {{0, lines}, {widest, lines}, {widest - 1, tree}, {20, tree}, {100, lines}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        explain_options o;
        o.width = c.width;
        Explained e = explain(g, o);
        ASSERT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(e.out, head + c.derivations + tail);
        EXPECT_EQ(check_run(e, false), "") << e.out;
        // Read back, the tree is the one-line derivation.
        const Block b = parse_report(e.out).blocks.at(0);
        EXPECT_EQ("  reduce 7: " + b.derivation("reduce 7") + "\n  reduce 8: " + b.derivation("reduce 8") + "\n",
                  lines);
    }
}

TEST(Explain, IdenticalDerivationsNameTheirRules) {
    Explained e = explain("%token X\n%%\ns : a ;\na : X\n  | X\n  ;\n");
    ASSERT_EQ(e.status, 0) << e.err;
    Report rep = parse_report(e.out);
    ASSERT_EQ(rep.blocks.size(), 1u) << e.out;
    const Block &b = rep.blocks[0];
    EXPECT_EQ(b.verdict, "ambiguous");
    EXPECT_EQ(b.one("reduce 2"), b.one("reduce 3"));
    EXPECT_EQ(b.one("note"), "the derivations print alike: rule 2 (line 4) and rule 3 (line 5)");
}

TEST(Explain, RepeatedExampleNamesTheFirstState) {
    // The same ambiguity of x reached through two different states.
    Explained e = explain("%token A B C\n%%\ns : A x | B x ;\nx : y C | z C ;\ny : ;\nz : ;\n");
    ASSERT_EQ(e.status, 0) << e.err;
    Report rep = parse_report(e.out);
    ASSERT_EQ(rep.blocks.size(), 2u) << e.out;
    EXPECT_EQ(rep.blocks[0].one("example"), rep.blocks[1].one("example"));
    EXPECT_TRUE(rep.blocks[0].all("note").empty());
    EXPECT_EQ(rep.blocks[1].one("note"), "same example as state " + std::to_string(rep.blocks[0].state));
}

// Each call keeps its working state to itself: two grammars held at once in
// one process and explained in turn give the blocks each gives alone.  The
// conflict token is X in both, with the same number, and the second grammar
// has more symbols and rules, so that anything kept from one call for that
// token (the way a form that starts with it is derived) is wrong for the
// other.
TEST(Explain, TwoGrammarsInOneProcess) {
    const std::string small_grammar = "%token A X Y Z\n%%\ns : a x Y | b x Z ;\nx : X ;\na : A ;\nb : A ;\n";
    const std::string small_blocks =
        "gram.y:6: state 1: reduce/reduce conflict on X (reduce 4, reduce 5)\n"
        "  verdict: not shown ambiguous (the search ended without a unifying example)\n"
        "  reduce 4 example: A . X Y\n"
        "  reduce 5 example: A . X Z\n"
        "  reduce 4: s ::=[ a ::=[ A . ] x ::=[ X ] Y ]\n"
        "  reduce 5: s ::=[ b ::=[ A . ] x ::=[ X ] Z ]\n"
        "  chosen:  reduce 4 (the rule listed first wins)\n"
        "\n"
        "summary: 1 conflict: 0 ambiguous, 0 LALR merge, 1 not shown ambiguous\n";
    const std::string large_grammar =
        "%token A X Y Z\n%%\ns : a w Y | b w Z | s X s ;\nw : v X ;\nv : u | Z ;\nu : ;\na : A ;\nb : A ;\n";
    const std::string large_blocks =
        "gram.y:8: state 1: reduce/reduce conflict on X (reduce 8, reduce 9)\n"
        "  verdict: not shown ambiguous (the search ended without a unifying example)\n"
        "  reduce 8 example: A . X Y\n"
        "  reduce 9 example: A . X Z\n"
        "  reduce 8: s ::=[ a ::=[ A . ] w ::=[ v ::=[ u ::=[ ] ] X ] Y ]\n"
        "  reduce 9: s ::=[ b ::=[ A . ] w ::=[ v ::=[ u ::=[ ] ] X ] Z ]\n"
        "  chosen:  reduce 8 (the rule listed first wins)\n"
        "\n"
        "gram.y:8: state 1: reduce/reduce conflict on Z (reduce 8, reduce 9)\n"
        "  verdict: not shown ambiguous (the search ended without a unifying example)\n"
        "  reduce 8 example: A . Z X Y\n"
        "  reduce 9 example: A . Z X Z\n"
        "  reduce 8: s ::=[ a ::=[ A . ] w ::=[ v ::=[ Z ] X ] Y ]\n"
        "  reduce 9: s ::=[ b ::=[ A . ] w ::=[ v ::=[ Z ] X ] Z ]\n"
        "  chosen:  reduce 8 (the rule listed first wins)\n"
        "\n"
        "gram.y:3: state 11: shift/reduce conflict on X (shift 5, reduce 3)\n"
        "  verdict: ambiguous\n"
        "  example: s X s . X s\n"
        "  shift:   s ::=[ s X s ::=[ s . X s ] ]\n"
        "  reduce:  s ::=[ s ::=[ s X s . ] X s ]\n"
        "  chosen:  shift (a shift wins unless precedence decides)\n"
        "\n"
        "summary: 3 conflicts: 1 ambiguous, 0 LALR merge, 2 not shown ambiguous\n";
    tarn_test::TempDir small_dir, large_dir;
    const Built small = build(small_dir, small_grammar);
    const Built large = build(large_dir, large_grammar);
    explain_options o;
    o.each = true;
    EXPECT_EQ(explain_built(small, o).out, small_blocks);
    EXPECT_EQ(explain_built(large, o).out, large_blocks);
    EXPECT_EQ(explain_built(small, o).out, small_blocks);
    EXPECT_EQ(explain_built(large, o).out, large_blocks);
}

TEST(Explain, BoundsAreReportedAsTheReason) {
    const char *g = "%token A X Y Z\n%%\ns : a l Y | b l Z ;\nl : l X | X | l l ;\na : A ;\nb : A ;\n";
    explain_options o;
    o.each = true;
    o.steps = 50;
    Explained few = explain(g, o);
    ASSERT_EQ(few.status, 0) << few.err;
    for (const Block &b : parse_report(few.out).blocks) {
        if (b.verdict != "ambiguous") {
            EXPECT_EQ(b.verdict, "not shown ambiguous (step limit of 50 reached)") << few.out;
        }
    }
    o.steps = 100000;
    o.total_secs = 0;
    Explained none = explain(g, o);
    ASSERT_EQ(none.status, 0) << none.err;
    Report rep = parse_report(none.out);
    // Without time for a search only the examples can prove an ambiguity:
    // those of l's conflicts do, those of a and b cannot.
    std::map<std::string, int> verdicts;
    for (const Block &b : rep.blocks) verdicts[b.verdict]++;
    EXPECT_EQ(verdicts, (std::map<std::string, int>{{"ambiguous", 4},
                                                    {"not shown ambiguous (total time limit reached)", 1}}))
        << none.out;
    for (const Block &b : rep.blocks) EXPECT_EQ(b.verdict == "ambiguous", b.state != 1) << none.out;
    // The non-unifying part is still there, and right.
    EXPECT_EQ(check_run(none, false), "") << none.out;
}

// Two derivations of one form from the start symbol are a proof whatever
// the bounds: the statements of an awk-like grammar, where the search for a
// unifying example needs far more than one step.  The proof is shown from
// the lowest common root around the conflict point that keeps the token.
TEST(Explain, ExamplesThatAreOneFormProveTheAmbiguity) {
    const char *g =
        "%token N\n%%\n"
        "stats : stat | stats opt stat ;  opt : | ';' ;  stat : pat ;\n"
        "pat : pat term | term ;  term : N ;\n";
    const std::string block =
        "gram.y:3: state 4: shift/reduce conflict on N (shift 1, reduce 5)\n"
        "  verdict: ambiguous\n"
        "  example: pat . N\n"
        "  input:   N N\n"
        "  shift:   stats ::=[ stat ::=[ pat ::=[ pat term ::=[ . N ] ] ] ]\n"
        "  reduce:  stats ::=[ stats ::=[ stat ::=[ pat . ] ] opt ::=[ ] stat ::=[ pat ::=[ term ::=[ N ] ] ] ]\n"
        "  chosen:  shift (a shift wins unless precedence decides)\n"
        "\n"
        "summary: 1 conflict: 1 ambiguous, 0 LALR merge, 0 not shown ambiguous\n";
    for (long steps : {1L, 100000L}) {
        SCOPED_TRACE(steps);
        explain_options o;
        o.steps = steps;
        o.inputs = true;
        o.width = 0;
        Explained e = explain(g, o);
        ASSERT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(e.out, block);
        EXPECT_EQ(check_run(e, true), "") << e.out;
    }
    // Examples that prove it lower down, by another item that shifts the
    // token, and on the end marker.
    const struct {
        const char *why;
        const char *grammar;
        const char *shown;
    } cases[] = {
        {"the two trees agree above stats, where they part",
         "%token N B E\n%%\nprog : B stats E ;\n"
         "stats : stat | stats opt stat ;  opt : | ';' ;  stat : pat ;\npat : pat term | term ;  term : N ;\n",
         "  verdict: ambiguous\n"
         "  example: pat . N\n"
         "  shift:   stats ::=[ stat ::=[ pat ::=[ pat term ::=[ . N ] ] ] ]\n"},
        {"of the two items that shift T, the one nearer the start does not make the proof",
         "%token X T Y Z\n%%\ns : X T Y | X T Z | c T Z ;\nc : X ;\n",
         "  verdict: ambiguous\n"
         "  example: X . T Z\n"
         "  shift:   s ::=[ X . T Z ]\n"
         "  reduce:  s ::=[ c ::=[ X . ] T Z ]\n"},
        {"a goal that derives itself: accepting it against reducing it once more from itself",
         "%token a b\n%%\nS : b | S T ;\nT : | ;\n",
         "  verdict: ambiguous\n"
         "  example: S . $end\n"
         "  accept:  $accept ::=[ S . $end ]\n"
         "  reduce:  $accept ::=[ S ::=[ S T ::=[ . ] ] $end ]\n"},
    };
    explain_options o;
    o.steps = 1;
    o.width = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        Explained e = explain(c.grammar, o);
        ASSERT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(check_run(e, false), "") << e.out;
        EXPECT_NE(e.out.find(c.shown), std::string::npos) << e.out;
    }
}

// Every conflict first gets a search of at most 10000 configurations; those
// it stops are searched again with the whole bound.  On this grammar three
// ambiguous examples need more than 10000 and fewer than 30000.
TEST(Explain, SecondRoundSearchesWithTheWholeBound) {
    const char *g =
        "%token a b\n%%\n"
        "S : V U S S | T a b |  ;\n"
        "T : a T S | V | W ;\n"
        "U : a a | T a T a ;\n"
        "V : b b S U | W a W ;\n"
        "W :  | W a b | W b S S ;\n"
        "Y : a ;\n";
    explain_options o;
    o.conflict_secs = 1000;
    o.total_secs = 1000;
    o.steps = 10000;
    Explained one = explain(g, o);
    o.steps = 30000;
    Explained two = explain(g, o);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(check_run(two, false), "") << two.out;
    Report r1 = parse_report(one.out), r2 = parse_report(two.out);
    ASSERT_EQ(r1.blocks.size(), r2.blocks.size());
    int found_later = 0;
    for (size_t i = 0; i < r1.blocks.size(); i++) {
        const Block &a = r1.blocks[i], &b = r2.blocks[i];
        if (a.verdict == "not shown ambiguous (step limit of 10000 reached)") {
            found_later += b.verdict == "ambiguous";
            EXPECT_NE(b.verdict, a.verdict);
            continue;
        }
        // What the first round settled stands as it was.
        EXPECT_EQ(a.verdict, b.verdict) << i;
        EXPECT_EQ(a.lines, b.lines) << i;
    }
    EXPECT_EQ(found_later, 3) << two.out;
    EXPECT_NE(two.err.find("tarn-explain: 21 conflicts to search again with the whole step bound\n"),
              std::string::npos)
        << two.err;
    EXPECT_EQ(one.err.find("to search again"), std::string::npos) << one.err;
}

TEST(Explain, ProgressEveryTenConflicts) {
    // Twelve operators without precedence: 144 conflicts.
    std::string g = "%token NUM";
    std::string rules = "e : NUM";
    for (int i = 0; i < 12; i++) {
        g += " OP" + std::to_string(i);
        rules += " | e OP" + std::to_string(i) + " e";
    }
    Explained e = explain(g + "\n%%\n" + rules + " ;\n");
    ASSERT_EQ(e.status, 0) << e.err;
    ASSERT_EQ(e.sr, 144);
    std::string want;
    for (int i = 10; i <= 140; i += 10) want += "tarn-explain: " + std::to_string(i) + " of 144 conflicts explained\n";
    EXPECT_NE(e.err.find(want), std::string::npos) << e.err;
    EXPECT_EQ(check_run(e, false), "");
}

// ------------------------------------------------------------ -x inputs run

// The parser tarn generates for `grammar` (tokens named only), with a lexer
// that reads token names from the standard input, traced: for each -x input
// the trace must reach the conflict state while the conflict token is the
// next one.
TEST(Explain, InputsReachTheConflictState) {
    struct Case {
        const char *grammar;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"%token IF THEN ELSE X E\n%%\nstmt : IF expr THEN stmt | IF expr THEN stmt ELSE stmt | X ;\nexpr : E ;\n",
         {"IF", "THEN", "ELSE", "X", "E"}},
        {"%token NUM PLUS\n%%\ne : e PLUS e | NUM ;\n", {"NUM", "PLUS"}},
        {"%token NUM PLUS TIMES\n%%\ne : e PLUS e | e TIMES e | NUM ;\n", {"NUM", "PLUS", "TIMES"}},
        {"%token A\n%%\ns : A x x ;\nx : | ;\n", {"A"}},
        {"%token X\n%%\ns : a X | b X ;\na : ;\nb : ;\n", {"X"}},
        {"%token A B C D E\n%%\ns : A x D | A y E | B x E | B y D ;\nx : C ;\ny : C ;\n", {"A", "B", "C", "D", "E"}},
        {"%token A X Y Z\n%%\ns : a X Y | b X Z ;\na : A ;\nb : A ;\n", {"A", "X", "Y", "Z"}},
    };
    const std::string cxx = tarn_test::cxx_compilers().front();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grammar);
        explain_options o;
        o.inputs = true;
        Explained e = explain(c.grammar, o);
        ASSERT_EQ(e.status, 0) << e.err;

        std::string lexer = "%%\n#include <cstdio>\n#include <cstring>\nstatic const struct { const char *name; int code; } names[] = {";
        for (const std::string &t : c.tokens) lexer += "{\"" + t + "\", " + t + "}, ";
        lexer +=
            "};\n"
            "int yylex() {\n"
            "    char w[64];\n"
            "    if (scanf(\"%63s\", w) != 1) return 0;\n"
            "    for (const auto &n : names) if (strcmp(n.name, w) == 0) return n.code;\n"
            "    return 256;\n"
            "}\n"
            "void yyerror(const char *) {}\n"
            "int main() { yyParser p; p.yyparse(); return 0; }\n";
        tarn_test::TempDir dir;
        tarn_test::write_file(dir / "g.y",
                              std::string("%{\nint yylex();\nvoid yyerror(const char *);\n%}\n%union { int ival; }\n") + c.grammar + lexer);
        tarn_test::RunResult gen = tarn_test::run_tarn_in(dir.path(), {"g.y"});
        ASSERT_EQ(gen.status, 0) << gen.err;
        std::string out;
        ASSERT_EQ(tarn_test::run_shell("cd " + tarn_test::shell_quote(dir.path()) + " && " + cxx +
                                           " -DYYDEBUG=1 -o parser y.tab.c 2>&1",
                                       &out),
                  0)
            << out;

        Report rep = parse_report(e.out);
        int inputs = 0;
        for (const Block &b : rep.blocks) {
            for (const std::string &input : b.all("input")) {
                inputs++;
                SCOPED_TRACE(input);
                tarn_test::write_file(dir / "input.txt", input + "\n");
                ASSERT_EQ(tarn_test::run_shell("cd " + tarn_test::shell_quote(dir.path()) +
                                                   " && YYDEBUG=1 ./parser < input.txt 2>&1",
                                               &out),
                          0);
                // Follow the trace: the state the parser is in, the tokens
                // read, and whether the last one read still waits.
                std::vector<std::string> tokens = words_of(input);
                static const std::regex reading(R"(debug: state \d+, reading \d+ \((\S+)\))");
                static const std::regex shifting(R"(debug: state \d+, shifting to state (\d+))");
                static const std::regex go(R"(debug: after reduction, shifting from state \d+ to state (\d+))");
                int state = 0;
                size_t read = 0;
                bool waiting = false;
                std::string last;
                bool reached = false;
                auto check = [&] {
                    std::string next = waiting ? last : read < tokens.size() ? tokens[read] : "end-of-file";
                    std::string want = b.token == "$end" ? "end-of-file" : b.token;
                    if (state == b.state && next == want) reached = true;
                };
                check();
                std::istringstream trace(out);
                for (std::string line; std::getline(trace, line);) {
                    std::smatch m;
                    if (std::regex_search(line, m, reading)) {
                        read++;
                        waiting = true;
                        last = m[1];
                    } else if (std::regex_search(line, m, shifting)) {
                        state = std::stoi(m[1]);
                        waiting = false;
                    } else if (std::regex_search(line, m, go)) {
                        state = std::stoi(m[1]);
                    } else {
                        continue;
                    }
                    check();
                }
                EXPECT_TRUE(reached) << "state " << b.state << " on " << b.token << "\n" << out;
            }
        }
        EXPECT_GE(inputs, 1);
    }
}

// ------------------------------------------------------------ random grammars

std::string random_grammar(std::mt19937 &rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    int ntok = 2 + pick(2), nnt = 2 + pick(3);
    std::vector<std::string> toks, nts;
    for (int i = 0; i < ntok; i++) toks.push_back(std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < nnt; i++) nts.push_back(std::string(1, static_cast<char>('S' + i)));
    std::string g = "%token";
    for (const auto &t : toks) g += " " + t;
    g += "\n%%\n";
    for (int i = 0; i < nnt; i++) {
        g += nts[i] + " :";
        int alts = 1 + pick(3);
        for (int a = 0; a < alts; a++) {
            if (a > 0) g += " |";
            int len = pick(4);
            for (int k = 0; k < len; k++) g += " " + (pick(2) ? toks[pick(ntok)] : nts[pick(nnt)]);
        }
        g += " ;\n";
    }
    return g;
}

// Grammars in the shape that makes merged states share lookaheads: start
// rules that put a few nonterminals between pairs of tokens, the
// nonterminals mostly a single token each.
std::string random_context_grammar(std::mt19937 &rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    const std::vector<std::string> toks = {"a", "b", "c", "d", "e"};
    int nnt = 2 + pick(2);
    std::vector<std::string> nts;
    for (int i = 0; i < nnt; i++) nts.push_back(std::string(1, static_cast<char>('X' + i)));
    std::string g = "%token a b c d e\n%%\nS :";
    int alts = 3 + pick(2);
    for (int a = 0; a < alts; a++) {
        if (a > 0) g += " |";
        g += " " + (pick(4) ? toks[a / 2 % 2] : toks[pick(5)]);
        g += " " + (pick(4) ? nts[a % 2] : nts[pick(nnt)]);
        if (pick(6)) g += " " + toks[2 + pick(2)];
    }
    g += " ;\n";
    for (const std::string &n : nts) {
        g += n + " :";
        int ralts = 1 + pick(2);
        for (int a = 0; a < ralts; a++) {
            if (a > 0) g += " |";
            if (pick(3)) {
                g += " " + toks[3 + pick(2)];
                continue;
            }
            int len = pick(3);
            for (int k = 0; k < len; k++) g += " " + (pick(4) ? toks[pick(5)] : nts[pick(nnt)]);
        }
        g += " ;\n";
    }
    return g;
}

TEST(Explain, RandomGrammars) {
    std::mt19937 rng(20261222);
    explain_options o;
    o.inputs = true;
    o.steps = 4000;
    o.conflict_secs = 1000;
    o.total_secs = 1000;
    int with_conflicts = 0, ambiguous = 0, merge = 0, absent = 0, unshown = 0, proved_by_examples = 0, groups = 0;
    int laid_out = 0;
    for (int i = 0; i < 400; i++) {
        std::string g = i % 2 ? random_context_grammar(rng) : random_grammar(rng);
        SCOPED_TRACE(g);
        Explained e = explain(g, o);
        ASSERT_EQ(e.status, 0) << e.err;
        if (e.sr + e.rr == 0) continue;
        with_conflicts++;
        std::string faults = check_run(e, true);
        ASSERT_EQ(faults, "") << e.out;
        for (const Block &b : parse_report(e.out).blocks) {
            ambiguous += b.verdict == "ambiguous";
            merge += b.verdict == "LALR merge";
            absent += b.verdict == kAbsent;
            unshown += b.verdict != "ambiguous" && b.verdict != "LALR merge" && b.verdict != kAbsent;
        }
        if (i % 8 == 0) {
            Explained again = explain(g, o);
            EXPECT_EQ(again.out, e.out);
        }
        explain_options each = o;
        each.each = true;
        Explained one_each = explain(g, each);
        ASSERT_EQ(one_each.status, 0) << one_each.err;
        ASSERT_EQ(check_groups(e, one_each, groups), "") << e.out << "\n-e:\n" << one_each.out;
        if (i % 4 == 2) {
            // Trees for nearly every derivation, read back: the derivations
            // of the one-line form.
            explain_options narrow = o, wide = o;
            narrow.width = 20;
            wide.width = 0;
            Explained trees = explain(g, narrow), lines = explain(g, wide);
            ASSERT_EQ(trees.status, 0) << trees.err;
            ASSERT_EQ(check_run(trees, true), "") << trees.out;
            const Report rt = parse_report(trees.out), rl = parse_report(lines.out);
            ASSERT_EQ(rt.blocks.size(), rl.blocks.size());
            for (size_t k = 0; k < rt.blocks.size(); k++) {
                for (const auto &l : rl.blocks[k].lines) {
                    if (l.first == "input" || l.first == "example" || l.first == "chosen" || l.first == "note" ||
                        l.first.find(" example") != std::string::npos || l.second.rfind("... ", 0) == 0)
                        continue;
                    EXPECT_EQ(rt.blocks[k].derivation(l.first), l.second) << trees.out;
                    laid_out += rt.blocks[k].derivation(l.first) != rt.blocks[k].one(l.first);
                }
            }
        }
        if (i % 4 == 1) {
            // Without the unifying search every ambiguous verdict comes from
            // the examples themselves.
            explain_options one = o;
            one.steps = 1;
            Explained quick = explain(g, one);
            ASSERT_EQ(quick.status, 0) << quick.err;
            ASSERT_EQ(check_run(quick, true), "") << quick.out;
            for (const Block &b : parse_report(quick.out).blocks) proved_by_examples += b.verdict == "ambiguous";
        }
    }
    // The sample must exercise the verdicts it checks.
    EXPECT_GT(with_conflicts, 150);
    EXPECT_GT(ambiguous, 100);
    EXPECT_GE(merge, 3);
    EXPECT_GT(absent, 0);
    EXPECT_GT(unshown, 0);
    EXPECT_GT(proved_by_examples, 0) << proved_by_examples;
    EXPECT_GT(groups, 10) << groups;
    EXPECT_GT(laid_out, 100) << laid_out;
}

}  // namespace
