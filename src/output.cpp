// Code generation: the write sequence of the code, table and header files,
// the copied texts, the rule and default-reduction tables, the packed action
// and goto tables, the header with the parser class, and the debug tables.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output.h"
#include "error.h"
#include "mkpar.h"
#include "reader.h"
#include "skeleton.h"

int outline;
const char line_format[] = "#line %d \"%s\"\n";

int nvectors;
short **froms;
short **tos;
short *tally;
int *width;
short *state_count;
int *order;
int nentries;
int *base;
int *pos;
int maxtable;
short *table;
short *check;
int lowzero;
int high;

enum { SHIFT = 1, REDUCE = 2 };

// Bases are given out at most once; this marks the ones in use so that the
// first-fit search need not scan every earlier position.  A base lies in
// (-32768, maxtable): it is at least lowzero minus a key, and its vector's
// smallest key lands below the capacity.  It is indexed from base_offset.
static char *base_used;
static const int base_offset = 32768;

// ---------------------------------------------------------------- streams

// output_file shares code_file's line count only when they are one stream.
static void count_output_lines(int n) {
    if (!rflag) outline += n;
}

static void output_newline() {
    putc('\n', output_file);
    count_output_lines(1);
}

static void code_line(const char *text) {
    fputs(text, code_file);
    putc('\n', code_file);
    ++outline;
}

// A return directive points the compiler back at the code file itself; its
// own newline is counted before the number is formatted.
static void return_directive() {
    ++outline;
    fprintf(code_file, line_format, outline + 1, code_file_name);
}

static void source_directive(int source_line) {
    fprintf(code_file, line_format, source_line, input_file_name);
    ++outline;
}

// A write error on a work file would silently lose text: check the stream
// before it is closed and opened again for reading.
static FILE *reopen_work_file(FILE *&stream, const char *name) {
    if (stream != nullptr) {
        bool failed = fflush(stream) != 0 || ferror(stream) != 0;
        failed = fclose(stream) != 0 || failed;
        stream = nullptr;
        if (failed) write_error(name);
    }
    stream = fopen(name, "r");
    if (stream == nullptr) open_error(name);
    return stream;
}

// ---------------------------------------------------------------- copied text

// Copies the rest of `in` to code_file in blocks, counting its newlines.
// Returns the last byte copied, or `last` when nothing was left.
static int copy_rest(FILE *in, int last) {
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
        fwrite(buf, 1, n, code_file);
        for (const char *p = buf, *end = buf + n;
             (p = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;
             ++p)
            ++outline;
        last = static_cast<unsigned char>(buf[n - 1]);
    }
    return last;
}

void output_stored_text() {
    FILE *in = reopen_work_file(text_file, text_file_name);
    int c = getc(in);
    if (c == EOF) return;
    putc(c, code_file);
    if (c == '\n') ++outline;
    copy_rest(in, c);
    if (!lflag) return_directive();
}

void output_semantic_actions() {
    FILE *in = reopen_work_file(action_file, action_file_name);
    int c = getc(in);
    if (c == EOF) return;
    putc(c, code_file);
    if (c == '\n') ++outline;
    int last = copy_rest(in, c);
    if (last != '\n') {
        putc('\n', code_file);
        ++outline;
    }
    if (!lflag) return_directive();
}

// The reader left `line` at the second section marker with `cptr` just past
// it, and the input stream at the start of the next line.
void output_trailing_text() {
    if (line == nullptr) return;
    int c = static_cast<unsigned char>(*cptr);
    int last;
    if (c == '\n') {
        ++lineno;
        c = getc(input_file);
        if (c == EOF) return;
        if (!lflag) source_directive(lineno);
        putc(c, code_file);
        if (c == '\n') ++outline;
        last = c;
    } else {
        if (!lflag) source_directive(lineno);
        for (const char *p = cptr; *p != '\n'; ++p) putc(*p, code_file);
        putc('\n', code_file);
        ++outline;
        last = '\n';
    }
    last = copy_rest(input_file, last);
    if (last != '\n') {
        putc('\n', code_file);
        ++outline;
    }
    if (!lflag) return_directive();
}

// ---------------------------------------------------------------- LR(0) records

void free_itemsets() {
    free(state_table);
    state_table = nullptr;
    for (core *cp = first_state, *next; cp != nullptr; cp = next) {
        next = cp->next;
        free(cp);
    }
    first_state = nullptr;
}

void free_shifts() {
    free(shift_table);
    shift_table = nullptr;
    for (shifts *sp = first_shift, *next; sp != nullptr; sp = next) {
        next = sp->next;
        free(sp);
    }
    first_shift = nullptr;
}

void free_reductions() {
    free(reduction_table);
    reduction_table = nullptr;
    for (reductions *rp = first_reduction, *next; rp != nullptr; rp = next) {
        next = rp->next;
        free(rp);
    }
    first_reduction = nullptr;
}

// ---------------------------------------------------------------- short tables

// In a split run the tables are defined with external linkage so that the
// code file's declarations refer to them; the keyword has the same length,
// so the layout is unchanged.
static const char *table_storage() {
    return rflag ? "extern" : "static";
}

static int table_values;

// `field_width` places the first value of a short table so that it ends in
// column 72; an int table's header is two characters shorter, so its first
// value gets two more to end in the same column.
static void table_begin(const char *type, const char *name, int field_width, int first) {
    if (strcmp(type, "int") == 0) field_width += 2;
    fprintf(output_file, "%s const %s %s[] = {%*d,", table_storage(), type, name, field_width,
            first);
    table_values = 1;
}

// The values, most of the output, are formatted by hand ("%5d,") into a
// buffer that goes to the stream a block at a time; table_end writes the
// rest before the closing line.
static char table_buf[8192];
static size_t table_len;

static void table_flush() {
    fwrite(table_buf, 1, table_len, output_file);
    table_len = 0;
}

// The first line counts as full, so the second value starts line 2 and every
// later line holds ten values.
static void table_next(int value) {
    if (table_len > sizeof table_buf - 16) table_flush();
    char *out = table_buf + table_len;
    if ((table_values - 1) % 10 == 0) {
        *out++ = '\n';
        count_output_lines(1);
    }
    char digits[12];
    int len = 0;
    unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    for (int pad = len + (value < 0); pad < 5; ++pad) *out++ = ' ';
    if (value < 0) *out++ = '-';
    while (len > 0) *out++ = digits[--len];
    *out++ = ',';
    table_len = static_cast<size_t>(out - table_buf);
    ++table_values;
}

static void table_end() {
    table_flush();
    fputs("\n};\n", output_file);
    count_output_lines(2);
}

// The element type of each packed table as written, for the declarations of
// a split run.  A table is `short` unless one of its values needs more than
// 16 bits; only the base tables of a table past slot 32767 can.
struct table_type_entry {
    const char *name;
    const char *type;
};
static table_type_entry packed_table_types[] = {
    {"yysindex", "short"}, {"yyrindex", "short"}, {"yygindex", "short"},
    {"yytable", "short"},  {"yycheck", "short"},
};

const char *packed_table_type(const char *name) {
    for (const table_type_entry &e : packed_table_types)
        if (strcmp(e.name, name) == 0) return e.type;
    return "short";
}

template <typename T>
static void packed_table(const char *name, int field_width, const T *values, int n) {
    const char *type = "short";
    // A base lies in (-32768, maxtable), so only a table that grew past slot
    // 32767 can have a base that needs more than 16 bits.
    if (sizeof(T) > sizeof(short) && maxtable > 32768) {
        for (int i = 0; i < n; ++i)
            if (values[i] < -32768 || values[i] > 32767) {
                type = "int";
                break;
            }
    }
    for (table_type_entry &e : packed_table_types)
        if (strcmp(e.name, name) == 0) e.type = type;
    table_begin(type, name, field_width, values[0]);
    for (int i = 1; i < n; ++i) table_next(values[i]);
    table_end();
}

// ---------------------------------------------------------------- prefix, rules, defred

void output_prefix() {
    static const char *const renamed[] = {"lhs",    "len",    "defred", "dgoto",
                                          "sindex", "rindex", "gindex", "table",
                                          "check",  "name",   "rule"};
    if (symbol_prefix == nullptr) {
        symbol_prefix = "yy";
    } else {
        for (const char *suffix : renamed) {
            fprintf(code_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
            ++outline;
            // The table file of a split run defines the tables, so it needs
            // the same names.
            if (rflag) fprintf(output_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
        }
    }
    code_line("#define YYPREFIX \"yy\"");
    fprintf(code_file, "#define Parser %sParser\n", symbol_prefix);
    ++outline;
}

void output_rule_data() {
    table_begin("short", "yylhs", 42, symbol_value[start_symbol]);
    for (int r = 3; r < nrules; ++r) table_next(symbol_value[rlhs[r]]);
    table_end();

    table_begin("short", "yylen", 42, 2);
    for (int r = 3; r < nrules; ++r) table_next(rrhs[r + 1] - rrhs[r] - 1);
    table_end();
}

void output_yydefred() {
    table_begin("short", "yydefred", 39, defred[0] ? defred[0] - 2 : 0);
    for (int s = 1; s < nstates; ++s) table_next(defred[s] ? defred[s] - 2 : 0);
    table_end();
}

// ---------------------------------------------------------------- packed tables

// Only the tokens a state has actions on are visited, and the scratch row is
// cleared entry by entry afterwards, so a state costs the length of its
// action list rather than the number of tokens.
void token_actions() {
    short *actionrow = static_cast<short *>(allocate(2 * ntokens * sizeof(short)));
    short *symbols = static_cast<short *>(allocate(2 * ntokens * sizeof(short)));
    for (int s = 0; s < nstates; ++s) {
        if (parser[s] == nullptr) continue;
        int shiftcount = 0, reducecount = 0;
        int nsymbols[2] = {0, 0};
        short *half_symbols[2] = {symbols, symbols + ntokens};
        for (action *p = parser[s]; p != nullptr; p = p->next) {
            if (p->suppressed != 0) continue;
            int half;
            if (p->action_code == SHIFT) {
                ++shiftcount;
                half = 0;
            } else if (p->action_code == REDUCE && p->number != defred[s]) {
                ++reducecount;
                half = 1;
            } else {
                continue;
            }
            short &entry = actionrow[half * ntokens + p->symbol];
            if (entry == 0) half_symbols[half][nsymbols[half]++] = p->symbol;
            entry = p->number;
        }
        tally[s] = static_cast<short>(shiftcount);
        tally[nstates + s] = static_cast<short>(reducecount);
        width[s] = 0;
        width[nstates + s] = 0;
        for (int half = 0; half < 2; ++half) {
            short *syms = half_symbols[half];
            int n = nsymbols[half];
            // Action lists are ordered by token, so this is normally sorted.
            if (!std::is_sorted(syms, syms + n)) std::sort(syms, syms + n);
            int count = half == 0 ? shiftcount : reducecount;
            if (count != 0) {
                int slot = half == 0 ? s : nstates + s;
                short *r = froms[slot] = static_cast<short *>(allocate(count * sizeof(short)));
                short *t = tos[slot] = static_cast<short *>(allocate(count * sizeof(short)));
                int min = 32767, max = 0;
                for (int k = 0; k < n; ++k) {
                    int entry = actionrow[half * ntokens + syms[k]];
                    if (entry == 0) continue;
                    int key = symbol_value[syms[k]];
                    if (key < min) min = key;
                    if (key > max) max = key;
                    *r++ = static_cast<short>(key);
                    *t++ = static_cast<short>(half == 0 ? entry : entry - 2);
                }
                width[slot] = max - min + 1;
            }
            for (int k = 0; k < n; ++k) actionrow[half * ntokens + syms[k]] = 0;
        }
    }
    free(actionrow);
    free(symbols);
}

// The most frequent target of the gotos on `symbol`; the lowest-numbered
// state wins a tie.
//
// Only the counts of the targets are touched, and they are cleared again
// afterwards, so the cost follows the number of gotos on `symbol`, not the
// number of states; state_count is all zero between calls.
int default_goto(int symbol) {
    int m = goto_map[symbol];
    int n = goto_map[symbol + 1];
    if (m == n) return 0;
    for (int i = m; i < n; ++i) ++state_count[to_state[i]];
    int max = 0, default_state = 0;
    for (int i = m; i < n; ++i) {
        int s = to_state[i];
        if (state_count[s] > max || (state_count[s] == max && s < default_state)) {
            max = state_count[s];
            default_state = s;
        }
    }
    for (int i = m; i < n; ++i) state_count[to_state[i]] = 0;
    return default_state;
}

void save_column(int symbol, int default_state) {
    int m = goto_map[symbol];
    int n = goto_map[symbol + 1];
    int count = 0;
    for (int i = m; i < n; ++i)
        if (to_state[i] != default_state) ++count;
    if (count == 0) return;

    int slot = 2 * nstates + symbol_value[symbol];
    short *sp = froms[slot] = static_cast<short *>(allocate(count * sizeof(short)));
    short *tp = tos[slot] = static_cast<short *>(allocate(count * sizeof(short)));
    for (int i = m; i < n; ++i) {
        if (to_state[i] == default_state) continue;
        *sp++ = from_state[i];
        *tp++ = to_state[i];
    }
    tally[slot] = static_cast<short>(count);
    width[slot] = sp[-1] - froms[slot][0] + 1;
}

void goto_actions() {
    state_count = static_cast<short *>(allocate(nstates * sizeof(short)));
    int k = default_goto(start_symbol + 1);
    table_begin("short", "yydgoto", 40, k);
    save_column(start_symbol + 1, k);
    for (int i = start_symbol + 2; i < nsyms; ++i) {
        k = default_goto(i);
        table_next(k);
        save_column(i, k);
    }
    table_end();
    free(state_count);
    state_count = nullptr;
}

// Widest vectors first, then fullest; equal ones keep ascending slot order.
// A stable sort of the slots, taken in ascending order, yields exactly the
// order of inserting each slot after the last one at least as wide and full.
void sort_actions() {
    // Slot numbers run to two per state plus one per nonterminal, more than
    // a 16-bit number holds, so order keeps them in ints.
    order = static_cast<int *>(allocate(nvectors * sizeof(int)));
    nentries = 0;
    for (int i = 0; i < nvectors; ++i)
        if (tally[i] > 0) order[nentries++] = i;
    std::stable_sort(order, order + nentries, [](int a, int b) {
        if (width[a] != width[b]) return width[a] > width[b];
        return tally[a] > tally[b];
    });
}

// While pack_table runs, the positions handled so far are chained by a hash
// of their vector, most recent first, so that finding an equal vector costs
// one bucket walk instead of a walk over every vector of the same width and
// tally.
static int *match_bucket;  // per hash value: the latest position, or -1
static int *match_next;    // per position: the previous one in its bucket
static int match_buckets;

static unsigned vector_hash(int i) {
    unsigned h = 2166136261u ^ static_cast<unsigned short>(tally[i]);
    for (int k = 0; k < tally[i]; ++k) {
        h = (h ^ static_cast<unsigned short>(froms[i][k])) * 16777619u;
        h = (h ^ static_cast<unsigned short>(tos[i][k])) * 16777619u;
    }
    return h;
}

static bool same_vector(int i, int j) {
    if (width[j] != width[i] || tally[j] != tally[i]) return false;
    for (int k = 0; k < tally[i]; ++k)
        if (tos[j][k] != tos[i][k] || froms[j][k] != froms[i][k]) return false;
    return true;
}

// A state vector equal to one placed before it shares its base.  Equal
// vectors have equal width and tally, so by the sort order they sit next to
// each other and the walk back can stop at the first that differs.  The
// nearest equal vector is taken, which is also the first equal one on the
// hash chain, most recent first.
int matching_vector(int vector) {
    int i = order[vector];
    if (i >= 2 * nstates) return -1;
    if (match_bucket != nullptr) {
        for (int q = match_bucket[vector_hash(i) % match_buckets]; q >= 0; q = match_next[q])
            if (same_vector(i, order[q])) return order[q];
        return -1;
    }
    int t = tally[i];
    int w = width[i];
    for (int prev = vector - 1; prev >= 0; --prev) {
        int j = order[prev];
        if (width[j] != w || tally[j] != t) return -1;
        if (same_vector(i, j)) return j;
    }
    return -1;
}

// Occupied slots of `table` and `check`, one bit each, so that the first-fit
// search can test 64 candidate bases at once.  The search reads the map only
// below the capacity, plus one word past it.
typedef unsigned long long word64;
static word64 *slot_bits;

static int slot_words(int capacity) {
    return capacity / 64 + 2;
}

// The capacity stays below this, so that a slot index, a base plus a key and
// the capacity doubled all fit in an int.  Memory runs out long before.
static const int max_capacity = 1 << 30;

// Up to 32600 slots the tables grow in steps of 200, the packer's historical
// rule, so every table that fits there keeps its capacity; past that the
// capacity doubles, so that growth copies each slot a bounded number of times.
static int next_capacity(int capacity) {
    if (capacity < 32600) return capacity + 200;
    return capacity <= max_capacity / 2 ? 2 * capacity : max_capacity;
}

template <typename T>
static T *resized(T *p, size_t old_count, size_t new_count, T fill) {
    p = static_cast<T *>(realloc(p, new_count * sizeof(T)));
    if (p == nullptr) no_space();
    for (size_t i = old_count; i < new_count; ++i) p[i] = fill;
    return p;
}

// The slots that base_used and slot_bits cover, at least the capacity.  They
// start out covering every table the steps of 200 reach and then double on
// their own, so that the small steps of the table never copy them.
static int map_capacity;

static void grow_table(int loc) {
    if (loc >= max_capacity) fatal("maximum table size exceeded");
    int newmax = maxtable;
    do {
        newmax = next_capacity(newmax);
    } while (newmax <= loc);
    table = resized<short>(table, maxtable, newmax, 0);
    check = resized<short>(check, maxtable, newmax, -1);
    if (newmax > map_capacity) {
        int cover = map_capacity <= max_capacity / 2 ? 2 * map_capacity : max_capacity;
        if (cover < newmax) cover = newmax;
        base_used = resized<char>(base_used, static_cast<size_t>(map_capacity) + base_offset,
                                  static_cast<size_t>(cover) + base_offset, 0);
        slot_bits = resized<word64>(slot_bits, slot_words(map_capacity), slot_words(cover), 0);
        map_capacity = cover;
    }
    maxtable = newmax;
}

static void set_bit(word64 *bits, int i) {
    bits[i >> 6] |= 1ull << (i & 63);
}

// Bits i .. i+63 of a map, bit i lowest.
static word64 bits_at(const word64 *bits, int i) {
    int w = i >> 6, s = i & 63;
    word64 v = bits[w] >> s;
    if (s != 0) v |= bits[w + 1] << (64 - s);
    return v;
}

// Vectors placed by pack_vector, chained by a hash of their keys (in key
// order), most recent first.  A later vector with the same keys can start its
// search just past the base of the last of them: every candidate below it
// failed for that vector on a taken slot, a used base or base 0, and slots
// and bases only ever become taken, so it fails again at the same slots.
static int *keys_bucket;  // per hash value: the latest position, or -1
static int *keys_next;    // per position: the previous one in its bucket
static int keys_buckets;

static unsigned keys_hash(const short *from, int t) {
    unsigned h = 2166136261u ^ static_cast<unsigned>(t);
    for (int k = 0; k < t; ++k) h = (h ^ static_cast<unsigned short>(from[k])) * 16777619u;
    return h;
}

// The test of one candidate base j, key by key in key order, growing the
// table before a slot beyond it is examined.
static bool fits_at(int j, const short *from, int t) {
    for (int k = 0; k < t; ++k) {
        int loc = j + from[k];
        if (loc >= maxtable) grow_table(loc);
        if (check[loc] != -1) return false;
    }
    return !base_used[j + base_offset];
}

// First fit from lowzero.  Starting at lowzero minus the smallest key keeps
// every probed slot at or above lowzero, so no slot index is negative.
//
// Candidates are taken 64 at a time.  One is rejected on the bit map when a
// slot is taken for one of the leading keys (in key order) that lie below
// the capacity for the whole block: tested key by key it would have been
// rejected there too, before the table could grow.  The others are tested
// key by key, in ascending order, so the table grows (or the run ends at the
// size limit) exactly where a plain scan of every candidate would.
int pack_vector(int vector) {
    int i = order[vector];
    int t = tally[i];
    TARN_ASSERT(t > 0);
    const short *from = froms[i];
    const short *to = tos[i];
    int min = from[0];
    for (int k = 1; k < t; ++k)
        if (from[k] < min) min = from[k];

    int start = lowzero - min;
    if (keys_bucket != nullptr) {
        for (int q = keys_bucket[keys_hash(from, t) % keys_buckets]; q >= 0; q = keys_next[q]) {
            int o = order[q];
            if (tally[o] == t && memcmp(froms[o], from, t * sizeof(short)) == 0) {
                if (pos[q] + 1 > start) start = pos[q] + 1;
                break;
            }
        }
    }

    for (int j = start;; j += 64) {
        word64 left = ~0ull;
        if (j <= 0 && j > -64) left &= ~(1ull << -j);  // base 0 means "no entries"
        int below = maxtable - (j + 63);  // a key under this is below the capacity for all
        for (int k = 0; left != 0 && k < t && from[k] < below; ++k)
            left &= ~bits_at(slot_bits, j + from[k]);
        for (; left != 0; left &= left - 1) {
            int c = j + __builtin_ctzll(left);
            if (!fits_at(c, from, t)) continue;
            for (int k = 0; k < t; ++k) {
                int loc = c + from[k];
                table[loc] = to[k];
                check[loc] = from[k];
                set_bit(slot_bits, loc);
                if (loc > high) high = loc;
            }
            while (lowzero < maxtable && check[lowzero] != -1) ++lowzero;
            return c;
        }
    }
}

void pack_table() {
    base = static_cast<int *>(allocate(nvectors * sizeof(int)));
    pos = static_cast<int *>(allocate(nentries * sizeof(int)));
    maxtable = 1000;
    table = static_cast<short *>(allocate(maxtable * sizeof(short)));
    check = static_cast<short *>(allocate(maxtable * sizeof(short)));
    for (int i = 0; i < maxtable; ++i) check[i] = -1;
    lowzero = 0;
    high = 0;
    map_capacity = 32768;
    base_used = static_cast<char *>(allocate(map_capacity + base_offset));
    slot_bits = static_cast<word64 *>(allocate(slot_words(map_capacity) * sizeof(word64)));

    match_buckets = 2 * nentries + 1;
    match_bucket = static_cast<int *>(allocate(match_buckets * sizeof(int)));
    match_next = static_cast<int *>(allocate((nentries + 1) * sizeof(int)));
    for (int b = 0; b < match_buckets; ++b) match_bucket[b] = -1;
    keys_buckets = match_buckets;
    keys_bucket = static_cast<int *>(allocate(keys_buckets * sizeof(int)));
    keys_next = static_cast<int *>(allocate((nentries + 1) * sizeof(int)));
    for (int b = 0; b < keys_buckets; ++b) keys_bucket[b] = -1;

    for (int p = 0; p < nentries; ++p) {
        int t = matching_vector(p);
        int place = t >= 0 ? base[t] : pack_vector(p);
        unsigned bucket = vector_hash(order[p]) % match_buckets;
        match_next[p] = match_bucket[bucket];
        match_bucket[bucket] = p;
        pos[p] = place;
        base[order[p]] = place;
        base_used[place + base_offset] = 1;
        if (t < 0) {
            unsigned kb = keys_hash(froms[order[p]], tally[order[p]]) % keys_buckets;
            keys_next[p] = keys_bucket[kb];
            keys_bucket[kb] = p;
        }
    }

    for (int i = 0; i < nvectors; ++i) {
        free(froms[i]);
        free(tos[i]);
    }
    free(froms);
    free(tos);
    free(pos);
    free(base_used);
    free(slot_bits);
    free(match_bucket);
    free(match_next);
    free(keys_bucket);
    free(keys_next);
    slot_bits = nullptr;
    match_bucket = match_next = nullptr;
    keys_bucket = keys_next = nullptr;
    froms = tos = nullptr;
    pos = nullptr;
    base_used = nullptr;
}

void output_base() {
    packed_table("yysindex", 39, base, nstates);
    packed_table("yyrindex", 39, base + nstates, nstates);
    packed_table("yygindex", 39, base + 2 * nstates, nvars - 1);
    free(base);
    base = nullptr;
}

void output_table() {
    fprintf(code_file, "#define YYTABLESIZE %d\n", high);
    ++outline;
    packed_table("yytable", 40, table, high + 1);
    free(table);
    table = nullptr;
}

void output_check() {
    packed_table("yycheck", 40, check, high + 1);
    free(check);
    check = nullptr;
}

// For the benchmark driver: when set, called with a step's name as the step
// starts and with null after the last one.
void (*output_step_hook)(const char *step);

static void step(const char *name) {
    if (output_step_hook != nullptr) output_step_hook(name);
}

// ---------------------------------------------------------------- destructors

// The symbol codes of the destructor dispatch: a token by its token code, a
// nonterminal by YYMAXTOKEN + 1 + its value, so that the lookahead's code
// and a state's entry of yystos select the same way.
static int max_token_value() {
    int max = 0;
    for (int i = 2; i < ntokens; ++i)
        if (symbol_value[i] > max) max = symbol_value[i];
    return max;
}

static int symbol_code(int symbol, int max_token) {
    return symbol < ntokens ? symbol_value[symbol] : max_token + 1 + symbol_value[symbol];
}

// yystos[state]: the code of the symbol that enters the state, kept from the
// accessing-symbol table before it is released.  A nonterminal's code lies
// above the highest token code, so with token codes near 32767 it needs more
// than 16 bits.
static int *state_symbols;

static void save_state_symbols() {
    free(state_symbols);
    state_symbols = nullptr;
    if (destructor_groups.empty()) return;
    const int max = max_token_value();
    state_symbols = static_cast<int *>(allocate(nstates * sizeof(int)));
    for (int i = 0; i < nstates; ++i) state_symbols[i] = symbol_code(accessing_symbol[i], max);
}

void output_actions() {
    nvectors = 2 * nstates + nvars;
    froms = static_cast<short **>(allocate(nvectors * sizeof(short *)));
    tos = static_cast<short **>(allocate(nvectors * sizeof(short *)));
    tally = static_cast<short *>(allocate(nvectors * sizeof(short)));
    width = static_cast<int *>(allocate(nvectors * sizeof(int)));

    step("token_actions");
    token_actions();
    save_state_symbols();
    free(lookaheads);
    free(LA);
    free(LAruleno);
    free(accessing_symbol);
    lookaheads = nullptr;
    LA = nullptr;
    LAruleno = nullptr;
    accessing_symbol = nullptr;

    step("goto_actions");
    goto_actions();
    free(goto_map);
    free(from_state);
    free(to_state);
    goto_map = nullptr;
    from_state = nullptr;
    to_state = nullptr;

    step("sort_actions");
    sort_actions();
    step("pack_table");
    pack_table();
    step("write_tables");
    output_base();
    output_table();
    output_check();
    step(nullptr);
}

// ---------------------------------------------------------------- header

static bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

static bool is_letter_or_digit(int c) {
    return is_letter(c) || (c >= '0' && c <= '9');
}

int is_C_identifier(const char *name) {
    const char *s = name;
    if (*s == '"') {
        ++s;
        if (!is_letter(static_cast<unsigned char>(*s))) return 0;
        for (++s; *s != '"'; ++s)
            if (!is_letter_or_digit(static_cast<unsigned char>(*s))) return 0;
        return 1;
    }
    if (!is_letter(static_cast<unsigned char>(*s))) return 0;
    for (++s; *s != '\0'; ++s)
        if (!is_letter_or_digit(static_cast<unsigned char>(*s))) return 0;
    return 1;
}

// The guard is built from the file prefix, which may hold a directory part
// or other characters that cannot stand in a macro name.
static std::string guard_name() {
    std::string guard = file_prefix;
    for (size_t i = 0; i < guard.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(guard[i]);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                  (i > 0 && c >= '0' && c <= '9');
        if (!ok) guard[i] = '_';
    }
    return guard + "_VELTA_H";
}

static const char *const class_lines[] = {
    "  private:",
    "    int yydebug;",
    "    int yynerrs;",
    "    int yyerrflag;",
    "    int yychar;",
    "    short *yyssp;",
    "    YYSTYPE *yyvsp;",
    "    YYSTYPE yyval;",
    "    YYSTYPE yylval;",
    "    short yyss[YYSTACKSIZE];",
    // One spare value slot: reducing by an empty rule on a full stack reads
    // the value just above the top before the overflow test of the goto.
    "    YYSTYPE yyvs[YYSTACKSIZE + 1];",
    "    int yym,yyn,yystate;",
    "    const char* yys;",
    nullptr,
};

// With %locations: the default location type, unless the user's YYLTYPE
// macro names another; the macro then marks it as defined, so that the
// headers of two parsers in one translation unit share it.
static const char *const location_type_lines[] = {
    "#ifndef YYLTYPE",
    "struct YYLTYPE",
    "{",
    "    int first_line;",
    "    int first_column;",
    "    int last_line;",
    "    int last_column;",
    "};",
    "#define YYLTYPE YYLTYPE",
    "#endif",
    nullptr,
};

// The location stack beside the value stack, the result's location and the
// lookahead's, which the lexer sets through getLLoc().
static const char *const location_member_lines[] = {
    "    YYLTYPE *yylsp;",
    "    YYLTYPE yyloc;",
    "    YYLTYPE yylloc;",
    "    YYLTYPE yyls[YYSTACKSIZE];",
    nullptr,
};

static const char *const stack_size_lines[] = {
    "#ifdef YYSTACKSIZE",
    "#undef YYMAXDEPTH",
    "#define YYMAXDEPTH YYSTACKSIZE",
    "#else",
    "#ifdef YYMAXDEPTH",
    "#define YYSTACKSIZE YYMAXDEPTH",
    "#else",
    "#define YYSTACKSIZE 500",
    "#define YYMAXDEPTH 500",
    "#endif",
    "#endif",
    nullptr,
};

static void defines_lines(const char *const lines[]) {
    for (int i = 0; lines[i] != nullptr; ++i) {
        fputs(lines[i], defines_file);
        putc('\n', defines_file);
    }
}

void output_defines() {
    fprintf(code_file, "#include \"%s.tab.h\"\n", file_prefix);
    ++outline;

    std::string guard = guard_name();
    fprintf(defines_file, "#ifndef %s\n#define %s\n", guard.c_str(), guard.c_str());
    defines_lines(stack_size_lines);

    for (int i = 2; i < ntokens; ++i) {
        const char *s = symbol_name[i];
        if (!is_C_identifier(s)) continue;
        fputs("#define ", defines_file);
        if (*s == '"') {
            for (++s; *s != '"'; ++s) putc(*s, defines_file);
        } else {
            fputs(s, defines_file);
        }
        fprintf(defines_file, " %d\n", symbol_value[i]);
    }

    fprintf(code_file, "#define YYERRCODE %d\n", symbol_value[1]);
    ++outline;

    if (strcmp(symbol_prefix, "yy") != 0)
        fprintf(defines_file, "#define YYSTYPE %sTYPE\n", symbol_prefix);

    if (unionized) {
        FILE *in = reopen_work_file(union_file, union_file_name);
        for (int c; (c = getc(in)) != EOF;) putc(c, defines_file);
        fputs(" YYSTYPE;\n", defines_file);
    }

    if (locations_used) defines_lines(location_type_lines);

    fprintf(defines_file, "class %sParser{\n", symbol_prefix);
    defines_lines(class_lines);
    if (locations_used) defines_lines(location_member_lines);
    if (!destructor_groups.empty()) {
        fputs(locations_used
                  ? "    void yydestruct(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp);\n"
                  : "    void yydestruct(int yysym, YYSTYPE *yyvaluep);\n",
              defines_file);
        fputs("    void yydiscard();\n", defines_file);
    }
    fputs("  public:\n", defines_file);
    std::string params;
    for (const parse_param &p : parse_params) {
        fprintf(defines_file, "    %s;\n", p.decl.c_str());
        params += (params.empty() ? "" : ", ") + p.decl;
    }
    fprintf(defines_file, "    %sParser(%s);\n", symbol_prefix, params.c_str());
    fputs("    int yyparse();\n    YYSTYPE* getLVal();\n", defines_file);
    if (locations_used) fputs("    YYLTYPE* getLLoc();\n", defines_file);
    fputs("};\n#endif\n", defines_file);
}

// What the parser runtime of %locations and %destructor needs ahead of the
// skeleton: the default span and the symbol of every state.
void output_runtime() {
    if (locations_used) write_section(location_defaults);
    if (state_symbols == nullptr) return;
    const bool wide = std::any_of(state_symbols, state_symbols + nstates,
                                  [](int code) { return code > 32767; });
    fprintf(code_file, "static const %s yystos[] = {", wide ? "int" : "short");
    for (int i = 0; i < nstates; ++i) {
        if (i % 10 == 0) {
            putc('\n', code_file);
            ++outline;
        }
        fprintf(code_file, "%5d,", state_symbols[i]);
    }
    fputs("\n};\n", code_file);
    outline += 2;
    free(state_symbols);
    state_symbols = nullptr;
}

// The member functions that run the destructors: yydestruct for one value,
// yydiscard for the lookahead and everything on the stack.
void output_destructors() {
    if (destructor_groups.empty()) return;
    const bool loc = locations_used != 0;
    code_line(loc ? "void Parser::yydestruct(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp)"
                  : "void Parser::yydestruct(int yysym, YYSTYPE *yyvaluep)");
    code_line("{");
    code_line("    (void)yyvaluep;");
    if (loc) code_line("    (void)yylocp;");
    code_line("    switch (yysym)");
    code_line("    {");
    const int max = max_token_value();
    std::vector<bool> seen(static_cast<size_t>(max + 1 + nvars), false);
    for (const destructor_group &g : destructor_groups) {
        bool any = false;
        for (short symbol : g.symbols) {
            int code = symbol_code(symbol, max);
            if (code < 0 || seen[static_cast<size_t>(code)]) continue;
            seen[static_cast<size_t>(code)] = true;
            fprintf(code_file, "    case %d:\n", code);
            ++outline;
            any = true;
        }
        if (!any) continue;
        if (!lflag) source_directive(g.lineno);
        fputs(g.code.c_str(), code_file);
        putc('\n', code_file);
        outline += 1 + static_cast<int>(std::count(g.code.begin(), g.code.end(), '\n'));
        if (!lflag) return_directive();
        code_line("        break;");
    }
    code_line("    default:");
    code_line("        break;");
    code_line("    }");
    code_line("}");
    code_line("void Parser::yydiscard()");
    code_line("{");
    code_line(loc ? "    if (yychar > 0) yydestruct(yychar, &yylval, &yylloc);"
                  : "    if (yychar > 0) yydestruct(yychar, &yylval);");
    code_line("    yychar = (-1);");
    code_line(loc ? "    for (; yyssp > yyss; --yyssp, --yyvsp, --yylsp)"
                  : "    for (; yyssp > yyss; --yyssp, --yyvsp)");
    code_line(loc ? "        yydestruct(yystos[*yyssp], yyvsp, yylsp);"
                  : "        yydestruct(yystos[*yyssp], yyvsp);");
    code_line("}");
}

void output_stype() {
    if (unionized || ntags != 0) return;
    code_line("#ifndef YYSTYPE");
    code_line("typedef int YYSTYPE;");
    code_line("#endif");
}

// ---------------------------------------------------------------- debug tables

// The characters between a literal name's quotes as they must appear inside
// a generated string literal.  The reader stores a backslash or the
// enclosing quote after a backslash; such a pair stays a valid escape that
// shows the name as written.
static std::string transformed(const char *begin, const char *end) {
    std::string out;
    for (const char *p = begin; p < end; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        out += "\\\\";
        if (p + 1 >= end) break;
        ++p;
        if (*p == '\\')
            out += "\\\\";
        else if (*p == '"')
            out += "\\\"";
        else
            out += *p;
    }
    return out;
}

static bool is_dquote_literal(const char *s) {
    return s[0] == '\'' && s[1] == '"' && s[2] == '\'' && s[3] == '\0';
}

static std::string name_entry(const char *s) {
    if (s == nullptr) return "0,";
    size_t len = strlen(s);
    if (s[0] == '"') return "\"\\\"" + transformed(s + 1, s + len - 1) + "\\\"\",";
    if (is_dquote_literal(s)) return "\"'\\\"'\",";
    if (s[0] == '\'') return "\"'" + transformed(s + 1, s + len - 1) + "'\",";
    return std::string("\"") + s + "\",";
}

static std::string rule_piece(const char *s) {
    size_t len = strlen(s);
    if (s[0] == '"') return " \\\"" + transformed(s + 1, s + len - 1) + "\\\"";
    if (is_dquote_literal(s)) return " '\\\"'";
    if (s[0] == '\'' && s[1] == '\\') {
        std::string piece = " '";
        if (s[2] == '\\')
            piece += "\\\\\\\\";
        else
            piece += std::string("\\\\") + s[2];
        for (const char *p = s + 3; *p != '\0' && *p != '\''; ++p) piece += *p;
        return piece + "'";
    }
    if (s[0] == '\'') return std::string(" '") + s[1] + "'";
    return std::string(" ") + s;
}

void output_debug() {
    fprintf(code_file, "#define YYFINAL %d\n", final_state);
    ++outline;
    code_line("#ifndef YYDEBUG");
    fprintf(code_file, "#define YYDEBUG %d\n", tflag);
    ++outline;
    code_line("#endif");
    if (rflag) fprintf(output_file, "#ifndef YYDEBUG\n#define YYDEBUG %d\n#endif\n", tflag);

    int max = 0;
    for (int i = 2; i < ntokens; ++i)
        if (symbol_value[i] > max) max = symbol_value[i];
    fprintf(code_file, "#define YYMAXTOKEN %d\n", max);
    ++outline;

    const char **symnam =
        static_cast<const char **>(allocate((max + 1) * sizeof(const char *)));
    for (int i = ntokens - 1; i >= 2; --i) symnam[symbol_value[i]] = symbol_name[i];
    symnam[0] = "end-of-file";

    // An array that is not itself constant has external linkage without a
    // keyword, which a split run needs; an initialised non-constant `extern`
    // would draw warnings.  The strings themselves are constant.
    fputs(rflag ? "#if YYDEBUG\nconst char *yyname[] = {"
                : "#if YYDEBUG\nstatic const char *yyname[] = {",
          output_file);
    count_output_lines(1);
    int column = 80;
    for (int v = 0; v <= max; ++v) {
        std::string entry = name_entry(symnam[v]);
        int k = static_cast<int>(entry.size());
        column += k;
        if (column > 80) {
            output_newline();
            column = k;
        }
        fputs(entry.c_str(), output_file);
    }
    fputs("\n};\n", output_file);
    count_output_lines(2);
    free(symnam);

    fputs(rflag ? "const char *yyrule[] = {\n" : "static  const char *yyrule[] = {\n", output_file);
    count_output_lines(1);
    for (int r = 2; r < nrules; ++r) {
        std::string text = std::string("\"") + symbol_name[rlhs[r]] + " :";
        for (int i = rrhs[r]; ritem[i] > 0; ++i) text += rule_piece(symbol_name[ritem[i]]);
        text += "\",\n";
        fputs(text.c_str(), output_file);
        count_output_lines(1);
    }
    fputs("};\n#endif\n", output_file);
    count_output_lines(2);
}

// ---------------------------------------------------------------- sequence

// The `tables` section of a split run, with each packed table declared with
// the element type its definition in the table file has.
void output_table_declarations() {
    static const char prefix[] = "extern const short ";
    const size_t prefix_len = sizeof prefix - 1;
    for (int i = 0; tables[i] != nullptr; ++i) {
        const char *text = tables[i];
        if (strncmp(text, prefix, prefix_len) != 0) {
            write_section_line(text);
            continue;
        }
        std::string name(text + prefix_len, strcspn(text + prefix_len, "["));
        std::string declaration =
            std::string("extern const ") + packed_table_type(name.c_str()) + " " + name + "[];";
        write_section_line(declaration.c_str());
    }
}

void output() {
    free_itemsets();
    free_shifts();
    free_reductions();
    output_prefix();
    output_stored_text();
    output_defines();
    output_rule_data();
    output_yydefred();
    output_actions();
    free_parser();
    output_debug();
    output_stype();
    output_runtime();
    if (rflag) output_table_declarations();
    write_section(header);
    output_trailing_text();
    write_section(body);
    output_semantic_actions();
    write_section(trailer);
    output_destructors();
}
