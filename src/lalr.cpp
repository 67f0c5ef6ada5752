// The LALR(1) lookaheads by relations over the gotos: the tokens each goto
// reads directly, the gotos it reads through nullable symbols and those it
// includes, closed by one traversal each; a reduction's lookaheads are the
// union over its lookback gotos.
#include "lalr.h"
#include "error.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A reduction and a goto it looks back to: the reduction's lookaheads take
// in the goto's follow set.
struct lookback_edge {
    short reduction;
    short gotono;
};

// A relation over the gotos: per goto a list of gotos ended by -1, or null
// for an empty list.
using Relation = std::vector<std::unique_ptr<short[]>>;

std::unique_ptr<short[]> edge_list(const short *edges, int n) {
    std::unique_ptr<short[]> list(new short[n + 1]);
    memcpy(list.get(), edges, n * sizeof(short));
    list[n] = -1;
    return list;
}

// to |= from over n words of a token set, two words at a time: the unions
// of the lookahead sets are most of the work on a grammar with many tokens.
void or_words(unsigned *to, const unsigned *from, int n) {
    int w = 0;
    for (; w + 2 <= n; w += 2) {
        unsigned long long a, b;
        memcpy(&a, to + w, sizeof a);
        memcpy(&b, from + w, sizeof b);
        a |= b;
        memcpy(to + w, &a, sizeof a);
    }
    if (w < n) to[w] |= from[w];
}

// The working state of one computation; the tables it hands on are built
// in `la` directly.
struct LalrBuilder {
    const Grammar &g;
    const Automaton &a;
    Lookaheads &la;

    // The tables the inner loops read, as plain pointers: each access through
    // the values would cost a second load after every call.
    const short *accessing_symbol;
    const shifts *const *shift_table;
    const short *goto_map = nullptr;
    const short *from_state = nullptr;
    const short *lookaheads = nullptr;
    const short *LAruleno = nullptr;

    int maxrhs = 0;
    int ngotos = 0;
    // By rule: the reduction of the one state that reduces it, or -1 when
    // no state or several do.
    std::vector<short> sole_reduction;
    // By rule: whether a walk back from its end can record includes, that is
    // whether it ends in a nonterminal.
    std::vector<char> ends_in_variable;
    std::vector<unsigned> F;  // row per goto: its follow set
    Relation includes;
    // In the order they are found, which is by ascending goto: the unions
    // then read the follow sets in memory order.
    std::vector<lookback_edge> lookback;
    // For the walks of build_relations: by symbol, the target of the state
    // the walks of the current goto start from (`dense_state`), or -1.
    std::vector<short> dense_target;
    int dense_state = -1;

    LalrBuilder(const Grammar &g_, const Automaton &a_, Lookaheads &la_)
        : g(g_), a(a_), la(la_), accessing_symbol(a_.accessing_symbol.data()),
          shift_table(a_.shift_table.data()) {}

    void set_maxrhs();
    void initialize_LA();
    void set_goto_map();
    int map_goto(int state, int symbol) const;
    void digraph(const Relation &R);
    void initialize_F();
    void add_lookback_edge(int stateno, int ruleno, int gotono);
    int transition(int state, int symbol) const;
    // The fewest walked rules for which the walks of a goto use dense_target.
    static constexpr int dense_rules = 8;
    void fill_dense(int state);
    void build_relations();
    void compute_lookaheads();
    void share_lookaheads();
};

}  // namespace

// ------------------------------------------------------------ per-state tables

void LalrBuilder::set_maxrhs() {
    int length = 0;
    int max = 0;
    ends_in_variable.assign(g.nrules, 0);
    for (int i = 0; i < g.nitems; i++) {
        if (g.ritem[i] >= 0) {
            length++;
            continue;
        }
        if (length > max) max = length;
        if (length > 0 && g.ritem[i - 1] >= g.start_symbol) ends_in_variable[-g.ritem[i]] = 1;
        length = 0;
    }
    maxrhs = max;
}

void LalrBuilder::initialize_LA() {
    const int nstates = a.nstates;
    la.lookaheads.assign(nstates + 1, 0);

    // The reduction numbers are stored in 16 bits.
    int k = 0;
    for (int i = 0; i < nstates; i++) {
        la.lookaheads[i] = static_cast<short>(k);
        const reductions *rp = a.reduction_table[i];
        if (rp == nullptr) continue;
        k += rp->nreds;
        if (k > 32767) fatal("too many reductions");
    }
    la.lookaheads[nstates] = static_cast<short>(k);

    la.LA.assign(static_cast<size_t>(k) * la.tokensetsize, 0);
    la.LAruleno.assign(k, 0);

    lookaheads = la.lookaheads.data();
    LAruleno = la.LAruleno.data();
    short *np = la.LAruleno.data();
    // -2 marks a rule seen once so far, when it is first counted below.
    sole_reduction.assign(g.nrules, -2);
    for (int i = 0; i < nstates; i++) {
        const reductions *rp = a.reduction_table[i];
        if (rp == nullptr) continue;
        for (int j = 0; j < rp->nreds; j++) {
            int rule = rp->rules[j];
            short &sole = sole_reduction[rule];
            sole = sole == -2 ? static_cast<short>(np - la.LAruleno.data()) : -1;
            *np++ = static_cast<short>(rule);
        }
    }
    for (short &sole : sole_reduction)
        if (sole == -2) sole = -1;
}

// ------------------------------------------------------------ gotos

// goto_map has an entry for every symbol number up to nsyms so that it can
// be indexed by the nonterminal itself; the token entries stay 0.
void LalrBuilder::set_goto_map() {
    const int nsyms = g.nsyms, start_symbol = g.start_symbol;
    la.goto_map.assign(nsyms + 1, 0);
    short *map = la.goto_map.data();

    ngotos = 0;
    for (const shifts *sp = a.first_shift; sp != nullptr; sp = sp->next) {
        for (int i = sp->nshifts - 1; i >= 0; i--) {
            int symbol = accessing_symbol[sp->shift[i]];
            if (symbol < start_symbol) break;
            if (ngotos == 32767) fatal("too many gotos");
            ngotos++;
            map[symbol]++;
        }
    }

    // temp_map[A] is the next free goto number of nonterminal A.
    std::vector<short> temp_map(nsyms + 1);
    int k = 0;
    for (int i = start_symbol; i < nsyms; i++) {
        temp_map[i] = static_cast<short>(k);
        k += map[i];
    }
    for (int i = start_symbol; i < nsyms; i++) map[i] = temp_map[i];
    map[nsyms] = static_cast<short>(ngotos);
    temp_map[nsyms] = static_cast<short>(ngotos);

    la.from_state.assign(ngotos, 0);
    la.to_state.assign(ngotos, 0);

    for (const shifts *sp = a.first_shift; sp != nullptr; sp = sp->next) {
        short state1 = sp->number;
        for (int i = sp->nshifts - 1; i >= 0; i--) {
            short state2 = sp->shift[i];
            int symbol = accessing_symbol[state2];
            if (symbol < start_symbol) break;
            k = temp_map[symbol]++;
            la.from_state[k] = state1;
            la.to_state[k] = state2;
        }
    }
    goto_map = la.goto_map.data();
    from_state = la.from_state.data();
}

// The callers only ask for gotos that exist, so the search always ends on a
// match before low passes high.
int LalrBuilder::map_goto(int state, int symbol) const {
    int low = goto_map[symbol];
    int high = goto_map[symbol + 1];
    for (;;) {
        TARN_ASSERT(low <= high);
        int middle = (low + high) / 2;
        int s = from_state[middle];
        if (s == state) return middle;
        if (s < state)
            low = middle + 1;
        else
            high = middle - 1;
    }
}

// ------------------------------------------------------------ traversal

/* note [traversal]
   A depth-first search over the relation that finds its strongly connected
   components; every member of a component ends with the union of the sets
   of all gotos reachable from it.  The search keeps its own stack of frames
   (vertex, next edge, height) rather than recursing, because a chain of
   relations can be as long as the number of gotos.  The order of visits and
   unions is that of the plain recursive formulation. */
void LalrBuilder::digraph(const Relation &R) {
    const int tokensetsize = la.tokensetsize;
    const int infinity = ngotos + 2;
    std::vector<int> INDEX(ngotos + 1);
    std::vector<short> VERTICES(ngotos + 1);
    int top = 0;

    struct frame {
        int vertex;
        int height;
        const short *edge;
    };
    std::vector<frame> frames(ngotos + 1);
    unsigned *F_ = F.data();

    for (int start = 0; start < ngotos; start++) {
        if (INDEX[start] != 0 || R[start] == nullptr) continue;

        int depth = 0;
        VERTICES[++top] = static_cast<short>(start);
        INDEX[start] = top;
        frames[depth++] = frame{start, top, R[start].get()};

        while (depth > 0) {
            frame &f = frames[depth - 1];
            int i = f.vertex;
            if (f.edge != nullptr && *f.edge >= 0) {
                int j = *f.edge;
                if (INDEX[j] == 0) {
                    // Descend; this edge is finished when the child returns.
                    VERTICES[++top] = static_cast<short>(j);
                    INDEX[j] = top;
                    frames[depth++] = frame{j, top, R[j].get()};
                    continue;
                }
                if (INDEX[j] < INDEX[i]) INDEX[i] = INDEX[j];
                unsigned *fp1 = F_ + static_cast<size_t>(i) * tokensetsize;
                unsigned *fp2 = F_ + static_cast<size_t>(j) * tokensetsize;
                or_words(fp1, fp2, tokensetsize);
                f.edge++;
                continue;
            }

            if (INDEX[i] == f.height) {
                unsigned *base = F_ + static_cast<size_t>(i) * tokensetsize;
                for (;;) {
                    int j = VERTICES[top--];
                    INDEX[j] = infinity;
                    if (j == i) break;
                    memcpy(F_ + static_cast<size_t>(j) * tokensetsize, base,
                           tokensetsize * sizeof(unsigned));
                }
            }
            depth--;
        }
    }
}

// ------------------------------------------------------------ reads

void LalrBuilder::initialize_F() {
    const int tokensetsize = la.tokensetsize, start_symbol = g.start_symbol;
    F.assign(static_cast<size_t>(ngotos) * tokensetsize, 0);

    Relation reads(ngotos);
    std::vector<short> edge(ngotos + 1);

    unsigned *rowp = F.data();
    for (int i = 0; i < ngotos; i++, rowp += tokensetsize) {
        int stateno = la.to_state[i];
        const shifts *sp = shift_table[stateno];
        if (sp == nullptr) continue;

        int k = sp->nshifts;
        int j = 0;
        for (; j < k; j++) {
            int symbol = accessing_symbol[sp->shift[j]];
            if (symbol >= start_symbol) break;
            rowp[symbol / 32] |= 1u << (symbol % 32);
        }

        int nedges = 0;
        for (; j < k; j++) {
            int symbol = accessing_symbol[sp->shift[j]];
            if (a.nullable[symbol]) edge[nedges++] = static_cast<short>(map_goto(stateno, symbol));
        }
        if (nedges == 0) continue;
        reads[i] = edge_list(edge.data(), nedges);
    }

    // The end marker follows the goal symbol read from state 0 (goto 0).
    if (!F.empty()) F[0] |= 1u;

    digraph(reads);
}

// ------------------------------------------------------------ includes and lookback

void LalrBuilder::add_lookback_edge(int stateno, int ruleno, int gotono) {
    int i = lookaheads[stateno];
    int k = lookaheads[stateno + 1];
    bool found = false;
    while (!found && i < k) {
        if (LAruleno[i] == ruleno)
            found = true;
        else
            i++;
    }
    TARN_ASSERT(found);
    lookback.push_back(lookback_edge{static_cast<short>(i), static_cast<short>(gotono)});
}

static Relation transpose(const Relation &R_, int n) {
    std::vector<int> nedges(n);
    for (int i = 0; i < n; i++) {
        if (R_[i] == nullptr) continue;
        for (const short *sp = R_[i].get(); *sp >= 0; sp++) nedges[*sp]++;
    }

    Relation new_R(n);
    std::vector<short *> temp_R(n);
    for (int i = 0; i < n; i++) {
        int k = nedges[i];
        if (k == 0) continue;
        new_R[i].reset(new short[k + 1]);
        temp_R[i] = new_R[i].get();
        new_R[i][k] = -1;
    }

    for (int i = 0; i < n; i++) {
        if (R_[i] == nullptr) continue;
        for (const short *sp = R_[i].get(); *sp >= 0; sp++) *temp_R[*sp]++ = static_cast<short>(i);
    }
    return new_R;
}

// The target of `state` on `symbol`, which exists.  The targets are sorted
// by accessing symbol, so a binary search finds it; it narrows the range
// without a branch on the comparison, which no predictor could learn.
int LalrBuilder::transition(int state, int symbol) const {
    const shifts *sp = shift_table[state];
    TARN_ASSERT(sp != nullptr && sp->nshifts > 0);
    const short *base = sp->shift;
    for (int n = sp->nshifts; n > 1;) {
        int half = n / 2;
        base = accessing_symbol[base[half]] <= symbol ? base + half : base;
        n -= half;
    }
    TARN_ASSERT(accessing_symbol[*base] == symbol);
    return *base;
}

void LalrBuilder::fill_dense(int state) {
    if (dense_state >= 0) {
        const shifts *old = shift_table[dense_state];
        for (int k = 0; k < old->nshifts; k++) dense_target[accessing_symbol[old->shift[k]]] = -1;
    }
    dense_state = state;
    const shifts *sp = shift_table[state];
    TARN_ASSERT(sp != nullptr);
    for (int k = 0; k < sp->nshifts; k++) dense_target[accessing_symbol[sp->shift[k]]] = sp->shift[k];
}

void LalrBuilder::build_relations() {
    const short *ritem = g.ritem.data();
    const short *rrhs = g.rrhs.data();
    const char *nullable = a.nullable.data();
    const short *to_state = la.to_state.data();
    const int start_symbol = g.start_symbol;
    Relation direct(ngotos);
    // One goto can record at most one goto per (rule, position) of its
    // nonterminal, so nitems bounds the scratch list.
    std::vector<short> edge(g.nitems + 1);
    std::vector<short> states(maxrhs + 1);

    // By nonterminal: how many of its rules need a walk.
    std::vector<int> walked_rules(g.nsyms, 0);
    for (int symbol = start_symbol; symbol < g.nsyms; symbol++)
        for (const short *rulep = a.derives[symbol]; *rulep >= 0; rulep++)
            if (sole_reduction[*rulep] < 0 || ends_in_variable[*rulep]) walked_rules[symbol]++;

    dense_target.assign(g.nsyms, -1);
    for (int i = 0; i < ngotos; i++) {
        int nedges = 0;
        int state1 = from_state[i];
        int symbol1 = accessing_symbol[to_state[i]];
        if (walked_rules[symbol1] == 0) continue;
        const short *rules = a.derives[symbol1];
        // A nonterminal of many walked rules takes the first step of every
        // walk from one state: a table by symbol of that state's targets
        // makes each step one load instead of a search.  It is filled by the
        // first walk that needs it.
        bool dense = walked_rules[symbol1] >= dense_rules;

        for (const short *rulep = rules; *rulep >= 0; rulep++) {
            // A rule reduced in one state only looks back to every goto on
            // its nonterminal: share_lookaheads gives it their union.  Its
            // walk is needed only for the includes it records.
            bool shared = sole_reduction[*rulep] >= 0;
            if (shared && !ends_in_variable[*rulep]) continue;
            if (dense && state1 != dense_state) fill_dense(state1);
            int length = 1;
            states[0] = static_cast<short>(state1);
            int stateno = state1;

            const short *rp = ritem + rrhs[*rulep];
            if (*rp >= 0 && state1 == dense_state) {
                stateno = dense_target[*rp];
                states[length++] = static_cast<short>(stateno);
                rp++;
            }
            for (; *rp >= 0; rp++) {
                int symbol2 = *rp;
                stateno = transition(stateno, symbol2);
                states[length++] = static_cast<short>(stateno);
            }

            if (!shared) add_lookback_edge(stateno, *rulep, i);

            length--;
            bool go_on = true;
            while (go_on) {
                go_on = false;
                if (rp == ritem + rrhs[*rulep]) break;
                rp--;
                int symbol2 = *rp;
                if (symbol2 < start_symbol) break;
                --length;
                edge[nedges++] = static_cast<short>(map_goto(states[length], symbol2));
                if (nullable[symbol2] && length > 0) go_on = true;
            }
        }

        if (nedges == 0) continue;
        direct[i] = edge_list(edge.data(), nedges);
    }

    includes = transpose(direct, ngotos);
}

void LalrBuilder::compute_lookaheads() {
    const int tokensetsize = la.tokensetsize;
    unsigned *LA = la.LA.data();
    const unsigned *F_ = F.data();
    for (const lookback_edge &e : lookback)
        or_words(LA + static_cast<size_t>(e.reduction) * tokensetsize,
                 F_ + static_cast<size_t>(e.gotono) * tokensetsize, tokensetsize);
}

// The rules reduced in one state: each one's lookaheads are the union of the
// follow sets of all the gotos on its nonterminal, made once per nonterminal.
// A keyword list of hundreds of rules then costs one union per goto instead
// of one per goto and rule.
void LalrBuilder::share_lookaheads() {
    const int tokensetsize = la.tokensetsize;
    unsigned *LA = la.LA.data();
    const unsigned *F_ = F.data();
    std::vector<unsigned> all(tokensetsize);
    for (int symbol = g.start_symbol; symbol < g.nsyms; symbol++) {
        const short *rules = a.derives[symbol];
        bool any = false;
        for (const short *rulep = rules; *rulep >= 0 && !any; rulep++)
            any = sole_reduction[*rulep] >= 0;
        if (!any || goto_map[symbol] == goto_map[symbol + 1]) continue;
        std::fill(all.begin(), all.end(), 0u);
        for (int i = goto_map[symbol]; i < goto_map[symbol + 1]; i++)
            or_words(all.data(), F_ + static_cast<size_t>(i) * tokensetsize, tokensetsize);
        for (const short *rulep = rules; *rulep >= 0; rulep++) {
            int sole = sole_reduction[*rulep];
            if (sole >= 0) or_words(LA + static_cast<size_t>(sole) * tokensetsize, all.data(), tokensetsize);
        }
    }
}

Lookaheads lalr(const Grammar &g, const Automaton &a) {
    Lookaheads la;
    la.tokensetsize = (g.ntokens + 31) / 32;
    LalrBuilder b(g, a, la);
    b.set_maxrhs();
    b.initialize_LA();
    b.set_goto_map();
    b.initialize_F();
    b.build_relations();
    b.digraph(b.includes);  // the follow sets
    b.compute_lookaheads();
    b.share_lookaheads();
    return la;
}
