#include "lalr.h"
#include "error.h"
#include "reader.h"
#include "warshall.h"

#include <cstdlib>
#include <cstring>

int tokensetsize;
core **state_table;
short *accessing_symbol;
shifts **shift_table;
reductions **reduction_table;
short *lookaheads;
short *LAruleno;
unsigned *LA;
short *goto_map;
short *from_state;
short *to_state;

// One cell of a lookback list.
struct shorts {
    shorts *next;
    short value;
};

static int maxrhs;
static int ngotos;
static unsigned *F;
static short **includes;
static shorts **lookback;

// Lookback cells come from blocks of zero-filled cells, one allocation per
// block rather than one per edge; compute_lookaheads releases the blocks.
struct shorts_block {
    shorts_block *next;
    shorts cells[1024];
};
static shorts_block *lookback_blocks;
static int cells_left;

static shorts *new_cell() {
    if (cells_left == 0) {
        shorts_block *b = static_cast<shorts_block *>(allocate(sizeof(shorts_block)));
        b->next = lookback_blocks;
        lookback_blocks = b;
        cells_left = 1024;
    }
    return &lookback_blocks->cells[1024 - cells_left--];
}

static int infinity;
static int *INDEX;
static short *VERTICES;
static int top;
static short **R;

// to |= from over n words of a token set, two words at a time: the unions
// of the lookahead sets are most of the work on a grammar with many tokens.
static void or_words(unsigned *to, const unsigned *from, int n) {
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

// ------------------------------------------------------------ per-state tables

static void set_state_table() {
    state_table = static_cast<core **>(allocate(nstates * sizeof(core *)));
    for (core *sp = first_state; sp != nullptr; sp = sp->next) state_table[sp->number] = sp;
}

static void set_accessing_symbol() {
    accessing_symbol = static_cast<short *>(allocate(nstates * sizeof(short)));
    for (core *sp = first_state; sp != nullptr; sp = sp->next)
        accessing_symbol[sp->number] = sp->accessing_symbol;
}

static void set_shift_table() {
    shift_table = static_cast<shifts **>(allocate(nstates * sizeof(shifts *)));
    for (shifts *sp = first_shift; sp != nullptr; sp = sp->next) shift_table[sp->number] = sp;
}

static void set_reduction_table() {
    reduction_table = static_cast<reductions **>(allocate(nstates * sizeof(reductions *)));
    for (reductions *rp = first_reduction; rp != nullptr; rp = rp->next)
        reduction_table[rp->number] = rp;
}

static void set_maxrhs() {
    int length = 0;
    int max = 0;
    for (int i = 0; i < nitems; i++) {
        if (ritem[i] >= 0) {
            length++;
            continue;
        }
        if (length > max) max = length;
        length = 0;
    }
    maxrhs = max;
}

static void initialize_LA() {
    lookaheads = static_cast<short *>(allocate((nstates + 1) * sizeof(short)));

    // The reduction numbers are stored in 16 bits.
    int k = 0;
    for (int i = 0; i < nstates; i++) {
        lookaheads[i] = static_cast<short>(k);
        reductions *rp = reduction_table[i];
        if (rp == nullptr) continue;
        k += rp->nreds;
        if (k > 32767) fatal("too many reductions");
    }
    lookaheads[nstates] = static_cast<short>(k);

    LA = static_cast<unsigned *>(allocate(sizeof(unsigned) * k * tokensetsize));
    LAruleno = static_cast<short *>(allocate(k * sizeof(short)));
    lookback = static_cast<shorts **>(allocate(k * sizeof(shorts *)));

    short *np = LAruleno;
    for (int i = 0; i < nstates; i++) {
        reductions *rp = reduction_table[i];
        if (rp == nullptr) continue;
        for (int j = 0; j < rp->nreds; j++) *np++ = rp->rules[j];
    }
}

// ------------------------------------------------------------ gotos

// goto_map has an entry for every symbol number up to nsyms so that it can
// be indexed by the nonterminal itself; the token entries stay 0.
static void set_goto_map() {
    goto_map = static_cast<short *>(allocate((nsyms + 1) * sizeof(short)));

    ngotos = 0;
    for (shifts *sp = first_shift; sp != nullptr; sp = sp->next) {
        for (int i = sp->nshifts - 1; i >= 0; i--) {
            int symbol = accessing_symbol[sp->shift[i]];
            if (symbol < start_symbol) break;
            if (ngotos == 32767) fatal("too many gotos");
            ngotos++;
            goto_map[symbol]++;
        }
    }

    // temp_map[A] is the next free goto number of nonterminal A.
    short *temp_map = static_cast<short *>(allocate((nsyms + 1) * sizeof(short)));
    int k = 0;
    for (int i = start_symbol; i < nsyms; i++) {
        temp_map[i] = static_cast<short>(k);
        k += goto_map[i];
    }
    for (int i = start_symbol; i < nsyms; i++) goto_map[i] = temp_map[i];
    goto_map[nsyms] = static_cast<short>(ngotos);
    temp_map[nsyms] = static_cast<short>(ngotos);

    from_state = static_cast<short *>(allocate(ngotos * sizeof(short)));
    to_state = static_cast<short *>(allocate(ngotos * sizeof(short)));

    for (shifts *sp = first_shift; sp != nullptr; sp = sp->next) {
        short state1 = sp->number;
        for (int i = sp->nshifts - 1; i >= 0; i--) {
            short state2 = sp->shift[i];
            int symbol = accessing_symbol[state2];
            if (symbol < start_symbol) break;
            k = temp_map[symbol]++;
            from_state[k] = state1;
            to_state[k] = state2;
        }
    }

    free(temp_map);
}

// The callers only ask for gotos that exist, so the search always ends on a
// match before low passes high.
static int map_goto(int state, int symbol) {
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
static void digraph(short **relation) {
    infinity = ngotos + 2;
    INDEX = static_cast<int *>(allocate((ngotos + 1) * sizeof(int)));
    VERTICES = static_cast<short *>(allocate((ngotos + 1) * sizeof(short)));
    top = 0;
    R = relation;

    struct frame {
        int vertex;
        int height;
        short *edge;
    };
    frame *frames = static_cast<frame *>(allocate((ngotos + 1) * sizeof(frame)));

    for (int start = 0; start < ngotos; start++) {
        if (INDEX[start] != 0 || R[start] == nullptr) continue;

        int depth = 0;
        VERTICES[++top] = static_cast<short>(start);
        INDEX[start] = top;
        frames[depth++] = frame{start, top, R[start]};

        while (depth > 0) {
            frame &f = frames[depth - 1];
            int i = f.vertex;
            if (f.edge != nullptr && *f.edge >= 0) {
                int j = *f.edge;
                if (INDEX[j] == 0) {
                    // Descend; this edge is finished when the child returns.
                    VERTICES[++top] = static_cast<short>(j);
                    INDEX[j] = top;
                    frames[depth++] = frame{j, top, R[j]};
                    continue;
                }
                if (INDEX[j] < INDEX[i]) INDEX[i] = INDEX[j];
                unsigned *fp1 = F + i * tokensetsize;
                unsigned *fp2 = F + j * tokensetsize;
                or_words(fp1, fp2, tokensetsize);
                f.edge++;
                continue;
            }

            if (INDEX[i] == f.height) {
                unsigned *base = F + i * tokensetsize;
                for (;;) {
                    int j = VERTICES[top--];
                    INDEX[j] = infinity;
                    if (j == i) break;
                    memcpy(F + j * tokensetsize, base, tokensetsize * sizeof(unsigned));
                }
            }
            depth--;
        }
    }

    free(frames);
    free(INDEX);
    free(VERTICES);
    INDEX = nullptr;
    VERTICES = nullptr;
    R = nullptr;
}

// ------------------------------------------------------------ reads

static void initialize_F() {
    F = static_cast<unsigned *>(allocate(sizeof(unsigned) * ngotos * tokensetsize));

    short **reads = static_cast<short **>(allocate(ngotos * sizeof(short *)));
    short *edge = static_cast<short *>(allocate((ngotos + 1) * sizeof(short)));

    unsigned *rowp = F;
    for (int i = 0; i < ngotos; i++, rowp += tokensetsize) {
        int stateno = to_state[i];
        shifts *sp = shift_table[stateno];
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
            if (nullable[symbol]) edge[nedges++] = static_cast<short>(map_goto(stateno, symbol));
        }
        if (nedges == 0) continue;

        short *list = static_cast<short *>(allocate((nedges + 1) * sizeof(short)));
        memcpy(list, edge, nedges * sizeof(short));
        list[nedges] = -1;
        reads[i] = list;
    }

    // The end marker follows the goal symbol read from state 0 (goto 0).
    F[0] |= 1u;

    digraph(reads);

    for (int i = 0; i < ngotos; i++) free(reads[i]);
    free(reads);
    free(edge);
}

// ------------------------------------------------------------ includes and lookback

static void add_lookback_edge(int stateno, int ruleno, int gotono) {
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

    shorts *sp = new_cell();
    sp->next = lookback[i];
    sp->value = static_cast<short>(gotono);
    lookback[i] = sp;
}

static short **transpose(short **R_, int n) {
    int *nedges = static_cast<int *>(allocate(n * sizeof(int)));
    for (int i = 0; i < n; i++) {
        if (R_[i] == nullptr) continue;
        for (short *sp = R_[i]; *sp >= 0; sp++) nedges[*sp]++;
    }

    short **new_R = static_cast<short **>(allocate(n * sizeof(short *)));
    short **temp_R = static_cast<short **>(allocate(n * sizeof(short *)));
    for (int i = 0; i < n; i++) {
        int k = nedges[i];
        if (k == 0) continue;
        short *sp = static_cast<short *>(allocate((k + 1) * sizeof(short)));
        new_R[i] = sp;
        temp_R[i] = sp;
        sp[k] = -1;
    }
    free(nedges);

    for (int i = 0; i < n; i++) {
        if (R_[i] == nullptr) continue;
        for (short *sp = R_[i]; *sp >= 0; sp++) *temp_R[*sp]++ = static_cast<short>(i);
    }
    free(temp_R);
    return new_R;
}

// The target of `state` on `symbol`, which exists.  The targets are sorted
// by accessing symbol, so a binary search finds it.
static int transition(int state, int symbol) {
    shifts *sp = shift_table[state];
    TARN_ASSERT(sp != nullptr);
    int low = 0;
    int high = sp->nshifts - 1;
    for (;;) {
        TARN_ASSERT(low <= high);
        int middle = (low + high) / 2;
        int s = accessing_symbol[sp->shift[middle]];
        if (s == symbol) return sp->shift[middle];
        if (s < symbol)
            low = middle + 1;
        else
            high = middle - 1;
    }
}

static void build_relations() {
    includes = static_cast<short **>(allocate(ngotos * sizeof(short *)));
    // One goto can record at most one goto per (rule, position) of its
    // nonterminal, so nitems bounds the scratch list.
    short *edge = static_cast<short *>(allocate((nitems + 1) * sizeof(short)));
    short *states = static_cast<short *>(allocate((maxrhs + 1) * sizeof(short)));

    for (int i = 0; i < ngotos; i++) {
        int nedges = 0;
        int state1 = from_state[i];
        int symbol1 = accessing_symbol[to_state[i]];

        for (short *rulep = derives[symbol1]; *rulep >= 0; rulep++) {
            int length = 1;
            states[0] = static_cast<short>(state1);
            int stateno = state1;

            short *rp = ritem + rrhs[*rulep];
            for (; *rp >= 0; rp++) {
                int symbol2 = *rp;
                stateno = transition(stateno, symbol2);
                states[length++] = static_cast<short>(stateno);
            }

            add_lookback_edge(stateno, *rulep, i);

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
        short *list = static_cast<short *>(allocate((nedges + 1) * sizeof(short)));
        memcpy(list, edge, nedges * sizeof(short));
        list[nedges] = -1;
        includes[i] = list;
    }

    short **new_includes = transpose(includes, ngotos);
    for (int i = 0; i < ngotos; i++) free(includes[i]);
    free(includes);
    includes = new_includes;

    free(edge);
    free(states);
}

static void compute_FOLLOWS() { digraph(includes); }

static void compute_lookaheads() {
    int n = lookaheads[nstates];
    unsigned *rowp = LA;
    for (int i = 0; i < n; i++, rowp += tokensetsize) {
        for (shorts *sp = lookback[i]; sp != nullptr; sp = sp->next) {
            unsigned *fp = F + sp->value * tokensetsize;
            or_words(rowp, fp, tokensetsize);
        }
    }

    while (lookback_blocks != nullptr) {
        shorts_block *next = lookback_blocks->next;
        free(lookback_blocks);
        lookback_blocks = next;
    }
    cells_left = 0;
    free(lookback);
    lookback = nullptr;
    free(F);
    F = nullptr;

    for (int i = 0; i < ngotos; i++) free(includes[i]);
    free(includes);
    includes = nullptr;
}

void lalr() {
    tokensetsize = (ntokens + 31) / 32;

    set_state_table();
    set_accessing_symbol();
    set_shift_table();
    set_reduction_table();
    set_maxrhs();
    initialize_LA();
    set_goto_map();
    initialize_F();
    build_relations();
    compute_FOLLOWS();
    compute_lookaheads();
}
