// The table packer checked against a slow, plain construction written
// straight from the algorithm: insertion into the packing order, a walk back
// for an equal vector, first fit trying every candidate base one by one with
// the table growing in steps of 200 up to 32600 slots and doubling past that,
// the state vectors built from a full scratch row and the default goto from a
// count over every state.  Both must give the same order, bases, table,
// check, capacity and lowzero: on random vector sets and on the vectors of
// real grammars, within 16-bit slot numbers and well past them.  On real
// grammars pack_tables must hand on the same tables, with a base table
// typed int exactly when one of its bases needs more than 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_end.h"
#include "stderr_capture.h"
#include "table_packer.h"
#include "tables.h"
#include "tarn_test.h"
#include "wide_grammar.h"

using tarn_test::Captured;
using tarn_test::TempDir;
using tarn_test::capture;
using tarn_test::file_exists;
using tarn_test::read_file;
using tarn_test::write_file;

namespace {

// ------------------------------------------------------------ vector sets

struct VectorSet {
    int nstates = 0, nvars = 0;
    std::vector<std::vector<short>> froms, tos;  // by slot; empty: no vector
    std::vector<int> tally, width;               // by slot
    int nvectors() const { return 2 * nstates + nvars; }
};

struct Packed {
    std::vector<int> order, base, table, check;
    int high = 0, maxtable = 0, lowzero = 0;
};

std::string text(const Packed &p) {
    std::ostringstream o;
    auto list = [&](const char *name, const std::vector<int> &v) {
        o << name;
        for (int x : v) o << ' ' << x;
        o << '\n';
    };
    list("order", p.order);
    list("base", p.base);
    list("table", p.table);
    list("check", p.check);
    o << "high " << p.high << "\nmaxtable " << p.maxtable << "\nlowzero " << p.lowzero << '\n';
    return o.str();
}

// ------------------------------------------------------------ the slow method

struct SlowPacker {
    const VectorSet &v;
    std::vector<int> order, base, pos;
    std::vector<int> table, check;
    int maxtable = 1000, lowzero = 0, high = 0;

    explicit SlowPacker(const VectorSet &vs) : v(vs) {}

    void sort_actions() {
        for (int i = 0; i < v.nvectors(); ++i) {
            if (v.tally[i] <= 0) continue;
            int j = static_cast<int>(order.size()) - 1;
            while (j >= 0 && v.width[order[j]] < v.width[i]) --j;
            while (j >= 0 && v.width[order[j]] == v.width[i] && v.tally[order[j]] < v.tally[i]) --j;
            order.insert(order.begin() + (j + 1), i);
        }
    }

    int matching_vector(int p) const {
        int i = order[p];
        if (i >= 2 * v.nstates) return -1;
        for (int q = p - 1; q >= 0; --q) {
            int j = order[q];
            if (v.width[j] != v.width[i] || v.tally[j] != v.tally[i]) return -1;
            if (v.froms[j] == v.froms[i] && v.tos[j] == v.tos[i]) return j;
        }
        return -1;
    }

    void grow(int loc) {
        int newmax = maxtable;
        while (newmax <= loc) newmax = newmax < 32600 ? newmax + 200 : 2 * newmax;
        table.resize(newmax, 0);
        check.resize(newmax, -1);
        maxtable = newmax;
    }

    int pack_vector(int p) {
        int i = order[p];
        const std::vector<short> &from = v.froms[i];
        int min = *std::min_element(from.begin(), from.end());
        for (int j = lowzero - min;; ++j) {
            if (j == 0) continue;
            bool ok = true;
            for (short k : from) {
                int loc = j + k;
                if (loc >= maxtable) grow(loc);
                if (check[loc] != -1) {
                    ok = false;
                    break;
                }
            }
            for (int q = 0; ok && q < p; ++q)
                if (pos[q] == j) ok = false;
            if (!ok) continue;
            for (size_t k = 0; k < from.size(); ++k) {
                table[j + from[k]] = v.tos[i][k];
                check[j + from[k]] = from[k];
                high = std::max(high, j + from[k]);
            }
            while (lowzero < maxtable && check[lowzero] != -1) ++lowzero;
            return j;
        }
    }

    Packed run() {
        Packed out;
        sort_actions();
        base.assign(v.nvectors(), 0);
        table.assign(maxtable, 0);
        check.assign(maxtable, -1);
        for (int p = 0; p < static_cast<int>(order.size()); ++p) {
            int t = matching_vector(p);
            int place = t >= 0 ? base[t] : pack_vector(p);
            pos.push_back(place);
            base[order[p]] = place;
        }
        out.order = order;
        // The last slot (the accept symbol's column) is never filled.
        out.base.assign(base.begin(), base.end() - 1);
        out.table.assign(table.begin(), table.begin() + high + 1);
        out.check.assign(check.begin(), check.begin() + high + 1);
        out.high = high;
        out.maxtable = maxtable;
        out.lowzero = lowzero;
        return out;
    }
};

// ------------------------------------------------------------ the tool

// A packer with the slots of `v`.
TablePacker packer_of(const VectorSet &v) {
    TablePacker p(v.nstates, v.nvars);
    for (int i = 0; i < p.nvectors; ++i) {
        p.tally[i] = static_cast<short>(v.tally[i]);
        p.width[i] = v.width[i];
        if (v.froms[i].empty()) continue;
        int n = static_cast<int>(v.froms[i].size());
        p.froms[i] = new_short_array(n);
        p.tos[i] = new_short_array(n);
        std::copy(v.froms[i].begin(), v.froms[i].end(), p.froms[i].get());
        std::copy(v.tos[i].begin(), v.tos[i].end(), p.tos[i].get());
    }
    return p;
}

// Runs sort_actions and pack_table on the packer's slots.
Packed tool_pack(TablePacker &p) {
    Packed out;
    p.sort_actions();
    p.pack_table();
    out.order.assign(p.order.begin(), p.order.begin() + p.nentries);
    out.base.assign(p.base.begin(), p.base.end() - 1);
    out.table.assign(p.table.begin(), p.table.begin() + p.high + 1);
    out.check.assign(p.check.begin(), p.check.begin() + p.high + 1);
    out.high = p.high;
    out.maxtable = p.maxtable;
    out.lowzero = p.lowzero;
    return out;
}

// The slots of `v` packed by the tool; a diagnostic that ends the packing
// is returned as the text instead.
std::string tool_text(const VectorSet &v) {
    std::string got;
    Captured c = capture([&] {
        TablePacker p = packer_of(v);
        got = text(tool_pack(p));
    });
    return c.ended ? "ended " + std::to_string(c.status) + ": " + c.err : got;
}

// The state vectors' width: largest key (from 0) - smallest (from 32767) + 1;
// a goto vector's keys ascend, so its width is last - first + 1.
void set_width(VectorSet &v, int slot) {
    const std::vector<short> &k = v.froms[slot];
    v.tally[slot] = static_cast<int>(k.size());
    if (k.empty()) {
        v.width[slot] = 0;
    } else if (slot < 2 * v.nstates) {
        int lo = 32767, hi = 0;
        for (short x : k) {
            lo = std::min<int>(lo, x);
            hi = std::max<int>(hi, x);
        }
        v.width[slot] = hi - lo + 1;
    } else {
        v.width[slot] = k.back() - k.front() + 1;
    }
}

// ------------------------------------------------------------ random vector sets

struct Shape {
    const char *name;
    int max_states, max_vars;
    int max_value;      // token values lie in 0 .. max_value
    int max_tokens;     // tokens per set
    int max_entries;    // entries per vector
    int copy_percent;   // chance that a vector repeats an earlier one
    int fill_percent;   // chance that a slot has a vector
    int run;            // > 0: the keys of a vector are runs of this many values
    int rounds;         // vector sets tried
};

const Shape kShapes[] = {
    {"small", 40, 12, 300, 30, 6, 30, 60, 0, 60},
    {"dense_copies", 60, 10, 60, 12, 4, 70, 80, 0, 60},
    {"wide_values", 40, 10, 4000, 40, 5, 20, 50, 0, 60},
    {"past_16_bit_keys", 60, 8, 32767, 60, 3, 20, 70, 0, 60},
    {"long_rows", 30, 6, 600, 200, 120, 30, 70, 0, 60},
    // Rows of runs of adjacent token values, like the keyword lists of a
    // large grammar: every row needs slots of its own, and the table passes
    // 65,536 slots.
    {"keyword_runs", 100, 10, 1200, 1200, 6, 10, 90, 60, 12},
};

VectorSet random_set(const Shape &s, std::mt19937 &rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    VectorSet v;
    v.nstates = pick(1, s.max_states);
    v.nvars = pick(1, s.max_vars);
    v.froms.assign(v.nvectors(), {});
    v.tos.assign(v.nvectors(), {});
    v.tally.assign(v.nvectors(), 0);
    v.width.assign(v.nvectors(), 0);

    // Token values by token number: $end 0, error 256 unless the values run
    // lower, then values in no particular order, repeats allowed.
    int ntok = pick(2, s.max_tokens);
    std::vector<short> value(ntok);
    value[0] = 0;
    value[1] = static_cast<short>(std::min(256, s.max_value));
    // Values up to the 16-bit limit come in two clusters, so that some rows
    // span nearly the whole table and others sit far up with a small width.
    for (int t = 2; t < ntok; ++t)
        value[t] = static_cast<short>(s.max_value > 10000 && pick(0, 1)
                                          ? pick(1, 300)
                                          : pick(s.max_value > 10000 ? 30000 : 1, s.max_value));

    std::vector<int> filled;
    for (int slot = 0; slot < v.nvectors() - 1; ++slot) {
        if (pick(1, 100) > s.fill_percent) continue;
        bool goto_slot = slot >= 2 * v.nstates;
        if (!filled.empty() && pick(1, 100) <= s.copy_percent) {
            // An exact copy, or the same keys with other entries.
            int from = filled[pick(0, static_cast<int>(filled.size()) - 1)];
            bool from_goto = from >= 2 * v.nstates;
            if (from_goto == goto_slot || pick(0, 1)) {
                v.froms[slot] = v.froms[from];
                v.tos[slot] = v.tos[from];
                if (pick(0, 1))
                    for (short &e : v.tos[slot]) e = static_cast<short>(pick(1, 3));
                if (!goto_slot || std::is_sorted(v.froms[slot].begin(), v.froms[slot].end())) {
                    set_width(v, slot);
                    filled.push_back(slot);
                    continue;
                }
                v.froms[slot].clear();
                v.tos[slot].clear();
            }
        }
        int n = pick(1, s.max_entries);
        if (goto_slot) {
            std::set<int> keys;
            for (int k = 0; k < n; ++k) keys.insert(pick(0, v.nstates - 1));
            for (int k : keys) {
                v.froms[slot].push_back(static_cast<short>(k));
                v.tos[slot].push_back(static_cast<short>(pick(1, v.nstates)));
            }
        } else {
            std::set<int> toks;
            for (int k = 0; k < n; ++k) {
                int first = pick(0, ntok - 1);
                for (int r = 0; r < std::max(1, s.run) && first + r < ntok; ++r)
                    toks.insert(first + r);
            }
            for (int t : toks) {
                v.froms[slot].push_back(value[t]);
                v.tos[slot].push_back(static_cast<short>(pick(0, 5)));
            }
        }
        set_width(v, slot);
        filled.push_back(slot);
    }
    return v;
}

void PrintTo(const Shape &s, std::ostream *os) { *os << s.name; }

class RandomVectors : public testing::TestWithParam<Shape> {};

TEST_P(RandomVectors, PackedLikeThePlainMethod) {
    const Shape &s = GetParam();
    std::mt19937 rng(20240611u + static_cast<unsigned>(s.max_value));
    int grown_runs = 0, past_16_bits = 0;
    for (int round = 0; round < s.rounds; ++round) {
        VectorSet v = random_set(s, rng);
        Packed want = SlowPacker(v).run();
        SCOPED_TRACE("round " + std::to_string(round));
        if (want.maxtable > 1000) ++grown_runs;
        if (want.high > 65536) ++past_16_bits;
        ASSERT_EQ(tool_text(v), text(want));
    }
    // The shapes are meant to reach growth and the old size limit; say when
    // they stop doing so rather than pass on easy sets.
    if (std::string(s.name) == "past_16_bit_keys") {
        EXPECT_GT(grown_runs, 0);
    }
    if (std::string(s.name) == "keyword_runs") {
        EXPECT_GT(past_16_bits, 0);
    }
    if (std::string(s.name) == "wide_values") {
        EXPECT_GT(grown_runs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomVectors, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape> &i) { return i.param.name; });

// Many vectors with the same two keys and different entries: each must move
// one base further.  The 200th needs slot 32600, one past the capacity the
// steps of 200 reach, and the table doubles from there.
TEST(SameKeys, EachTakesTheNextBase) {
    struct Case {
        int count, maxtable;
    };
    for (Case c : {Case{199, 32600}, Case{200, 65200}, Case{400, 65200}}) {
        int count = c.count;
        SCOPED_TRACE(count);
        VectorSet v;
        v.nstates = count;
        v.nvars = 1;
        v.froms.assign(v.nvectors(), {});
        v.tos.assign(v.nvectors(), {});
        v.tally.assign(v.nvectors(), 0);
        v.width.assign(v.nvectors(), 0);
        for (int s = 0; s < count; ++s) {
            v.froms[s] = {0, 32400};
            v.tos[s] = {static_cast<short>(s + 1), 1};
            set_width(v, s);
        }
        Packed want = SlowPacker(v).run();
        EXPECT_EQ(tool_text(v), text(want));
        EXPECT_EQ(want.high, 32400 + count);
        EXPECT_EQ(want.maxtable, c.maxtable);
    }
}

// ------------------------------------------------------------ real grammars

// The slow state vectors, default gotos and goto columns from the action
// lists and the goto map.
VectorSet slow_vectors(const front_end::Run &run, std::vector<int> &dgoto) {
    const Grammar &g = run.grammar;
    const Lookaheads &la = run.lookaheads;
    const Actions &act = run.actions;
    const int nstates = run.automaton.nstates, ntokens = g.ntokens;
    VectorSet v;
    v.nstates = nstates;
    v.nvars = g.nvars;
    v.froms.assign(v.nvectors(), {});
    v.tos.assign(v.nvectors(), {});
    v.tally.assign(v.nvectors(), 0);
    v.width.assign(v.nvectors(), 0);
    std::vector<int> row(2 * ntokens);
    for (int s = 0; s < nstates; ++s) {
        if (act.empty(s)) continue;
        std::fill(row.begin(), row.end(), 0);
        for (const action *p = act.begin(s); p != act.end(s); ++p) {
            if (p->suppressed != 0) continue;
            if (p->action_code == 1) row[p->symbol] = p->number;
            if (p->action_code == 2 && p->number != act.defred[s]) row[ntokens + p->symbol] = p->number;
        }
        for (int half = 0; half < 2; ++half) {
            int slot = half == 0 ? s : nstates + s;
            for (int t = 0; t < ntokens; ++t) {
                int e = row[half * ntokens + t];
                if (e == 0) continue;
                v.froms[slot].push_back(g.symbol_value[t]);
                v.tos[slot].push_back(static_cast<short>(half == 0 ? e : e - 2));
            }
            set_width(v, slot);
        }
    }
    for (int x = g.start_symbol + 1; x < g.nsyms; ++x) {
        int m = la.goto_map[x], n = la.goto_map[x + 1];
        int d = 0;
        if (m != n) {
            std::vector<int> count(nstates, 0);
            for (int i = m; i < n; ++i) ++count[la.to_state[i]];
            int max = 0;
            for (int s = 0; s < nstates; ++s)
                if (count[s] > max) {
                    max = count[s];
                    d = s;
                }
        }
        dgoto.push_back(d);
        int slot = 2 * nstates + g.symbol_value[x];
        for (int i = m; i < n; ++i) {
            if (la.to_state[i] == d) continue;
            v.froms[slot].push_back(la.from_state[i]);
            v.tos[slot].push_back(la.to_state[i]);
        }
        set_width(v, slot);
    }
    return v;
}

std::string slots_text(const VectorSet &v) {
    std::ostringstream o;
    for (int i = 0; i < v.nvectors(); ++i) {
        o << i << ':' << v.tally[i] << '/' << v.width[i];
        for (size_t k = 0; k < v.froms[i].size(); ++k) o << ' ' << v.froms[i][k] << '>' << v.tos[i][k];
        o << '\n';
    }
    return o.str();
}

std::string tool_slots_text(const TablePacker &p) {
    VectorSet v;
    v.nstates = p.nstates;
    v.nvars = p.nvectors - 2 * p.nstates;
    for (int i = 0; i < p.nvectors; ++i) {
        const short *from = p.froms[i].get(), *to = p.tos[i].get();
        v.froms.push_back(std::vector<short>(from, from + (from ? p.tally[i] : 0)));
        v.tos.push_back(std::vector<short>(to, to + (to ? p.tally[i] : 0)));
        v.tally.push_back(p.tally[i]);
        v.width.push_back(p.width[i]);
    }
    return slots_text(v);
}

// The element type a base table must be written with.
const char *base_type(const std::vector<int> &base, int from, int n, int maxtable) {
    for (int i = from; i < from + n; ++i)
        if (maxtable > 32768 && (base[i] < -32768 || base[i] > 32767)) return "int";
    return "short";
}

// Reads `grammar` through the front end, then builds the vectors both ways
// and packs them both ways, and packs them once more through pack_tables.
// Returns the differences, then the number of states and the highest slot.
std::string crosscheck_grammar(const std::string &grammar) {
    std::unique_ptr<front_end::Run> run = front_end::run(grammar);
    if (run->status != 0) return "front end ended with " + std::to_string(run->status) + ": " + run->err;
    const Grammar &g = run->grammar;
    const Automaton &a = run->automaton;
    const Lookaheads &la = run->lookaheads;

    std::string diff;
    std::vector<int> slow_dgoto;
    VectorSet slow = slow_vectors(*run, slow_dgoto);
    Packed want = SlowPacker(slow).run();

    Packed got;
    Tables tables;
    Captured c = capture([&] {
        TablePacker p(a.nstates, g.nvars);
        p.token_actions(g, run->actions);
        for (int x = g.start_symbol + 1; x < g.nsyms; ++x)
            if (p.default_goto(la, x) != slow_dgoto[x - g.start_symbol - 1])
                diff += "default goto of " + std::string(g.symbol_name[x]) + "\n";
        p.goto_actions(g, la);
        if (std::vector<int>(p.dgoto.begin(), p.dgoto.end()) != slow_dgoto) diff += "dgoto differs\n";
        if (tool_slots_text(p) != slots_text(slow)) diff += "vectors differ\n";
        got = tool_pack(p);
        tables = pack_tables(g, la, run->actions);
    });
    if (c.ended) return "packing ended with " + std::to_string(c.status) + ": " + c.err;
    if (text(got) != text(want)) diff += "packed tables differ\n";

    Packed whole;
    whole.order = want.order;
    whole.base.assign(tables.base.begin(), tables.base.end() - 1);
    whole.table.assign(tables.table.begin(), tables.table.begin() + tables.high + 1);
    whole.check.assign(tables.check.begin(), tables.check.begin() + tables.high + 1);
    whole.high = tables.high;
    whole.maxtable = tables.maxtable;
    whole.lowzero = tables.lowzero;
    if (text(whole) != text(want)) diff += "pack_tables differs\n";
    if (std::vector<int>(tables.dgoto.begin(), tables.dgoto.end()) != slow_dgoto)
        diff += "pack_tables dgoto differs\n";
    const int n = a.nstates;
    const char *const names[] = {"yysindex", "yyrindex", "yygindex"};
    const int from[] = {0, n, 2 * n}, count[] = {n, n, g.nvars - 1};
    for (int k = 0; k < 3; ++k)
        if (std::string(tables.type_of(names[k])) !=
            base_type(want.base, from[k], count[k], want.maxtable))
            diff += std::string("type of ") + names[k] + "\n";

    std::ostringstream o;
    o << diff << "states " << n << " high " << got.high << '\n';
    return o.str();
}

// Returns the highest slot used.
long expect_same_tables(const std::string &grammar) {
    std::string out = crosscheck_grammar(grammar);
    EXPECT_EQ(out.substr(0, 7), "states ") << out;
    size_t at = out.find(" high ");
    return at == std::string::npos ? -1 : atol(out.c_str() + at + 6);
}

// A random grammar: named tokens with and without explicit (possibly equal)
// values, character literals, precedence levels of every kind, rules of
// random length over all symbols, some with %prec.
std::string random_grammar(std::mt19937 &rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int ntok = pick(1, 14), nnt = pick(1, 8);
    std::vector<std::string> toks, nts;
    std::ostringstream g;
    for (int t = 0; t < ntok; ++t) {
        if (pick(0, 3) == 0) {
            toks.push_back(std::string("'") + static_cast<char>('a' + t) + "'");
            continue;
        }
        toks.push_back("T" + std::to_string(t));
        g << "%token T" << t;
        if (pick(0, 4) == 0) g << ' ' << pick(1, 300);
        g << '\n';
    }
    static const char *const levels[] = {"%left", "%right", "%nonassoc"};
    for (int l = pick(0, 4); l > 0; --l) {
        g << levels[pick(0, 2)];
        for (int k = pick(1, 3); k > 0; --k) g << ' ' << toks[pick(0, ntok - 1)];
        g << '\n';
    }
    for (int n = 0; n < nnt; ++n) nts.push_back("n" + std::to_string(n));
    g << "%%\n";
    for (int n = 0; n < nnt; ++n) {
        g << nts[n] << " :";
        for (int alt = pick(1, 4); alt > 0; --alt) {
            for (int len = pick(0, 4); len > 0; --len)
                g << ' ' << (pick(0, 2) == 0 ? nts[pick(0, nnt - 1)] : toks[pick(0, ntok - 1)]);
            if (pick(0, 5) == 0) g << " %prec " << toks[pick(0, ntok - 1)];
            g << (alt > 1 ? "\n  |" : "\n  ;\n");
        }
    }
    return g.str();
}

TEST(RealGrammars, RandomGrammarsPackLikeThePlainMethod) {
    std::mt19937 rng(7321u);
    for (int round = 0; round < 150; ++round) {
        std::string grammar = random_grammar(rng);
        SCOPED_TRACE(grammar);
        expect_same_tables(grammar);
        if (HasFatalFailure()) return;
    }
}

// An expression grammar with a ladder of operators and M statement
// languages, each with its own keywords: many states with equal and almost
// equal rows.
std::string ladder_grammar(int modules) {
    std::ostringstream g;
    g << "%token ID NUM\n%left OR\n%left AND\n%nonassoc EQ NE '<' '>'\n%left '+' '-'\n"
         "%left '*' '/' '%'\n%right POW\n%right UMINUS\n";
    for (int m = 0; m < modules; ++m)
        g << "%token IF" << m << " THEN" << m << " ELSE" << m << " WHILE" << m << " DO" << m
          << " BEGIN" << m << " END" << m << "\n";
    g << "%%\nprogram : program module | ;\nmodule :";
    for (int m = 0; m < modules; ++m) g << (m ? "\n  | " : " ") << "BEGIN" << m << " stmts" << m << " END" << m;
    g << "\n  ;\n";
    g << "expr : expr OR expr | expr AND expr | expr EQ expr | expr NE expr | expr '<' expr\n"
         "  | expr '>' expr | expr '+' expr | expr '-' expr | expr '*' expr | expr '/' expr\n"
         "  | expr '%' expr | expr POW expr | '-' expr %prec UMINUS | '(' expr ')' | ID | NUM\n"
         "  | ID '(' args ')' ;\nargs : | arglist ;\narglist : expr | arglist ',' expr ;\n";
    for (int m = 0; m < modules; ++m) {
        g << "stmts" << m << " : | stmts" << m << " stmt" << m << " ;\n";
        g << "stmt" << m << " : ID '=' expr ';' | IF" << m << " expr THEN" << m << " stmt" << m
          << " | IF" << m << " expr THEN" << m << " stmt" << m << " ELSE" << m << " stmt" << m
          << " | WHILE" << m << " expr DO" << m << " stmt" << m << " | BEGIN" << m << " stmts" << m
          << " END" << m << " | error ';' ;\n";
    }
    return g.str();
}

TEST(RealGrammars, OperatorLadderWithModulesPacksLikeThePlainMethod) {
    for (int modules : {1, 3, 12, 40}) {
        SCOPED_TRACE(modules);
        expect_same_tables(ladder_grammar(modules));
    }
}

// Keyword rows that take slots of their own: tables past 32,500 and past
// 65,536 slots.
TEST(RealGrammars, TablesPastSixteenBitsPackLikeThePlainMethod) {
    struct Case {
        int keywords, contexts;
        long past;
    };
    for (Case c : {Case{90, 260, 32500}, Case{180, 250, 65536}}) {
        SCOPED_TRACE(c.keywords);
        wide_grammar::Grammar g = wide_grammar::make(c.keywords, c.contexts);
        EXPECT_GT(expect_same_tables(wide_grammar::text(g, "", "")), c.past);
    }
}

// The benchmark's generator, when a Python interpreter is at hand.
TEST(RealGrammars, BenchmarkFamilyPacksLikeThePlainMethod) {
    std::string script = std::string(TARN_SOURCE_DIR) + "/bench/gen_grammar.py";
    if (system("python3 -c pass >/dev/null 2>&1") != 0 || !file_exists(script))
        GTEST_SKIP() << "no python3 for the benchmark's grammar generator";
    const char *const args[] = {"100", "400", "--shared 400", "--modules 3"};
    for (const char *a : args) {
        SCOPED_TRACE(a);
        TempDir dir;
        std::string cmd = "python3 " + script + " " + a + " > " + (dir / "gram.txt");
        ASSERT_EQ(system(cmd.c_str()), 0);
        expect_same_tables(read_file(dir / "gram.txt"));
    }
    // The SQL-shaped family: 12 families make a table of some 60,000 slots.
    std::string sql = std::string(TARN_SOURCE_DIR) + "/bench/gen_sql.py";
    TempDir dir;
    ASSERT_EQ(system(("python3 " + sql + " 12 > " + (dir / "gram.txt")).c_str()), 0);
    EXPECT_GT(expect_same_tables(read_file(dir / "gram.txt")), 32500);
}

}  // namespace
