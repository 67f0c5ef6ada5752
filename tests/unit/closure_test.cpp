// Warshall's closure on bit matrices, first_derives and the item closure.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "automaton_support.h"
#include "closure.h"
#include "lr0.h"
#include "warshall.h"

namespace {

using automaton_test::Grammar;
using automaton_test::install;
using automaton_test::item_name;
using automaton_test::parse_grammar;

using Matrix = std::vector<std::vector<bool>>;

std::vector<unsigned> pack(const Matrix &m) {
    int n = static_cast<int>(m.size());
    int rowsize = (n + 31) / 32;
    std::vector<unsigned> bits(n * rowsize, 0);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            if (m[i][j]) bits[i * rowsize + j / 32] |= 1u << (j % 32);
    return bits;
}

Matrix naive_closure(Matrix m, bool reflexive) {
    int n = static_cast<int>(m.size());
    // Reachability by search from every row, unrelated to the pivot order.
    Matrix out(n, std::vector<bool>(n, false));
    for (int s = 0; s < n; s++) {
        std::vector<int> work;
        for (int j = 0; j < n; j++)
            if (m[s][j] && !out[s][j]) out[s][j] = true, work.push_back(j);
        while (!work.empty()) {
            int v = work.back();
            work.pop_back();
            for (int j = 0; j < n; j++)
                if (m[v][j] && !out[s][j]) out[s][j] = true, work.push_back(j);
        }
        if (reflexive) out[s][s] = true;
    }
    return out;
}

TEST(Warshall, MatchesReachabilityAcrossWordBoundaries) {
    std::mt19937 rng(7);
    for (int n : {1, 2, 31, 32, 33, 63, 64, 65, 100}) {
        for (double density : {0.02, 0.1, 0.4}) {
            for (bool reflexive : {false, true}) {
                Matrix m(n, std::vector<bool>(n, false));
                std::bernoulli_distribution bit(density);
                for (int i = 0; i < n; i++)
                    for (int j = 0; j < n; j++) m[i][j] = bit(rng);
                std::vector<unsigned> got = pack(m);
                if (reflexive)
                    reflexive_transitive_closure(got.data(), n);
                else
                    transitive_closure(got.data(), n);
                // pack() leaves the bits past n clear, so a stray bit shows.
                EXPECT_EQ(got, pack(naive_closure(m, reflexive)))
                    << "n=" << n << " density=" << density << " reflexive=" << reflexive;
            }
        }
    }
}

TEST(Warshall, LongChainNeedsPivotOrder) {
    // i -> i+1 listed from the last row up: a single pass in row order
    // without the pivot outermost would miss the far ends.
    int n = 70;
    Matrix m(n, std::vector<bool>(n, false));
    for (int i = 0; i + 1 < n; i++) m[n - 2 - i][n - 1 - i] = true;
    std::vector<unsigned> got = pack(m);
    transitive_closure(got.data(), n);
    EXPECT_EQ(got, pack(naive_closure(m, false)));
}

int item_number(const Grammar &g, const std::string &name) {
    for (int i = 0; i < 1000; i++)
        if (item_name(g, i) == name) return i;
    throw std::runtime_error("no item " + name);
}

struct ClosureCase {
    const char *name;
    const char *nucleus;
    const char *closure;
};

// Rules: 0 goal : A x B   1 goal : y   2 A : a   3 A : A b
//        4 B : c A        5 B :       6 C : B A
const char *const kClosureGrammar = "goal : A x B | y ; A : a | A b ; B : c A | ; C : B A";

// Named apart from the tool's Closure, which the cases build.
class ItemClosure : public ::testing::TestWithParam<ClosureCase> {};

TEST_P(ItemClosure, MergedAndAscending) {
    const ClosureCase &c = GetParam();
    Grammar g = parse_grammar({"a", "b", "c", "x", "y"}, kClosureGrammar);
    std::vector<short> nucleus;
    std::istringstream in(c.nucleus);
    for (std::string w; in >> w;) nucleus.push_back(static_cast<short>(item_number(g, w)));
    ::Grammar packed = install(g);
    ::Automaton a;
    set_derives(packed, a);
    Closure items(packed, a.derives);
    items.closure(nucleus.data(), static_cast<int>(nucleus.size()));
    std::string got;
    for (const short *p = items.itemset.data(); p < items.itemsetend; p++)
        got += (got.empty() ? "" : " ") + item_name(g, *p);
    EXPECT_EQ(got, c.closure);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemClosure,
    ::testing::Values(
        ClosureCase{"StartState", "acc.0", "acc.0 0.0 1.0 2.0 3.0"},
        // Kernel items lie before, between and after the added rules.
        ClosureCase{"Interleaved", "0.1 2.1 6.1", "0.1 2.0 2.1 3.0 6.1"},
        ClosureCase{"AddsAfterNucleus", "0.2", "0.2 4.0 5.0"},
        // A left-recursive rule comes in once.
        ClosureCase{"LeftRecursion", "4.1", "2.0 3.0 4.1"},
        ClosureCase{"CompletedOnly", "2.1 3.2 5.0", "2.1 3.2 5.0"},
        // A nucleus item that is also the first item of an added rule.
        ClosureCase{"SharedItem", "2.0 4.1", "2.0 3.0 4.1"},
        // Only the first symbol counts: a nullable B does not expose A.
        ClosureCase{"NoLookPastNullable", "6.0", "4.0 5.0 6.0"},
        ClosureCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<ClosureCase> &info) { return std::string(info.param.name); });

// first_derives rows for grammars whose rule and nonterminal counts sit on
// and just past a word boundary, against a plain reachability computation.
TEST(FirstDerives, RowsAtWordBoundaries) {
    for (int nvars_wanted : {31, 32, 33}) {
        for (int extra_rules : {0, 1, 29, 30, 31, 32}) {
            // N_i : N_(i+1) x | y   (nonterminals chained by their first symbol),
            // with the extra rules spread as N_i : x N_i.
            Grammar g;
            g.names = {"$end", "error", "x", "y"};
            g.ntokens = 4;
            g.names.push_back("$accept");
            int first_nt = g.nsyms();
            int count = nvars_wanted - 1;
            for (int i = 0; i < count; i++) g.names.push_back("N" + std::to_string(i));
            for (int i = 0; i < count; i++) {
                if (i + 1 < count) {
                    g.lhs.push_back(first_nt + i);
                    g.rhs.push_back({first_nt + i + 1, 2});
                }
                g.lhs.push_back(first_nt + i);
                g.rhs.push_back({3});
            }
            for (int k = 0; k < extra_rules; k++) {
                g.lhs.push_back(first_nt + (k * 7) % count);
                g.rhs.push_back({2, first_nt + (k * 3) % count});
            }
            g.token_prec.assign(g.ntokens, 0);
            g.token_assoc.assign(g.ntokens, 0);

            int nr = 3 + static_cast<int>(g.lhs.size());
            std::vector<int> rlhs_v = {0, 0, g.ntokens};
            for (int l : g.lhs) rlhs_v.push_back(l);
            std::vector<std::vector<int>> rhs_v = {{}, {}, {first_nt, 0}};
            for (auto &r : g.rhs) rhs_v.push_back(r);

            // Expected row A: rules of every B reachable from A by first symbols.
            int nv = g.nsyms() - g.ntokens;
            int rowsize = (nr + 31) / 32;
            std::vector<unsigned> expect(nv * rowsize, 0);
            for (int a = 0; a < nv; a++) {
                std::vector<bool> reach(nv, false);
                std::vector<int> work = {a};
                reach[a] = true;
                while (!work.empty()) {
                    int v = work.back();
                    work.pop_back();
                    for (int r = 2; r < nr; r++) {
                        if (rlhs_v[r] != v + g.ntokens || rhs_v[r].empty()) continue;
                        int b = rhs_v[r][0] - g.ntokens;
                        if (b >= 0 && !reach[b]) reach[b] = true, work.push_back(b);
                    }
                }
                for (int r = 2; r < nr; r++)
                    if (reach[rlhs_v[r] - g.ntokens]) expect[a * rowsize + r / 32] |= 1u << (r % 32);
            }

            ::Grammar packed = install(g);
            ::Automaton a;
            set_derives(packed, a);
            Closure items(packed, a.derives);
            ASSERT_EQ(items.first_derives.size(), expect.size());
            std::ostringstream got;
            for (unsigned w : items.first_derives) got << w << ' ';
            std::ostringstream want;
            for (unsigned w : expect) want << w << ' ';
            EXPECT_EQ(got.str(), want.str()) << "nvars " << nv << ", nrules " << nr;
        }
    }
}

}  // namespace
