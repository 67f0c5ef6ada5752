// The grammar reader: the line scanner, the declarations and rules sections,
// the translation of actions into switch cases, and the packing of symbols
// and rules into the numbered arrays that every later phase reads.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "reader.h"
#include "error.h"
#include "output.h"
#include "skeleton.h"
#include "symtab.h"

// ---------------------------------------------------------------- state

char *line;
char *cptr;
int lineno;
char *cache;
int cinc, cache_size;
int ntags;
char unionized;

int nsyms;
int ntokens;
int nvars;
int start_symbol;
int nrules;
int nitems;
char **symbol_name;
short *symbol_value;
short *symbol_prec;
char *symbol_assoc;
short *ritem;
short *rlhs;
short *rrhs;
short *rprec;
char *rassoc;
int *rule_line;
char *name_pool;
int name_pool_size;

enum {
    KW_TOKEN = 0,
    KW_LEFT = 1,
    KW_RIGHT = 2,
    KW_NONASSOC = 3,
    KW_SECTION_END = 4,
    KW_TEXT_BEGIN = 5,
    KW_TYPE = 6,
    KW_START = 7,
    KW_UNION = 8,
    KW_IDENT = 9,
    KW_LOCATIONS = 10,
    KW_DESTRUCTOR = 11,
    KW_PARSE_PARAM = 12,
    KW_LEX_PARAM = 13,
    KW_PARAM = 14,
};

// Rule, item and precedence numbers are stored in 16-bit fields.
enum { MAXSHORT = 32767 };

static int linesize;
static char saw_eof;

static char **tag_table;
static int tagmax;
// Finds a tag's entry without scanning the table, so that many distinct tags
// cost no more than few.
static std::unordered_map<std::string, char *> *tag_index;

static bucket *goal;
static int prec;

char locations_used;
std::vector<parse_param> parse_params;
std::vector<int> lex_params;
std::vector<destructor_group> destructor_groups;

// A place in the grammar kept for a diagnostic given after the scanner has
// moved on: the number and a copy of its line, and a column in that copy.
struct kept_pos {
    int lineno = 0;
    char *copy = nullptr;
    long column = 0;
    const char *cptr() const { return copy + column; }
};

// A $$, $<tag>$ or @$ in destructor code, at an offset of the code's text
// where its translation goes.
struct code_ref {
    size_t at;
    char kind;  // 'v' the value, 'l' the location
    std::string tag;
};

struct destructor_decl {
    int lineno;
    std::string text;
    std::vector<code_ref> refs;
    kept_pos first_at;  // the first @$, for the check against %locations
};

// One entry of a %destructor's symbol list.
enum { TARGET_SYMBOL, TARGET_TAG, TARGET_TAGGED, TARGET_UNTAGGED };
struct destructor_target {
    int kind;
    std::string name;  // symbol name or tag
    int decl;
    kept_pos where;
};

// The lists below hold copies of lines for diagnostics that may end the run;
// they are never destroyed, so that the copies stay reachable up to the exit.
static std::vector<destructor_decl> &destructor_decls = *new std::vector<destructor_decl>;
static std::vector<destructor_target> &destructor_targets = *new std::vector<destructor_target>;
// The %lex-param names waiting to be matched with parse parameters.
struct lex_name {
    std::string name;
    kept_pos where;
};
static std::vector<lex_name> &lex_names = *new std::vector<lex_name>;

// The unpacked rules.  pitem holds the right sides of the closed rules, each
// ended by a null entry; the right side of the rule being read waits in rhs
// until the rule is closed, so that an embedded action's empty rule can be
// closed before it without moving the symbols read so far.  nitems counts
// both parts.
static bucket **pitem;
static int maxitems;
static int npitem;
static bucket **rhs;
static int maxrhs;
static int nrhs;
static bucket **plhs;
static int maxrules;
static char last_was_action;
// The line where the last action began, for the empty rule it may become.
static int action_lineno;
static int gensym;

// ---------------------------------------------------------------- character classes

static inline int uc(char c) { return static_cast<unsigned char>(c); }
static inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
static inline bool is_octal(int c) { return c >= '0' && c <= '7'; }
static inline bool is_ident(int c) { return is_letter(c) || is_digit(c) || c == '_' || c == '.' || c == '$'; }
static inline bool begins_name(int c) { return is_letter(c) || c == '_' || c == '.' || c == '$'; }
static inline bool is_printable(int c) { return c >= 32 && c <= 126; }
static inline int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// note [growth]: buffers grow by their fixed step while small and by their
// own size once larger, so that a very long line, literal or rule costs
// linear time to collect however the heap handles resizing.
static int grown(int size, int step) { return size + (size > step ? size : step); }

static void *reallocate(void *p, size_t n) {
    void *q = realloc(p, n);
    if (q == nullptr) no_space();
    return q;
}

// ---------------------------------------------------------------- saved positions

// note [saved positions]: a diagnostic about a construct that may run over
// several lines echoes the line where the construct began.  Copying that line
// for every construct would make a long line with many literals or comments
// cost its length once per construct, so a position only records its line
// number and column, and the line is copied when get_line is about to replace
// it while the construct is still open.  Positions nest (an action holds a
// string or a comment), and are opened and closed in stack order.
struct saved_pos {
    int lineno;
    long column;
    char *copy;
};

enum { MAXMARKS = 8 };
static saved_pos *marks[MAXMARKS];
static int nmarks;

static void open_pos(saved_pos &p, const char *at) {
    TARN_ASSERT(nmarks < MAXMARKS);
    p.lineno = lineno;
    p.column = at - line;
    p.copy = nullptr;
    marks[nmarks++] = &p;
}

static void close_pos(saved_pos &p) {
    TARN_ASSERT(nmarks > 0 && marks[nmarks - 1] == &p);
    --nmarks;
    free(p.copy);
    p.copy = nullptr;
}

static const char *pos_line(const saved_pos &p) { return p.copy != nullptr ? p.copy : line; }
static const char *pos_cptr(const saved_pos &p) { return pos_line(p) + p.column; }

// ---------------------------------------------------------------- scanner

static char *dup_line() {
    if (line == nullptr) return nullptr;
    const char *end = static_cast<const char *>(memchr(line, '\n', linesize));
    TARN_ASSERT(end != nullptr);
    size_t len = end - line + 1;
    char *s = static_cast<char *>(allocate(len));
    memcpy(s, line, len);
    return s;
}

static kept_pos keep_pos(const char *at) {
    kept_pos k;
    k.lineno = lineno;
    k.copy = dup_line();
    k.column = at - line;
    return k;
}

static void get_line() {
    for (int i = 0; i < nmarks; ++i)
        if (marks[i]->copy == nullptr) marks[i]->copy = dup_line();

    int c = saw_eof ? EOF : getc(input_file);
    if (c == EOF) {
        free(line);
        line = cptr = nullptr;
        saw_eof = 1;
        return;
    }
    if (line == nullptr || linesize != 101) {
        free(line);
        linesize = 101;
        line = static_cast<char *>(allocate(linesize));
    }
    ++lineno;
    int i = 0;
    for (;;) {
        if (i >= linesize) {
            linesize = grown(linesize, 100);
            line = static_cast<char *>(reallocate(line, linesize));
        }
        line[i++] = static_cast<char>(c);
        if (c == '\n') break;
        c = getc(input_file);
        if (c == EOF) {
            // The last line lacks its newline: it gets one, and the next
            // call ends the input.
            c = '\n';
            saw_eof = 1;
        }
    }
    cptr = line;
}

static void skip_comment() {
    saved_pos c;
    open_pos(c, cptr);
    cptr += 2;
    for (;;) {
        if (*cptr == '*' && cptr[1] == '/') {
            cptr += 2;
            close_pos(c);
            return;
        }
        if (*cptr == '\n') {
            get_line();
            if (line == nullptr) unterminated_comment(c.lineno, pos_line(c), pos_cptr(c));
            continue;
        }
        ++cptr;
    }
}

static int nextc() {
    if (line == nullptr) {
        get_line();
        if (line == nullptr) return -1;
    }
    for (;;) {
        int c = uc(*cptr);
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) return -1;
            continue;
        case ' ':
        case '\t':
        case '\v':
        case '\f':
        case '\r':
        case ',':
        case ';':
            ++cptr;
            continue;
        case '\\':
            return '%';
        case '/':
            if (cptr[1] == '*') {
                skip_comment();
                continue;
            }
            if (cptr[1] == '/') {
                get_line();
                if (line == nullptr) return -1;
                continue;
            }
            return c;
        default:
            return c;
        }
    }
}

static void cachec(int c) {
    if (cinc >= cache_size) {
        cache_size = grown(cache_size, 256);
        cache = static_cast<char *>(reallocate(cache, cache_size));
    }
    cache[cinc++] = static_cast<char>(c);
}

static int keyword() {
    char *t_cptr = cptr;
    int c = uc(*++cptr);
    if (is_letter(c)) {
        cinc = 0;
        for (;;) {
            if (is_letter(c))
                cachec(to_lower(c));
            else if (is_ident(c))
                cachec(c);
            else
                break;
            c = uc(*++cptr);
        }
        cachec('\0');
        // "parse-param" and "lex-param" are the only words with a hyphen,
        // which is no identifier character: it is taken only there.
        if ((strcmp(cache, "parse") == 0 || strcmp(cache, "lex") == 0) && cptr[0] == '-') {
            const char *p = cptr + 1;
            static const char param[] = "param";
            size_t k = 0;
            while (k < 5 && to_lower(uc(p[k])) == param[k]) ++k;
            if (k == 5 && !is_ident(uc(p[5]))) {
                cptr += 6;
                return cache[0] == 'p' ? KW_PARSE_PARAM : KW_LEX_PARAM;
            }
        }
        static const struct {
            const char *word;
            int code;
        } words[] = {
            {"token", KW_TOKEN}, {"term", KW_TOKEN},   {"left", KW_LEFT},
            {"right", KW_RIGHT}, {"nonassoc", KW_NONASSOC}, {"binary", KW_NONASSOC},
            {"type", KW_TYPE},   {"start", KW_START},  {"union", KW_UNION},
            {"ident", KW_IDENT}, {"locations", KW_LOCATIONS}, {"destructor", KW_DESTRUCTOR},
            {"param", KW_PARAM},
        };
        for (const auto &w : words)
            if (strcmp(cache, w.word) == 0) return w.code;
    } else {
        ++cptr;
        switch (c) {
        case '%':
        case '\\': return KW_SECTION_END;
        case '{': return KW_TEXT_BEGIN;
        case '<': return KW_LEFT;
        case '>': return KW_RIGHT;
        case '0': return KW_TOKEN;
        case '2': return KW_NONASSOC;
        default: break;
        }
    }
    syntax_error(lineno, line, t_cptr);
}

static int hexval(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a literal and leaves its symbol name in cache; returns the value's
// length, with its only character in *single when that length is 1.
static size_t scan_literal(int *single) {
    saved_pos s;
    open_pos(s, cptr);
    int quote = uc(*cptr++);
    std::string value;
    for (;;) {
        int c = uc(*cptr++);
        if (c == quote) break;
        if (c == '\n') unterminated_string(s.lineno, pos_line(s), pos_cptr(s));
        if (c == '\\') {
            char *c_cptr = cptr - 1;
            c = uc(*cptr++);
            switch (c) {
            case '\n':
                get_line();
                if (line == nullptr) unterminated_string(s.lineno, pos_line(s), pos_cptr(s));
                continue;
            case '0': case '1': case '2': case '3':
            case '4': case '5': case '6': case '7': {
                int n = c - '0';
                for (int k = 0; k < 2 && is_octal(uc(*cptr)); ++k) n = n * 8 + (uc(*cptr++) - '0');
                if (n > 255) illegal_character(c_cptr);
                c = n;
                break;
            }
            case 'x': {
                int n = hexval(uc(*cptr));
                if (n < 0) illegal_character(c_cptr);
                ++cptr;
                for (int d; (d = hexval(uc(*cptr))) >= 0; ++cptr) {
                    n = n * 16 + d;
                    if (n > 255) illegal_character(c_cptr);
                }
                c = n;
                break;
            }
            case 'a': c = 7; break;
            case 'b': c = 8; break;
            case 'f': c = 12; break;
            case 'n': c = 10; break;
            case 'r': c = 13; break;
            case 't': c = 9; break;
            case 'v': c = 11; break;
            default: break;
            }
        }
        value.push_back(static_cast<char>(c));
    }
    close_pos(s);

    // The name depends only on the value: one character is quoted with ',
    // anything else with ".
    int q = value.size() == 1 ? '\'' : '"';
    cinc = 0;
    cachec(q);
    for (char ch : value) {
        int c = uc(ch);
        if (c == '\\' || c == q) {
            cachec('\\');
            cachec(c);
        } else if (is_printable(c)) {
            cachec(c);
        } else {
            cachec('\\');
            switch (c) {
            case 7: cachec('a'); break;
            case 8: cachec('b'); break;
            case 12: cachec('f'); break;
            case 10: cachec('n'); break;
            case 13: cachec('r'); break;
            case 9: cachec('t'); break;
            case 11: cachec('v'); break;
            default:
                cachec('0' + ((c >> 6) & 7));
                cachec('0' + ((c >> 3) & 7));
                cachec('0' + (c & 7));
                break;
            }
        }
    }
    cachec(q);
    cachec('\0');
    *single = value.size() == 1 ? uc(value[0]) : -1;
    return value.size();
}

static bucket *get_literal() {
    int single;
    size_t n = scan_literal(&single);
    bucket *bp = lookup(cache);
    bp->class_ = CLASS_TOKEN;
    if (n == 1 && bp->value == -1) bp->value = static_cast<short>(single);
    return bp;
}

static int is_reserved(const char *name) {
    if (strcmp(name, ".") == 0 || strcmp(name, "$accept") == 0 || strcmp(name, "$end") == 0)
        return 1;
    if (name[0] == '$' && name[1] == '$' && is_digit(uc(name[2]))) {
        const char *s = name + 3;
        while (is_digit(uc(*s))) ++s;
        if (*s == '\0') return 1;
    }
    return 0;
}

// Reads a name into cache.
static void scan_name() {
    cinc = 0;
    for (int c = uc(*cptr); is_ident(c); c = uc(*++cptr)) cachec(c);
    cachec('\0');
    if (is_reserved(cache)) used_reserved(cache);
}

static bucket *get_name() {
    scan_name();
    return lookup(cache);
}

// Digits wrap modulo 2^32 like the 32-bit value they fill; *big tells
// whether the true value exceeded `limit`.
static int read_number(long limit, bool *big) {
    unsigned n = 0;
    *big = false;
    for (int c = uc(*cptr); is_digit(c); c = uc(*++cptr)) {
        n = n * 10 + static_cast<unsigned>(c - '0');
        if (n > static_cast<unsigned long>(limit)) *big = true;
    }
    return static_cast<int>(n);
}

static int get_number() {
    bool big;
    return read_number(MAXSHORT, &big);
}

static char *get_tag() {
    saved_pos t;
    open_pos(t, cptr);
    ++cptr;
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (!is_letter(c) && c != '_' && c != '$') illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
    cinc = 0;
    do {
        cachec(c);
        c = uc(*++cptr);
    } while (is_ident(c));
    cachec('\0');
    c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != '>') illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
    ++cptr;
    close_pos(t);

    std::string text(cache);
    auto found = tag_index->find(text);
    if (found != tag_index->end()) return found->second;
    if (ntags >= tagmax) {
        tagmax = grown(tagmax, 16);
        tag_table = static_cast<char **>(reallocate(tag_table, tagmax * sizeof(char *)));
    }
    char *s = static_cast<char *>(allocate(text.size() + 1));
    memcpy(s, text.c_str(), text.size() + 1);
    tag_table[ntags++] = s;
    tag_index->emplace(std::move(text), s);
    return s;
}

// ---------------------------------------------------------------- copied text

// Where copied text goes: a work file, a string (code that is kept until the
// grammar has been read), or nowhere (the union text without a union file).
struct text_sink {
    FILE *file;
    std::string *text;
    text_sink(FILE *f) : file(f), text(nullptr) {}
    text_sink(std::string *t) : file(nullptr), text(t) {}
};

static inline void out(const text_sink &f, int c) {
    if (f.file != nullptr)
        putc(c, f.file);
    else if (f.text != nullptr)
        f.text->push_back(static_cast<char>(c));
}
static inline void outs(const text_sink &f, const char *s) {
    for (; *s != '\0'; ++s) out(f, uc(*s));
}

// Entered just after the opening quote, which the caller has written; leaves
// cptr after the closing quote.
static void copy_string(const text_sink &f) {
    saved_pos s;
    open_pos(s, cptr - 1);
    int quote = uc(cptr[-1]);
    for (;;) {
        int c = uc(*cptr++);
        out(f, c);
        if (c == quote) break;
        if (c == '\n') unterminated_string(s.lineno, pos_line(s), pos_cptr(s));
        if (c == '\\') {
            c = uc(*cptr++);
            out(f, c);
            if (c == '\n') {
                get_line();
                if (line == nullptr) unterminated_string(s.lineno, pos_line(s), pos_cptr(s));
            }
        }
    }
    close_pos(s);
}

// A "//" comment, entered at its second '/' (the first is written), becomes
// a block comment; a "*/" inside it is broken up so that it cannot end the
// new comment early.  Leaves cptr at the newline, whose next line the caller
// reads.
static void copy_line_comment(const text_sink &f) {
    out(f, '*');
    for (++cptr; *cptr != '\n'; ++cptr) {
        if (*cptr == '*' && cptr[1] == '/')
            outs(f, "* ");
        else
            out(f, uc(*cptr));
    }
    outs(f, "*/\n");
}

// Entered at the '*' of "/*" (the '/' is written); leaves cptr after "*/".
static void copy_block_comment(const text_sink &f) {
    saved_pos c;
    open_pos(c, cptr - 1);
    out(f, '*');
    ++cptr;
    for (;;) {
        if (*cptr == '*' && cptr[1] == '/') {
            outs(f, "*/");
            cptr += 2;
            close_pos(c);
            return;
        }
        out(f, uc(*cptr));
        if (*cptr == '\n') {
            get_line();
            if (line == nullptr) unterminated_comment(c.lineno, pos_line(c), pos_cptr(c));
            continue;
        }
        ++cptr;
    }
}

// ---------------------------------------------------------------- declarations

static void declare_tokens(int assoc) {
    if (assoc != ASSOC_NONE) {
        if (prec >= MAXSHORT) fatal("too many precedence levels");
        ++prec;
    }
    int c = nextc();
    if (c == -1) unexpected_EOF();
    char *tag = nullptr;
    if (c == '<') {
        tag = get_tag();
        c = nextc();
        if (c == -1) unexpected_EOF();
    }
    for (;;) {
        bucket *bp;
        if (begins_name(c))
            bp = get_name();
        else if (c == '\'' || c == '"')
            bp = get_literal();
        else
            return;
        if (bp == goal) tokenized_start(bp->name);
        bp->class_ = CLASS_TOKEN;
        if (tag != nullptr) {
            if (bp->tag != nullptr && bp->tag != tag) retyped_warning(bp->name);
            bp->tag = tag;
        }
        if (assoc != ASSOC_NONE) {
            if (bp->prec != 0 && bp->prec != prec) reprec_warning(bp->name);
            bp->assoc = static_cast<char>(assoc);
            bp->prec = static_cast<short>(prec);
        }
        c = nextc();
        if (c == -1) unexpected_EOF();
        if (is_digit(c)) {
            bool big;
            int value = read_number(MAXSHORT, &big);
            if (big) value_out_of_range(bp->name);
            if (bp->value != -1 && bp->value != value) revalued_warning(bp->name);
            bp->value = static_cast<short>(value);
            c = nextc();
            if (c == -1) unexpected_EOF();
        }
    }
}

static void declare_types() {
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != '<') syntax_error(lineno, line, cptr);
    char *tag = get_tag();
    for (;;) {
        c = nextc();
        bucket *bp;
        if (begins_name(c))
            bp = get_name();
        else if (c == '\'' || c == '"')
            bp = get_literal();
        else
            return;
        if (bp->tag != nullptr && bp->tag != tag) retyped_warning(bp->name);
        bp->tag = tag;
    }
}

static void declare_start() {
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (!begins_name(c)) syntax_error(lineno, line, cptr);
    bucket *bp = get_name();
    if (bp->class_ == CLASS_TOKEN) terminal_start(bp->name);
    if (goal != nullptr && goal != bp) restarted_warning();
    goal = bp;
}

static void copy_ident() {
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != '"') syntax_error(lineno, line, cptr);
    if (!rflag) ++outline;
    fputs("#ident \"", output_file);
    for (;;) {
        c = uc(*++cptr);
        if (c == '\n') {
            fputs("\"\n", output_file);
            return;
        }
        putc(c, output_file);
        if (c == '"') {
            putc('\n', output_file);
            ++cptr;
            return;
        }
    }
}

// Entered just after "%{".
static void copy_text() {
    saved_pos t;
    open_pos(t, cptr - 2);
    bool need_newline = false;
    if (*cptr == '\n') {
        get_line();
        if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
    }
    if (!lflag) fprintf(text_file, line_format, lineno, input_file_name);
    for (;;) {
        int c = uc(*cptr++);
        switch (c) {
        case '\n':
            putc('\n', text_file);
            need_newline = false;
            get_line();
            if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
            continue;
        case '\'':
        case '"':
            putc(c, text_file);
            copy_string(text_file);
            need_newline = true;
            continue;
        case '/':
            putc(c, text_file);
            need_newline = true;
            if (*cptr == '/') {
                copy_line_comment(text_file);
                // The comment ended with its newline already written.
                need_newline = false;
                get_line();
                if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
                continue;
            }
            if (*cptr == '*') copy_block_comment(text_file);
            continue;
        case '%':
        case '\\':
            if (*cptr == '}') {
                if (need_newline) putc('\n', text_file);
                ++cptr;
                close_pos(t);
                return;
            }
            break;
        default:
            break;
        }
        putc(c, text_file);
        need_newline = true;
    }
}

// Entered just after the keyword "%union".
static void copy_union() {
    if (unionized) over_unionized(cptr - 6);
    saved_pos u;
    open_pos(u, cptr - 6);
    unionized = 1;
    if (!lflag) fprintf(text_file, line_format, lineno, input_file_name);
    FILE *f = dflag ? union_file : nullptr;
    outs(f, "typedef union");
    int depth = 0;
    for (;;) {
        int c = uc(*cptr++);
        out(f, c);
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_union(u.lineno, pos_line(u), pos_cptr(u));
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth == 0) {
                close_pos(u);
                return;
            }
            break;
        case '\'':
        case '"':
            copy_string(f);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(f);
                get_line();
                if (line == nullptr) unterminated_union(u.lineno, pos_line(u), pos_cptr(u));
            } else if (*cptr == '*') {
                copy_block_comment(f);
            }
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- parser runtime

// Reads code between braces, entered at the '{', into text, braces
// included.  Strings, character constants and comments are copied whole, a
// "//" comment becomes a block comment, as in actions.  With d the code is
// destructor code: $$, $<tag>$ and @$ are taken out of the text and recorded
// where they stood, and any other $- or @-name is an error.
static void read_braced(std::string &text, destructor_decl *d) {
    saved_pos a;
    open_pos(a, cptr);
    text_sink sink(&text);
    int depth = 0;
    for (;;) {
        int c = uc(*cptr);
        if (d != nullptr && (c == '$' || c == '@')) {
            int n = uc(cptr[1]);
            if (c == '$' && n == '<') {
                saved_pos p;
                open_pos(p, cptr);
                ++cptr;
                char *tag = get_tag();
                if (*cptr != '$') dollar_error(p.lineno, pos_line(p), pos_cptr(p));
                ++cptr;
                close_pos(p);
                d->refs.push_back({text.size(), 'v', tag});
                continue;
            }
            if (n == '$') {
                if (c == '@' && d->first_at.copy == nullptr) d->first_at = keep_pos(cptr);
                d->refs.push_back({text.size(), c == '$' ? 'v' : 'l', std::string()});
                cptr += 2;
                continue;
            }
            if (is_digit(n) || n == '-') {
                if (c == '$') dollar_error(lineno, line, cptr);
                at_error(lineno, line, cptr);
            }
        }
        if (is_letter(c) || c == '_' || c == '$') {
            do {
                out(sink, c);
                c = uc(*++cptr);
            } while (is_letter(c) || is_digit(c) || c == '_' || c == '$');
            continue;
        }
        out(sink, c);
        ++cptr;
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth > 0) break;
            close_pos(a);
            return;
        case '\'':
        case '"':
            copy_string(sink);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(sink);
                get_line();
                if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            } else if (*cptr == '*') {
                copy_block_comment(sink);
            }
            break;
        default:
            break;
        }
    }
}

// %destructor { code } followed by symbols, <tag>, <*> and <>.  The names
// are looked up once the rules have been read, since a symbol may first
// appear there.
static void declare_destructor() {
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != '{') syntax_error(lineno, line, cptr);
    destructor_decl d;
    d.lineno = lineno;
    read_braced(d.text, &d);
    const int decl = static_cast<int>(destructor_decls.size());
    destructor_decls.push_back(std::move(d));
    for (;;) {
        c = nextc();
        destructor_target t;
        t.decl = decl;
        if (c == '<') {
            const char *p = cptr + 1;
            bool star = *p == '*';
            if (star) ++p;
            if (*p == '>') {
                t.kind = star ? TARGET_TAGGED : TARGET_UNTAGGED;
                t.where = keep_pos(cptr);
                cptr = const_cast<char *>(p) + 1;
            } else {
                t.kind = TARGET_TAG;
                t.where = keep_pos(cptr);
                t.name = get_tag();
            }
        } else if (begins_name(c)) {
            t.kind = TARGET_SYMBOL;
            t.where = keep_pos(cptr);
            scan_name();
            t.name = cache;
        } else if (c == '\'' || c == '"') {
            t.kind = TARGET_SYMBOL;
            t.where = keep_pos(cptr);
            int single;
            scan_literal(&single);
            t.name = cache;
        } else {
            return;
        }
        destructor_targets.push_back(std::move(t));
    }
}

static bool is_c_letter(int c) { return is_letter(c) || c == '_'; }

// The end of a declaration's declarator name: array bounds and a parameter
// list that follows a parenthesised declarator are passed over, so that
// "int (*report)(int)" and "char (&buffer)[8]" are named by report and
// buffer.
static size_t declarator_end(const std::string &decl) {
    size_t end = decl.size();
    for (;;) {
        while (end > 0 && decl[end - 1] == ' ') --end;
        if (end == 0) return end;
        const char close = decl[end - 1];
        if (close != ']' && close != ')') return end;
        const char open = close == ']' ? '[' : '(';
        size_t i = end;
        int depth = 0;
        while (i > 0) {
            --i;
            if (decl[i] == close)
                ++depth;
            else if (decl[i] == open && --depth == 0)
                break;
        }
        if (depth != 0) return end;
        if (close == ')') {
            size_t before = i;
            while (before > 0 && decl[before - 1] == ' ') --before;
            if (before == 0 || decl[before - 1] != ')') return end;
        }
        end = i;
    }
}

// %parse-param, %lex-param and %param { declaration }.  The declaration is
// kept on one line; its name is its declarator's last identifier.
static void declare_param(bool parse, bool lex) {
    int c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != '{') syntax_error(lineno, line, cptr);
    kept_pos where = keep_pos(cptr);
    std::string text;
    read_braced(text, nullptr);
    std::string decl = text.substr(1, text.size() - 2);
    for (char &ch : decl)
        if (ch == '\n' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f') ch = ' ';
    size_t first = decl.find_first_not_of(' ');
    size_t last = decl.find_last_not_of(' ');
    decl = first == std::string::npos ? std::string() : decl.substr(first, last - first + 1);

    size_t name_at = 0, name_len = 0;
    const size_t name_end = declarator_end(decl);
    for (size_t i = 0; i < name_end;) {
        int ch = uc(decl[i]);
        if (!is_c_letter(ch) && !is_digit(ch)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < name_end && (is_c_letter(uc(decl[j])) || is_digit(uc(decl[j])))) ++j;
        if (is_c_letter(ch)) {
            name_at = i;
            name_len = j - i;
        }
        i = j;
    }
    if (name_len == 0) syntax_error(where.lineno, where.copy, where.cptr());
    std::string name = decl.substr(name_at, name_len);
    if (parse) parse_params.push_back({decl, name_at, name_len});
    if (lex) {
        lex_names.push_back({name, where});
        return;
    }
    free(where.copy);
}

// At the end of the declarations every %lex-param must name a parse
// parameter, and an @$ in destructor code needs %locations, wherever these
// were declared in the section.
static void check_runtime_declarations() {
    for (lex_name &l : lex_names) {
        int found = -1;
        for (size_t i = 0; i < parse_params.size() && found < 0; ++i)
            if (parse_params[i].name() == l.name) found = static_cast<int>(i);
        if (found < 0) unknown_lex_param(l.where.lineno, l.where.copy, l.where.cptr(), l.name.c_str());
        lex_params.push_back(found);
        free(l.where.copy);
    }
    lex_names.clear();
    for (destructor_decl &d : destructor_decls) {
        if (d.first_at.copy == nullptr) continue;
        if (!locations_used) at_without_locations(d.first_at.lineno, d.first_at.copy, d.first_at.cptr());
        free(d.first_at.copy);
        d.first_at.copy = nullptr;
    }
}

// note [destructors]: every symbol gets at most one destructor: the one
// that names it, else the one for its tag, else <*> when it has a tag or <>
// when it has none.  The error token has no value of its own (it holds a
// copy of the offending token's), and the nonterminal of an embedded action
// often holds no value at all, so neither gets one.  Names are resolved when
// the rules have been read, the packed numbers once the symbols are packed.
struct destructor_use {
    bucket *symbol;
    int decl;
    std::string tag;
};
static std::vector<destructor_use> destructor_uses;

static bool is_generated(const bucket *bp) { return is_reserved(bp->name) != 0; }

static void resolve_destructors() {
    std::unordered_map<const bucket *, int> by_symbol;
    std::unordered_map<std::string, int> by_tag;
    int tagged = -1, untagged = -1;
    for (destructor_target &t : destructor_targets) {
        const kept_pos &w = t.where;
        switch (t.kind) {
        case TARGET_SYMBOL: {
            bucket *bp = find_symbol(t.name.c_str());
            if (bp == nullptr) undefined_destructor_symbol(w.lineno, w.copy, w.cptr(), t.name.c_str());
            if (strcmp(bp->name, "error") == 0) error_destructor(w.lineno, w.copy, w.cptr());
            if (!by_symbol.emplace(bp, t.decl).second)
                destructor_redeclared(w.lineno, w.copy, w.cptr(), bp->name);
            break;
        }
        case TARGET_TAG: {
            bool used = false;
            for (bucket *bp = first_symbol; bp != nullptr && !used; bp = bp->next)
                used = bp->tag != nullptr && !is_generated(bp) && t.name == bp->tag;
            if (!used) unused_destructor_tag(w.lineno, w.copy, w.cptr(), t.name.c_str());
            if (!by_tag.emplace(t.name, t.decl).second)
                destructor_redeclared(w.lineno, w.copy, w.cptr(), ("<" + t.name + ">").c_str());
            break;
        }
        case TARGET_TAGGED:
            if (tagged >= 0) destructor_redeclared(w.lineno, w.copy, w.cptr(), "<*>");
            tagged = t.decl;
            break;
        default:
            if (untagged >= 0) destructor_redeclared(w.lineno, w.copy, w.cptr(), "<>");
            untagged = t.decl;
            break;
        }
        free(t.where.copy);
        t.where.copy = nullptr;
    }
    destructor_targets.clear();
    if (by_symbol.empty() && by_tag.empty() && tagged < 0 && untagged < 0) return;

    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) {
        if (is_generated(bp) || strcmp(bp->name, "error") == 0) continue;
        int decl;
        auto named = by_symbol.find(bp);
        if (named != by_symbol.end()) {
            decl = named->second;
        } else if (bp->tag != nullptr) {
            auto by = by_tag.find(bp->tag);
            decl = by != by_tag.end() ? by->second : tagged;
        } else {
            decl = untagged;
        }
        if (decl >= 0) destructor_uses.push_back({bp, decl, bp->tag != nullptr ? bp->tag : ""});
    }
}

// The code of a destructor for a value of type `tag` (empty: untagged).
static std::string destructor_code(const destructor_decl &d, const std::string &tag) {
    std::string code;
    size_t done_to = 0;
    for (const code_ref &r : d.refs) {
        code.append(d.text, done_to, r.at - done_to);
        done_to = r.at;
        if (r.kind == 'l') {
            code += "(*yylocp)";
            continue;
        }
        const std::string &t = r.tag.empty() ? tag : r.tag;
        code += t.empty() ? std::string("(*yyvaluep)") : "(*yyvaluep)." + t;
    }
    code.append(d.text, done_to, std::string::npos);
    return code;
}

// Groups the symbols by destructor and value type, in the order of their
// first symbol.
static void pack_destructors() {
    std::vector<std::pair<int, std::string>> keys;
    for (const destructor_use &u : destructor_uses) {
        size_t g = 0;
        while (g < keys.size() && (keys[g].first != u.decl || keys[g].second != u.tag)) ++g;
        if (g == keys.size()) {
            keys.emplace_back(u.decl, u.tag);
            const destructor_decl &d = destructor_decls[u.decl];
            destructor_groups.push_back({d.lineno, destructor_code(d, u.tag), {}});
        }
        destructor_groups[g].symbols.push_back(u.symbol->index);
    }
    destructor_uses.clear();
    destructor_decls.clear();
}

static void read_declarations() {
    if (cache == nullptr) {
        cache_size = 256;
        cache = static_cast<char *>(allocate(cache_size));
    }
    for (;;) {
        int c = nextc();
        if (c == -1) unexpected_EOF();
        if (c != '%') syntax_error(lineno, line, cptr);
        switch (keyword()) {
        case KW_SECTION_END:
            check_runtime_declarations();
            return;
        case KW_TEXT_BEGIN: copy_text(); break;
        case KW_TOKEN: declare_tokens(ASSOC_NONE); break;
        case KW_LEFT: declare_tokens(ASSOC_LEFT); break;
        case KW_RIGHT: declare_tokens(ASSOC_RIGHT); break;
        case KW_NONASSOC: declare_tokens(ASSOC_NONASSOC); break;
        case KW_TYPE: declare_types(); break;
        case KW_START: declare_start(); break;
        case KW_UNION: copy_union(); break;
        case KW_IDENT: copy_ident(); break;
        case KW_LOCATIONS: locations_used = 1; break;
        case KW_DESTRUCTOR: declare_destructor(); break;
        case KW_PARSE_PARAM: declare_param(true, false); break;
        case KW_LEX_PARAM: declare_param(false, true); break;
        case KW_PARAM: declare_param(true, true); break;
        default: TARN_ASSERT(!"unknown keyword code");
        }
    }
}

// ---------------------------------------------------------------- rules

static void initialize_grammar() {
    maxitems = 300;
    pitem = static_cast<bucket **>(allocate(maxitems * sizeof(bucket *)));
    npitem = 4;
    nitems = 4;
    maxrhs = 0;
    nrhs = 0;
    rhs = nullptr;
    maxrules = 100;
    plhs = static_cast<bucket **>(allocate(maxrules * sizeof(bucket *)));
    rprec = static_cast<short *>(allocate(maxrules * sizeof(short)));
    rassoc = static_cast<char *>(allocate(maxrules * sizeof(char)));
    rule_line = static_cast<int *>(allocate(maxrules * sizeof(int)));
    nrules = 3;
}

static void expand_items() {
    maxitems = grown(maxitems, 300);
    pitem = static_cast<bucket **>(reallocate(pitem, maxitems * sizeof(bucket *)));
}

static void expand_rules() {
    maxrules = grown(maxrules, 100);
    plhs = static_cast<bucket **>(reallocate(plhs, maxrules * sizeof(bucket *)));
    rprec = static_cast<short *>(reallocate(rprec, maxrules * sizeof(short)));
    rassoc = static_cast<char *>(reallocate(rassoc, maxrules * sizeof(char)));
    rule_line = static_cast<int *>(reallocate(rule_line, maxrules * sizeof(int)));
}

// Every closed or pending item must be numbered by a 16-bit item index.
static void add_items(int n) {
    if (nitems + n > MAXSHORT) fatal("too many items");
    nitems += n;
}

static void commit_item(bucket *bp) {
    if (npitem >= maxitems) expand_items();
    pitem[npitem++] = bp;
}

static void push_rhs(bucket *bp) {
    if (nrhs >= maxrhs) {
        maxrhs = grown(maxrhs, 300);
        rhs = static_cast<bucket **>(reallocate(rhs, maxrhs * sizeof(bucket *)));
    }
    rhs[nrhs++] = bp;
}

// s_lineno is the line of the left side, or of the '|' that begins a later
// alternative.
static void start_rule(bucket *bp, int s_lineno) {
    if (bp->class_ == CLASS_TOKEN) terminal_lhs(s_lineno);
    bp->class_ = CLASS_NONTERMINAL;
    if (nrules >= MAXSHORT) fatal("too many rules");
    if (nrules >= maxrules) expand_rules();
    plhs[nrules] = bp;
    rule_line[nrules] = s_lineno;
    rprec[nrules] = -1;
    rassoc[nrules] = ASSOC_NONE;
}

static void end_rule() {
    bucket *lhs = plhs[nrules];
    if (!last_was_action && lhs->tag != nullptr) {
        if (nrhs == 0 || rhs[0]->tag != lhs->tag) default_action_warning();
    }
    last_was_action = 0;
    add_items(1);
    for (int i = 0; i < nrhs; ++i) commit_item(rhs[i]);
    commit_item(nullptr);
    nrhs = 0;
    ++nrules;
}

// The action just read is followed by more of its rule: it becomes the
// action of an empty rule for a new nonterminal, numbered just before the
// rule that contains it, and that nonterminal takes its place in the rule.
static void insert_empty_rule() {
    char name[32];
    snprintf(name, sizeof name, "$$%d", ++gensym);
    bucket *bp = make_bucket(name);
    last_symbol->next = bp;
    last_symbol = bp;
    bp->tag = plhs[nrules]->tag;
    bp->class_ = CLASS_NONTERMINAL;

    add_items(2);
    commit_item(nullptr);
    push_rhs(bp);

    if (nrules + 1 >= MAXSHORT) fatal("too many rules");
    ++nrules;
    if (nrules >= maxrules) expand_rules();
    plhs[nrules] = plhs[nrules - 1];
    rprec[nrules] = rprec[nrules - 1];
    rassoc[nrules] = rassoc[nrules - 1];
    rule_line[nrules] = rule_line[nrules - 1];
    plhs[nrules - 1] = bp;
    rprec[nrules - 1] = 0;
    rassoc[nrules - 1] = ASSOC_NONE;
    rule_line[nrules - 1] = action_lineno;
}

static void add_symbol() {
    int s_lineno = lineno;
    bucket *bp = (*cptr == '\'' || *cptr == '"') ? get_literal() : get_name();
    int c = nextc();
    if (c == ':') {
        end_rule();
        start_rule(bp, s_lineno);
        ++cptr;
        return;
    }
    if (last_was_action) insert_empty_rule();
    last_was_action = 0;
    add_items(1);
    push_rhs(bp);
}

// Entered at '%' (or its backslash); returns nonzero at the end of the
// section, with cptr just after the two marker characters.
static int mark_symbol() {
    int c = uc(cptr[1]);
    if (c == '%' || c == '\\') {
        cptr += 2;
        return 1;
    }
    if (c == '=') {
        cptr += 2;
    } else if (to_lower(uc(cptr[1])) == 'p' && to_lower(uc(cptr[2])) == 'r' &&
               to_lower(uc(cptr[3])) == 'e' && to_lower(uc(cptr[4])) == 'c' &&
               !is_ident(uc(cptr[5]))) {
        cptr += 5;
    } else {
        syntax_error(lineno, line, cptr);
    }
    c = nextc();
    bucket *bp;
    if (begins_name(c))
        bp = get_name();
    else if (c == '\'' || c == '"')
        bp = get_literal();
    else
        syntax_error(lineno, line, cptr);
    if (rprec[nrules] != -1 && rprec[nrules] != bp->prec) prec_redeclared();
    rprec[nrules] = bp->prec;
    rassoc[nrules] = bp->assoc;
    return 0;
}

static void copy_action() {
    saved_pos a;
    open_pos(a, cptr);
    if (last_was_action) insert_empty_rule();
    last_was_action = 1;
    action_lineno = lineno;

    fprintf(action_file, "case %d:\n", nrules - 2);
    if (!lflag) fprintf(action_file, line_format, lineno, input_file_name);
    if (*cptr == '=') ++cptr;

    // Tags are in use from the first tag read anywhere, even one read
    // earlier in this same action.
    const long n = nrhs;
    int depth = 0;
    for (;;) {
        int c = uc(*cptr);
        if (c == '$') {
            int d = uc(cptr[1]);
            if (d == '<') {
                saved_pos p;
                open_pos(p, cptr);
                ++cptr;
                char *tag = get_tag();
                c = uc(*cptr);
                if (c == '$') {
                    fprintf(action_file, "yyval.%s", tag);
                    ++cptr;
                } else if (is_digit(c)) {
                    long i = get_number();
                    if (i > n) dollar_warning(p.lineno, static_cast<int>(i));
                    fprintf(action_file, "yyvsp[%ld].%s", i - n, tag);
                } else if (c == '-' && is_digit(uc(cptr[1]))) {
                    ++cptr;
                    long i = get_number();
                    fprintf(action_file, "yyvsp[%ld].%s", -i - n, tag);
                } else {
                    dollar_error(p.lineno, pos_line(p), pos_cptr(p));
                }
                close_pos(p);
                continue;
            }
            if (d == '$') {
                if (ntags > 0) {
                    const char *tag = plhs[nrules]->tag;
                    if (tag == nullptr) untyped_lhs();
                    fprintf(action_file, "yyval.%s", tag);
                } else {
                    fputs("yyval", action_file);
                }
                cptr += 2;
                continue;
            }
            if (is_digit(d)) {
                ++cptr;
                long i = get_number();
                if (ntags > 0) {
                    if (i < 1 || i > n) unknown_rhs(static_cast<int>(i));
                    bucket *bp = rhs[i - 1];
                    if (bp->tag == nullptr) untyped_rhs(static_cast<int>(i), bp->name);
                    fprintf(action_file, "yyvsp[%ld].%s", i - n, bp->tag);
                } else {
                    if (i > n) dollar_warning(lineno, static_cast<int>(i));
                    fprintf(action_file, "yyvsp[%ld]", i - n);
                }
                continue;
            }
            if (d == '-') {
                cptr += 2;
                long i = get_number();
                if (ntags > 0) unknown_rhs(static_cast<int>(-i));
                fprintf(action_file, "yyvsp[%ld]", -i - n);
                continue;
            }
        }
        if (c == '@') {
            int d = uc(cptr[1]);
            if (d == '$' || is_digit(d) || (d == '-' && is_digit(uc(cptr[2])))) {
                if (!locations_used) at_without_locations(lineno, line, cptr);
                if (d == '$') {
                    fputs("yyloc", action_file);
                    cptr += 2;
                    continue;
                }
                const bool below = d == '-';
                cptr += below ? 2 : 1;
                long i = get_number();
                if (below) {
                    fprintf(action_file, "yylsp[%ld]", -i - n);
                    continue;
                }
                if (i > n) at_warning(lineno, static_cast<int>(i));
                fprintf(action_file, "yylsp[%ld]", i - n);
                continue;
            }
        }
        if (is_letter(c) || c == '_' || c == '$') {
            do {
                putc(c, action_file);
                c = uc(*++cptr);
            } while (is_letter(c) || is_digit(c) || c == '_' || c == '$');
            continue;
        }
        putc(c, action_file);
        ++cptr;
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            break;
        case ';':
            if (depth > 0) break;
            fputs("\nbreak;\n", action_file);
            close_pos(a);
            return;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth > 0) break;
            fputs("\nbreak;\n", action_file);
            close_pos(a);
            return;
        case '\'':
        case '"':
            copy_string(action_file);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(action_file);
                get_line();
                if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            } else if (*cptr == '*') {
                copy_block_comment(action_file);
            }
            break;
        default:
            break;
        }
    }
}

static void advance_to_start() {
    int c;
    for (;;) {
        c = nextc();
        if (c != '%') break;
        char *s_cptr = cptr;
        switch (keyword()) {
        case KW_SECTION_END: no_grammar();
        case KW_TEXT_BEGIN: copy_text(); break;
        case KW_START: declare_start(); break;
        default: syntax_error(lineno, line, s_cptr);
        }
    }
    if (!begins_name(c)) syntax_error(lineno, line, cptr);
    bucket *bp = get_name();
    if (goal == nullptr) {
        if (bp->class_ == CLASS_TOKEN) terminal_start(bp->name);
        goal = bp;
    }
    int s_lineno = lineno;
    c = nextc();
    if (c == -1) unexpected_EOF();
    if (c != ':') syntax_error(lineno, line, cptr);
    start_rule(bp, s_lineno);
    ++cptr;
}

static void read_grammar() {
    initialize_grammar();
    advance_to_start();
    for (;;) {
        int c = nextc();
        if (c == -1) break;
        if (begins_name(c) || c == '\'' || c == '"') {
            add_symbol();
        } else if (c == '{' || c == '=') {
            copy_action();
        } else if (c == '|') {
            end_rule();
            start_rule(plhs[nrules - 1], lineno);
            ++cptr;
        } else if (c == '%') {
            if (mark_symbol()) break;
        } else {
            syntax_error(lineno, line, cptr);
        }
    }
    end_rule();
}

// ---------------------------------------------------------------- packing

static void free_tags() {
    if (tag_table != nullptr) {
        for (int i = 0; i < ntags; ++i) {
            TARN_ASSERT(tag_table[i] != nullptr);
            free(tag_table[i]);
        }
        free(tag_table);
        tag_table = nullptr;
    }
    tagmax = 0;
    delete tag_index;
    tag_index = nullptr;
}

static void pack_names() {
    name_pool_size = 13;
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next)
        name_pool_size += static_cast<int>(strlen(bp->name)) + 1;
    name_pool = static_cast<char *>(allocate(name_pool_size));
    strcpy(name_pool, "$accept");
    strcpy(name_pool + 8, "$end");
    char *t = name_pool + 13;
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) {
        size_t len = strlen(bp->name) + 1;
        memcpy(t, bp->name, len);
        free(bp->name);
        bp->name = t;
        t += len;
    }
}

static void check_symbols() {
    if (goal->class_ == CLASS_UNKNOWN) undefined_goal(goal->name);
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) {
        if (bp->class_ == CLASS_UNKNOWN) {
            undefined_symbol_warning(bp->name);
            bp->class_ = CLASS_TOKEN;
        }
    }
}

static void pack_symbols() {
    nsyms = 2;
    ntokens = 1;
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) {
        ++nsyms;
        if (bp->class_ == CLASS_TOKEN) ++ntokens;
    }
    TARN_ASSERT(nsyms <= MAXSHORT);
    start_symbol = ntokens;
    nvars = nsyms - ntokens;

    symbol_name = static_cast<char **>(allocate(nsyms * sizeof(char *)));
    symbol_value = static_cast<short *>(allocate(nsyms * sizeof(short)));
    symbol_prec = static_cast<short *>(allocate(nsyms * sizeof(short)));
    symbol_assoc = static_cast<char *>(allocate(nsyms * sizeof(char)));
    bucket **v = static_cast<bucket **>(allocate(nsyms * sizeof(bucket *)));

    int i = 1;
    int j = start_symbol + 1;
    for (bucket *bp = first_symbol; bp != nullptr; bp = bp->next) {
        if (bp->class_ == CLASS_TOKEN)
            v[i++] = bp;
        else
            v[j++] = bp;
    }
    TARN_ASSERT(i == ntokens && j == nsyms);

    for (i = 1; i < ntokens; ++i) v[i]->index = static_cast<short>(i);

    goal->index = static_cast<short>(start_symbol + 1);
    int k = start_symbol + 2;
    int value = 1;
    for (i = start_symbol + 1; i < nsyms; ++i) {
        if (v[i] == goal) continue;
        v[i]->index = static_cast<short>(k++);
        v[i]->value = static_cast<short>(value++);
    }
    goal->value = 0;

    // Automatic codes run from 257 and step over every explicit code above
    // 256; explicit codes of 256 or less are not avoided.
    short *taken = static_cast<short *>(allocate(ntokens * sizeof(short)));
    int ntaken = 0;
    for (i = 1; i < ntokens; ++i)
        if (v[i]->value > 256) taken[ntaken++] = v[i]->value;
    std::sort(taken, taken + ntaken);
    if (v[1]->value == -1) v[1]->value = 256;
    int n = 257;
    int t = 0;
    for (i = 2; i < ntokens; ++i) {
        if (v[i]->value != -1) continue;
        while (t < ntaken && taken[t] == n) {
            while (t < ntaken && taken[t] == n) ++t;
            ++n;
        }
        // Codes are 16-bit like every other token value.
        if (n > MAXSHORT) fatal("too many tokens");
        v[i]->value = static_cast<short>(n++);
    }
    free(taken);

    symbol_name[0] = name_pool + 8;
    symbol_value[0] = 0;
    symbol_prec[0] = 0;
    symbol_assoc[0] = ASSOC_NONE;
    for (i = 1; i < ntokens; ++i) {
        symbol_name[i] = v[i]->name;
        symbol_value[i] = v[i]->value;
        symbol_prec[i] = v[i]->prec;
        symbol_assoc[i] = v[i]->assoc;
    }
    symbol_name[start_symbol] = name_pool;
    symbol_value[start_symbol] = -1;
    symbol_prec[start_symbol] = 0;
    symbol_assoc[start_symbol] = ASSOC_NONE;
    for (i = start_symbol + 1; i < nsyms; ++i) {
        int s = v[i]->index;
        symbol_name[s] = v[i]->name;
        symbol_value[s] = v[i]->value;
        symbol_prec[s] = v[i]->prec;
        symbol_assoc[s] = v[i]->assoc;
    }
    free(v);
}

static void pack_grammar() {
    ritem = static_cast<short *>(allocate(nitems * sizeof(short)));
    rlhs = static_cast<short *>(allocate(nrules * sizeof(short)));
    rrhs = static_cast<short *>(allocate((nrules + 1) * sizeof(short)));
    rprec = static_cast<short *>(reallocate(rprec, nrules * sizeof(short)));
    rassoc = static_cast<char *>(reallocate(rassoc, nrules * sizeof(char)));
    rule_line = static_cast<int *>(reallocate(rule_line, nrules * sizeof(int)));

    ritem[0] = -1;
    ritem[1] = goal->index;
    ritem[2] = 0;
    ritem[3] = -2;
    rlhs[0] = 0;
    rlhs[1] = 0;
    rlhs[2] = static_cast<short>(start_symbol);
    rrhs[0] = 0;
    rrhs[1] = 0;
    rrhs[2] = 1;
    rprec[0] = rprec[1] = rprec[2] = 0;
    rule_line[0] = rule_line[1] = rule_line[2] = 0;
    rassoc[0] = rassoc[1] = rassoc[2] = ASSOC_NONE;

    int j = 4;
    for (int i = 3; i < nrules; ++i) {
        rlhs[i] = plhs[i]->index;
        rrhs[i] = static_cast<short>(j);
        short level = 0;
        char assoc = ASSOC_NONE;
        for (; pitem[j] != nullptr; ++j) {
            bucket *bp = pitem[j];
            ritem[j] = bp->index;
            if (bp->class_ == CLASS_TOKEN) {
                level = bp->prec;
                assoc = bp->assoc;
            }
        }
        ritem[j++] = static_cast<short>(-i);
        if (rprec[i] == -1) {
            rprec[i] = level;
            rassoc[i] = assoc;
        }
    }
    TARN_ASSERT(j == nitems);
    rrhs[nrules] = static_cast<short>(j);

    free(plhs);
    plhs = nullptr;
    free(pitem);
    pitem = nullptr;
    free(rhs);
    rhs = nullptr;
}

void print_grammar() {
    if (!vflag) return;
    FILE *f = verbose_file;
    size_t spacing = 0;
    for (int i = 2; i < nrules; ++i) {
        if (i == 2 || rlhs[i] != rlhs[i - 1]) {
            if (i != 2) putc('\n', f);
            const char *name = symbol_name[rlhs[i]];
            fprintf(f, "%4d  %s :", i - 2, name);
            spacing = strlen(name) + 1;
        } else {
            fprintf(f, "%4d  ", i - 2);
            for (size_t k = 0; k < spacing; ++k) putc(' ', f);
            putc('|', f);
        }
        for (int j = rrhs[i]; ritem[j] >= 0; ++j) {
            putc(' ', f);
            fputs(symbol_name[ritem[j]], f);
        }
        putc('\n', f);
    }
}

// The reader's state starts afresh, so that the reader can be run on more
// than one input in one process.
static void reset_reader() {
    free(line);
    line = cptr = nullptr;
    linesize = 0;
    lineno = 0;
    saw_eof = 0;
    cinc = 0;
    ntags = 0;
    tag_table = nullptr;
    tagmax = 0;
    tag_index = new std::unordered_map<std::string, char *>();
    unionized = 0;
    goal = nullptr;
    prec = 0;
    gensym = 0;
    last_was_action = 0;
    action_lineno = 0;
    nmarks = 0;
    locations_used = 0;
    parse_params.clear();
    lex_params.clear();
    destructor_groups.clear();
    destructor_decls.clear();
    destructor_targets.clear();
    destructor_uses.clear();
    lex_names.clear();
}

void reader() {
    write_section(banner);
    reset_reader();
    create_symbol_table();
    read_declarations();
    read_grammar();
    resolve_destructors();
    free_symbol_table();
    free_tags();
    pack_names();
    check_symbols();
    pack_symbols();
    pack_destructors();
    pack_grammar();
    free_symbols();
    print_grammar();
}
