// The grammar file's scanner: reads the grammar a line at a time and hands
// the reader's sections its lexical pieces (the next significant character,
// keywords, literals, names, numbers and tags) and the copying of strings and
// comments into the work files.  It keeps the place of a construct that a
// diagnostic may have to echo after the scanner has moved on.  Used only by
// the reader's parts (reader_state.h), one scanner per read.
#ifndef TARN_SCANNER_H
#define TARN_SCANNER_H

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// What keyword() found after a '%'.  Every declaration spelt as a word is
// KW_WORD, looked up in the declaration table (reader_table.cpp).
enum {
    KW_WORD = 0,
    KW_SECTION_END = 4,
    KW_TEXT_BEGIN = 5,
    // The old one-character forms: %< %> %0 %2.
    KW_LEFT = 1,
    KW_RIGHT = 2,
    KW_TOKEN = 3,
    KW_NONASSOC = 6,
};

// Rule, item and precedence numbers are stored in 16-bit fields.
enum { MAXSHORT = 32767 };

// ---------------------------------------------------------------- character classes

static inline int uc(char c) { return static_cast<unsigned char>(c); }
static inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
static inline bool is_octal(int c) { return c >= '0' && c <= '7'; }
static inline bool is_ident(int c) { return is_letter(c) || is_digit(c) || c == '_' || c == '.' || c == '$'; }
static inline bool begins_name(int c) { return is_letter(c) || c == '_' || c == '.' || c == '$'; }
static inline bool is_printable(int c) { return c >= 32 && c <= 126; }
static inline int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
// Whether the word [begin, end) of copied code is the action macro YYERROR.
static inline bool names_error_macro(const char *begin, const char *end) {
    return end - begin == 7 && std::memcmp(begin, "YYERROR", 7) == 0;
}

// note [growth]: buffers grow by their fixed step while small and by their
// own size once larger, so that a very long line, literal or rule costs
// linear time to collect however the heap handles resizing.
static inline int grown(int size, int step) { return size + (size > step ? size : step); }

// ".", "$accept", "$end" and the "$$N" names of embedded actions' symbols.
bool is_reserved(const char *name);

// A place in the grammar kept for a diagnostic given after the scanner has
// moved on: the number and a copy of its line, and a column in that copy.
// An empty copy: no place was kept.
struct kept_pos {
    int lineno = 0;
    std::string copy;
    long column = 0;
    const char *line() const { return copy.c_str(); }
    const char *cptr() const { return copy.c_str() + column; }
};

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
    std::string copy;  // empty until the line is replaced
};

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

class Scanner {
public:
    explicit Scanner(FILE *input);
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    // The current line, which always ends with its newline, and the place
    // in it; both null before the first line and at the end of the input.
    char *line = nullptr;
    char *cptr = nullptr;
    int lineno = 0;
    // The text of the last name, literal or tag read, ended by a null byte.
    std::vector<char> cache;
    int cinc = 0;
    // How many distinct tags have been read.
    int ntags = 0;
    // Tags are C++ types (%define api.value.type variant): the text between
    // the outer angle brackets, which nest.
    bool cxx_tags = false;

    void get_line();
    // The next character that is not white space, a separator or a comment,
    // with cptr at it; -1 at the end of the input.  A backslash reads as '%'.
    int nextc();
    void cachec(int c);
    // Entered at the '%' (or backslash): the keyword's code, with cptr after
    // it.  For KW_WORD the word is in `word` as written and in cache in lower
    // case; a hyphen followed by a letter belongs to the word, so that
    // "%parse-param" and "%no-lines" are one word each.  word_at is the '%'.
    int keyword();
    std::string word;
    char *word_at = nullptr;
    // Reads a literal and leaves its symbol name in cache; returns the
    // value's length, with its only character in *single when that length
    // is 1.
    size_t scan_literal(int *single);
    // The characters of the last literal read, escapes translated.
    std::string literal_value;
    // Reads a name into cache; a reserved name is an error.
    void scan_name();
    // Digits wrap modulo 2^32 like the 32-bit value they fill; *big tells
    // whether the true value exceeded `limit`.
    int read_number(long limit, bool *big);
    int get_number();
    // Entered at the '<': the tag's text, one pointer per distinct text.
    const char *get_tag();
    std::string cxx_type_tag(const saved_pos &t);

    void open_pos(saved_pos &p, const char *at);
    void close_pos(saved_pos &p);
    const char *pos_line(const saved_pos &p) const { return !p.copy.empty() ? p.copy.c_str() : line; }
    const char *pos_cptr(const saved_pos &p) const { return pos_line(p) + p.column; }
    kept_pos keep_pos(const char *at) const;
    // The current line from cptr to its end, the newline included.
    std::string rest_of_line() const;

    // Entered just after the opening quote, which the caller has written;
    // leaves cptr after the closing quote.
    void copy_string(const text_sink &f);
    // A "//" comment, entered at its second '/' (the first is written),
    // becomes a block comment; a "*/" inside it is broken up so that it
    // cannot end the new comment early.  Leaves cptr at the newline, whose
    // next line the caller reads.
    void copy_line_comment(const text_sink &f);
    // Entered at the '*' of "/*" (the '/' is written); leaves cptr after "*/".
    void copy_block_comment(const text_sink &f);

private:
    enum { MAXMARKS = 8 };

    void skip_comment();
    std::string dup_line() const;

    FILE *input;
    std::vector<char> line_buf;  // line points into it
    bool saw_eof = false;
    saved_pos *marks[MAXMARKS];  // the open positions, innermost last
    int nmarks = 0;
    // Every tag read, found without scanning a table, so that many distinct
    // tags cost no more than few.  Its elements stay where they are made.
    std::unordered_set<std::string> tags;
};

#endif
