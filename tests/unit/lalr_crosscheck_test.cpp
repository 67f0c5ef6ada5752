// The lookaheads checked against a second, independent construction: the
// canonical LR(1) item sets, built plainly from FIRST sets and merged by
// their LR(0) cores.  Both must give the same states (matched by kernel),
// the same lookahead set for every reduction, and, resolved by precedence,
// associativity and the default rules, the same conflict counts.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automaton_support.h"
#include "mkpar.h"

namespace {

using automaton_test::Automaton;
using automaton_test::Grammar;
using automaton_test::State;

// ------------------------------------------------------------ the slow method

struct Reference {
    // Merged states keyed by their LR(0) kernel as sorted item numbers.
    std::map<std::vector<int>, std::map<int, std::set<int>>> lookaheads;  // rule -> tokens
    int sr = 0, rr = 0;
};

struct Flat {
    int ntokens, nsyms;
    std::vector<int> lhs;                // by rule number
    std::vector<std::vector<int>> rhs;   // by rule number
    std::vector<int> first_item;         // by rule number
    std::vector<int> prec, assoc;        // by rule number
};

Flat flatten(const Grammar &g) {
    Flat f;
    f.ntokens = g.ntokens;
    f.nsyms = g.nsyms();
    f.lhs = {0, 0, g.ntokens};
    f.rhs = {{}, {}, {g.ntokens + 1, 0}};
    f.first_item = {0, 0, 1};
    f.prec = {0, 0, 0};
    f.assoc = {0, 0, 0};
    int item = 4;
    for (size_t r = 0; r < g.lhs.size(); r++) {
        f.lhs.push_back(g.lhs[r]);
        f.rhs.push_back(g.rhs[r]);
        f.first_item.push_back(item);
        item += static_cast<int>(g.rhs[r].size()) + 1;
        int p = 0, a = ASSOC_NONE;
        for (int s : g.rhs[r])
            if (s < g.ntokens) {
                p = g.token_prec[s];
                a = g.token_assoc[s];
            }
        f.prec.push_back(p);
        f.assoc.push_back(a);
    }
    return f;
}

// An item set maps each LR(0) item (rule, dot) to its lookahead tokens.  An
// item keeps its place with an empty set, so that the items of symbols that
// derive no string (which the LR(0) states hold too) are not lost.
using Core = std::pair<int, int>;
using ItemSet = std::map<Core, std::set<int>>;

Reference canonical_lr1(const Grammar &g) {
    Flat f = flatten(g);
    int nrules_ = static_cast<int>(f.lhs.size());

    // Nullable and FIRST by plain fixed points.
    std::vector<bool> null(f.nsyms, false);
    std::vector<std::set<int>> first(f.nsyms);
    for (int t = 0; t < f.ntokens; t++) first[t] = {t};
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 2; r < nrules_; r++) {
            int a = f.lhs[r];
            bool all_null = true;
            for (int s : f.rhs[r]) {
                for (int t : first[s])
                    if (first[a].insert(t).second) changed = true;
                if (!null[s]) {
                    all_null = false;
                    break;
                }
            }
            if (all_null && !null[a]) {
                null[a] = true;
                changed = true;
            }
        }
    }

    auto close = [&](ItemSet items) {
        std::vector<Core> work;
        for (auto &entry : items) work.push_back(entry.first);
        while (!work.empty()) {
            Core c = work.back();
            work.pop_back();
            auto [r, d] = c;
            if (d >= static_cast<int>(f.rhs[r].size())) continue;
            int b = f.rhs[r][d];
            if (b < f.ntokens) continue;
            // FIRST of what follows b, then the item's own lookaheads when
            // all of it is nullable.
            std::set<int> follow;
            bool rest_null = true;
            for (size_t k = d + 1; k < f.rhs[r].size(); k++) {
                int s = f.rhs[r][k];
                follow.insert(first[s].begin(), first[s].end());
                if (!null[s]) {
                    rest_null = false;
                    break;
                }
            }
            if (rest_null) follow.insert(items[c].begin(), items[c].end());
            for (int r2 = 2; r2 < nrules_; r2++) {
                if (f.lhs[r2] != b) continue;
                Core added{r2, 0};
                bool is_new = items.find(added) == items.end();
                std::set<int> &la = items[added];
                size_t before = la.size();
                la.insert(follow.begin(), follow.end());
                if (is_new || la.size() != before) work.push_back(added);
            }
        }
        return items;
    };

    std::map<ItemSet, int> number;  // by kernel
    std::vector<ItemSet> kernels;
    std::vector<std::map<int, int>> go;  // symbol -> state
    kernels.push_back({{Core{2, 0}, {0}}});
    number[kernels[0]] = 0;
    for (size_t s = 0; s < kernels.size(); s++) {
        ItemSet items = close(kernels[s]);
        std::map<int, ItemSet> next;
        for (auto &[c, la] : items) {
            auto [r, d] = c;
            if (d >= static_cast<int>(f.rhs[r].size())) continue;
            int x = f.rhs[r][d];
            if (x == 0) continue;  // the end marker is never shifted
            next[x][Core{r, d + 1}] = la;
        }
        go.emplace_back();
        for (auto &[x, k] : next) {
            auto found = number.find(k);
            int t;
            if (found == number.end()) {
                t = static_cast<int>(kernels.size());
                number[k] = t;
                kernels.push_back(k);
            } else {
                t = found->second;
            }
            go[s][x] = t;
        }
    }

    // Merge by core and collect the reductions with their lookaheads and
    // the token shifts.
    auto core_of = [&](const ItemSet &k) {
        std::set<int> c;
        for (auto &entry : k) c.insert(f.first_item[entry.first.first] + entry.first.second);
        return std::vector<int>(c.begin(), c.end());
    };
    Reference ref;
    std::map<std::vector<int>, std::set<int>> shifted;
    for (size_t s = 0; s < kernels.size(); s++) {
        std::vector<int> c = core_of(kernels[s]);
        auto &reds = ref.lookaheads[c];
        for (auto &[item, la] : close(kernels[s]))
            if (item.second == static_cast<int>(f.rhs[item.first].size()))
                reds[item.first].insert(la.begin(), la.end());
        for (auto &[x, t] : go[s])
            if (x < f.ntokens) shifted[c].insert(x);
    }

    // Conflicts under the resolution rules.
    std::vector<int> final_core = core_of(kernels[go[0].at(g.ntokens + 1)]);
    for (auto &[c, reds] : ref.lookaheads) {
        for (int t = 0; t < f.ntokens; t++) {
            bool shift = shifted[c].count(t) > 0;
            std::vector<int> rules;
            for (auto &[r, las] : reds)
                if (las.count(t)) rules.push_back(r);  // ascending
            bool p_shift = shift;
            int p_prec = shift ? g.token_prec[t] : 0;
            int p_assoc = shift ? g.token_assoc[t] : 0;
            size_t from = shift ? 0 : 1;
            for (size_t k = from; k < rules.size(); k++) {
                int r = rules[k];
                if (c == final_core && t == 0) {
                    ref.sr++;
                } else if (!p_shift) {
                    ref.rr++;
                } else if (p_prec == 0 || f.prec[r] == 0) {
                    ref.sr++;
                } else if (p_prec < f.prec[r] || (p_prec == f.prec[r] && p_assoc == ASSOC_LEFT)) {
                    p_shift = false;  // the reduction takes over
                }
            }
        }
    }
    return ref;
}

// ------------------------------------------------------------ random grammars

Grammar random_grammar(std::mt19937 &rng, bool many_tokens) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int user_tokens = many_tokens ? pick(31, 66) : pick(1, 4);
    int nonterminals = pick(1, 5);  // the goal included

    Grammar g;
    g.names = {"$end", "error"};
    for (int i = 0; i < user_tokens; i++) g.names.push_back("t" + std::to_string(i));
    g.ntokens = static_cast<int>(g.names.size());
    g.names.push_back("$accept");
    g.names.push_back("goal");
    for (int i = 1; i < nonterminals; i++) g.names.push_back("N" + std::to_string(i));
    int goal = g.ntokens + 1;

    // Tokens used in rules: a few low ones, plus, with many tokens, some
    // beyond the first word of a token set.
    std::vector<int> usable;
    for (int t = 2; t < g.ntokens && t < 6; t++) usable.push_back(t);
    if (many_tokens)
        for (int t = 30; t < g.ntokens; t += pick(1, 9)) usable.push_back(t);
    if (pick(0, 9) == 0) usable.push_back(1);  // the error token

    for (int a = goal; a < g.nsyms(); a++) {
        int alternatives = pick(1, 3);
        for (int k = 0; k < alternatives; k++) {
            std::vector<int> right;
            int length = pick(0, 6) == 0 ? 0 : pick(1, 4);
            for (int i = 0; i < length; i++) {
                if (pick(0, 1) == 0)
                    right.push_back(usable[pick(0, static_cast<int>(usable.size()) - 1)]);
                else
                    right.push_back(pick(goal, g.nsyms() - 1));
            }
            g.lhs.push_back(a);
            g.rhs.push_back(right);
        }
    }
    // Interleave the rules of different nonterminals now and then.
    if (pick(0, 2) == 0) {
        std::vector<size_t> order(g.lhs.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        Grammar h = g;
        for (size_t i = 0; i < order.size(); i++) {
            h.lhs[i] = g.lhs[order[i]];
            h.rhs[i] = g.rhs[order[i]];
        }
        g = h;
    }

    g.token_prec.assign(g.ntokens, 0);
    g.token_assoc.assign(g.ntokens, ASSOC_NONE);
    for (int t = 2; t < g.ntokens; t++) {
        if (pick(0, 2) == 0) continue;
        g.token_prec[t] = pick(1, 3);
        g.token_assoc[t] = pick(ASSOC_LEFT, ASSOC_NONASSOC);
    }
    return g;
}

std::string describe(const Grammar &g) {
    std::ostringstream o;
    for (size_t r = 0; r < g.lhs.size(); r++) {
        o << g.names[g.lhs[r]] << " :";
        for (int s : g.rhs[r]) o << ' ' << g.names[s];
        o << " ;\n";
    }
    for (int t = 2; t < g.ntokens; t++)
        if (g.token_prec[t]) o << g.names[t] << " prec " << g.token_prec[t] << " assoc " << g.token_assoc[t] << "\n";
    return o.str();
}

// Compares the tool with the reference; returns the first difference.
std::string compare(const Grammar &g, const Automaton &a, int sr, int rr) {
    Reference ref = canonical_lr1(g);
    if (ref.lookaheads.size() != a.states.size())
        return "state count " + std::to_string(a.states.size()) + ", expected " +
               std::to_string(ref.lookaheads.size());
    for (size_t s = 0; s < a.states.size(); s++) {
        const State &st = a.states[s];
        auto found = ref.lookaheads.find(st.kernel);
        if (found == ref.lookaheads.end()) return "state " + std::to_string(s) + " has an unknown kernel";
        const auto &reds = found->second;
        if (st.rules.size() != reds.size()) return "state " + std::to_string(s) + ": reduction count";
        for (size_t k = 0; k < st.rules.size(); k++) {
            auto r = reds.find(st.rules[k]);
            if (r == reds.end()) return "state " + std::to_string(s) + ": unexpected reduction";
            if (st.lookahead.at(k) != r->second) {
                std::string m = "state " + std::to_string(s) + " rule " + std::to_string(st.rules[k] - 2) + ": got";
                for (int t : st.lookahead[k]) m += " " + g.names[t];
                m += ", expected";
                for (int t : r->second) m += " " + g.names[t];
                return m;
            }
        }
    }
    if (sr != ref.sr || rr != ref.rr)
        return "conflicts " + std::to_string(sr) + "/" + std::to_string(rr) + ", expected " +
               std::to_string(ref.sr) + "/" + std::to_string(ref.rr);
    return "";
}

TEST(LalrCrossCheck, MatchesMergedCanonicalLR1OnRandomGrammars) {
    std::mt19937 rng(20261222);
    int with_conflicts = 0, with_empty_la_word = 0;
    for (int n = 0; n < 600; n++) {
        Grammar g = random_grammar(rng, n % 8 == 7);
        Automaton a;
        int sr = -1, rr = -1;
        // make_parser reports the conflicts on standard error.
        automaton_test::Captured run = automaton_test::capture([&] {
            ::Grammar packed = automaton_test::install(g);
            ::Automaton lr = lr0(packed);
            ::Lookaheads la = lalr(packed, lr);
            a = automaton_test::plain(packed, lr, &la);
            Actions actions = make_parser(packed, lr, la);
            sr = actions.SRtotal;
            rr = actions.RRtotal;
        });
        ASSERT_EQ(run.status, 0) << run.err << describe(g);
        std::string diff = compare(g, a, sr, rr);
        ASSERT_EQ(diff, "") << "grammar " << n << ":\n" << describe(g);
        if (sr + rr > 0) with_conflicts++;
        if (g.ntokens > 32) with_empty_la_word++;
    }
    // The sample must exercise conflicts and token sets of several words.
    EXPECT_GT(with_conflicts, 50);
    EXPECT_GT(with_empty_la_word, 50);
}

}  // namespace
