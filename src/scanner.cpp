// The grammar file's scanner: lines, saved positions, the next significant
// character, keywords, literals, names, numbers and tags, and the copying of
// strings and comments.
#include <cstring>

#include "scanner.h"
#include "error.h"

// Feeds the grammar reader from one line buffer: get_line loads a line, nextc skips to the next
// significant character without consuming it, and the scanning and copying methods then move cptr
// over what stands there. At the end of input line and cptr become null, so line is tested after
// each load. Keywords, names and literal names are built in the shared cache, where the next scan
// overwrites them. Since loading a line destroys the previous one, a construct that may span lines
// registers its start with open_pos and ends with close_pos, so an error can still show where it
// began.
Scanner::Scanner(FILE *in) : cache(256), input(in) {}

// ---------------------------------------------------------------- saved positions

void Scanner::open_pos(saved_pos &p, const char *at) {
    // The mark list holds a pointer to the caller's object, so p must outlive the mark. The
    // position is kept as a column, because the buffer may be replaced while p is open.
    TARN_ASSERT(nmarks < MAXMARKS);
    p.lineno = lineno;
    p.column = at - line;
    p.copy.clear();
    marks[nmarks++] = &p;
}

void Scanner::close_pos(saved_pos &p) {
    // Marks close in reverse order of opening, so p must be the newest one.
    TARN_ASSERT(nmarks > 0 && marks[nmarks - 1] == &p);
    --nmarks;
    p.copy = std::string();
}

std::string Scanner::dup_line() const {
    if (line == nullptr) return std::string();
    // get_line ends each line with a newline, even a last line that lacks one, so the search
    // succeeds. It is what bounds the text, as the buffer is usually longer than the line.
    const char *end = static_cast<const char *>(memchr(line, '\n', line_buf.size()));
    TARN_ASSERT(end != nullptr);
    return std::string(line, end - line + 1);
}

// Copies the line at once instead of registering a mark, so the result needs no close_pos and
// stays usable after the scanner moves on.
kept_pos Scanner::keep_pos(const char *at) const {
    kept_pos k;
    k.lineno = lineno;
    k.copy = dup_line();
    k.column = at - line;
    return k;
}

// The text includes the newline, and cptr does not move.
std::string Scanner::rest_of_line() const {
    TARN_ASSERT(line != nullptr);
    const size_t left = line_buf.size() - static_cast<size_t>(cptr - line);
    const char *end = static_cast<const char *>(memchr(cptr, '\n', left));
    TARN_ASSERT(end != nullptr);
    return std::string(cptr, end - cptr + 1);
}

// ---------------------------------------------------------------- lines and separators

void Scanner::get_line() {
    // This must come before the buffer is touched. Open marks that have no copy yet began on the
    // line about to be lost; those already holding one began on an earlier line and must keep it.
    for (int i = 0; i < nmarks; ++i)
        if (marks[i]->copy.empty()) marks[i]->copy = dup_line();

    // saw_eof may already be set by a last line without a newline; then the input is not read
    // again.
    int c = saw_eof ? EOF : getc(input);
    if (c == EOF) {
        line_buf = std::vector<char>();
        line = cptr = nullptr;
        saw_eof = true;
        return;
    }
    // A long line's buffer is not kept for the lines after it.
    if (line_buf.size() != 101) line_buf = std::vector<char>(101);
    line = line_buf.data();
    ++lineno;
    int i = 0;
    for (;;) {
        if (i >= static_cast<int>(line_buf.size())) {
            line_buf.resize(grown(static_cast<int>(line_buf.size()), 100));
            // Resizing can move the characters, so line is taken again. cptr is set only after the
            // loop for the same reason.
            line = line_buf.data();
        }
        line[i++] = static_cast<char>(c);
        if (c == '\n') break;
        c = getc(input);
        if (c == EOF) {
            // The last line lacks its newline: it gets one, and the next
            // call ends the input.
            c = '\n';
            saw_eof = true;
        }
    }
    cptr = line;
}

void Scanner::skip_comment() {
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
            // The current line is gone here, so the message depends on the copy that get_line made
            // for the mark.
            if (line == nullptr) unterminated_comment(c.lineno, pos_line(c), pos_cptr(c));
            continue;
        }
        ++cptr;
    }
}

// Returns -1 at the end of input. Otherwise cptr is left on the returned character, and a second
// call without moving it gives the same answer. Commas and semicolons count as blanks.
int Scanner::nextc() {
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
            // A backslash is an alternative spelling of the percent sign. cptr still points at the
            // backslash, which keyword steps over without looking at it.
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

// ---------------------------------------------------------------- keywords

void Scanner::cachec(int c) {
    // The cache may move when it grows, so a pointer from cache.data() does not outlast further
    // appends. Callers reset cinc first and append the final zero themselves.
    if (cinc >= static_cast<int>(cache.size())) cache.resize(grown(static_cast<int>(cache.size()), 256));
    cache[cinc++] = static_cast<char>(c);
}

// Entered with cptr on the introducing character. For a word, cache gets the lower-case form used
// for lookup and word the spelling as written, so %Token is found as "token" but reported as
// typed. word_at points into the current line and must be saved before another line is loaded.
int Scanner::keyword() {
    char *t_cptr = cptr;
    int c = uc(*++cptr);
    if (is_letter(c)) {
        word_at = t_cptr;
        cinc = 0;
        word.clear();
        for (;;) {
            // A hyphen belongs to the word only when a letter follows: "no-lines" is one word,
            // while "left-1" stops after "left".
            if (is_letter(c))
                cachec(to_lower(c));
            else if (is_ident(c) || (c == '-' && is_letter(uc(cptr[1]))))
                cachec(c);
            else
                break;
            word.push_back(static_cast<char>(c));
            c = uc(*++cptr);
        }
        cachec('\0');
        return KW_WORD;
    }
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
    syntax_error(lineno, line, t_cptr);
}

// ---------------------------------------------------------------- literals, names, numbers, tags

static int hexval(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes the literal at cptr into literal_value and leaves its canonical quoted name in cache.
// The return value is the decoded length; single receives the character code for a one-character
// literal, otherwise -1.
size_t Scanner::scan_literal(int *single) {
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
                // A backslash before a line end joins the lines and adds nothing to the value.
                continue;
            case '0': case '1': case '2': case '3':
            case '4': case '5': case '6': case '7': {
                int n = c - '0';
                // At most three octal digits are taken: \101 gives 1, 8, then 65, while \400 gives
                // 256 and is refused.
                for (int k = 0; k < 2 && is_octal(uc(*cptr)); ++k) n = n * 8 + (uc(*cptr++) - '0');
                if (n > 255) illegal_character(lineno, line, c_cptr);
                c = n;
                break;
            }
            case 'x': {
                int n = hexval(uc(*cptr));
                if (n < 0) illegal_character(lineno, line, c_cptr);
                ++cptr;
                // Hex digits are taken for as long as they follow, so \x041 is the single
                // character 65. Testing inside the loop stops n before it can overflow.
                for (int d; (d = hexval(uc(*cptr))) >= 0; ++cptr) {
                    n = n * 16 + d;
                    if (n > 255) illegal_character(lineno, line, c_cptr);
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
    // Escapes are rebuilt from the value, so 'A', "A" and '\101' all get the name 'A' and count as
    // the same symbol.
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
                // Always three digits, so a digit that follows in the value cannot be read as part
                // of the escape: 200 becomes \310.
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
    literal_value = std::move(value);
    return literal_value.size();
}

bool is_reserved(const char *name) {
    if (strcmp(name, ".") == 0 || strcmp(name, "$accept") == 0 || strcmp(name, "$end") == 0)
        return true;
    // Two dollar signs followed by digits alone are reserved: "$$12" is, "$$" and "$$1a" are not.
    if (name[0] == '$' && name[1] == '$' && is_digit(uc(name[2]))) {
        const char *s = name + 3;
        while (is_digit(uc(*s))) ++s;
        if (*s == '\0') return true;
    }
    return false;
}

void Scanner::scan_name() {
    cinc = 0;
    for (int c = uc(*cptr); is_ident(c); c = uc(*++cptr)) cachec(c);
    cachec('\0');
    if (is_reserved(cache.data())) used_reserved(lineno, cache.data());
}

// Stops at the first non-digit; with no digit at all the result is 0. The value is not clamped to
// limit, big only reports that it was passed, and stays set however many digits follow.
int Scanner::read_number(long limit, bool *big) {
    unsigned n = 0;
    *big = false;
    for (int c = uc(*cptr); is_digit(c); c = uc(*++cptr)) {
        n = n * 10 + static_cast<unsigned>(c - '0');
        if (n > static_cast<unsigned long>(limit)) *big = true;
    }
    return static_cast<int>(n);
}

int Scanner::get_number() {
    bool big;
    return read_number(MAXSHORT, &big);
}

// A C++ type as a tag, entered after its '<': the text up to the '>' that
// closes it, on the same line, blanks around it trimmed.
std::string Scanner::cxx_type_tag(const saved_pos &t) {
    int depth = 0;
    const char *begin = cptr;
    for (;; ++cptr) {
        const int c = uc(*cptr);
        if (c == '\n' || c == '\0') illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
        if (c == '<') ++depth;
        // Nested brackets are counted: in "map<int, A>>" the first closing bracket finds depth 1
        // and lowers it to 0, and the second finds 0 and ends the tag.
        if (c == '>' && depth-- == 0) break;
    }
    std::string text(begin, static_cast<const char *>(cptr));
    ++cptr;
    const char *blanks = " \t\r\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

const char *Scanner::get_tag() {
    saved_pos t;
    open_pos(t, cptr);
    ++cptr;
    std::string text;
    if (cxx_tags) {
        text = cxx_type_tag(t);
    } else {
        // Going through nextc allows blanks, comments and line ends inside the brackets, unlike a
        // C++ type tag.
        int c = nextc();
        if (c == -1) unexpected_EOF(lineno);
        if (!is_letter(c) && c != '_' && c != '$') illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
        cinc = 0;
        do {
            cachec(c);
            c = uc(*++cptr);
        } while (is_ident(c));
        cachec('\0');
        c = nextc();
        if (c == -1) unexpected_EOF(lineno);
        if (c != '>') illegal_tag(t.lineno, pos_line(t), pos_cptr(t));
        ++cptr;
        text = cache.data();
    }
    close_pos(t);

    // Equal texts yield the same pointer, which lets the reader compare tags by address. ntags
    // counts the distinct ones.
    auto found = tags.find(text);
    if (found != tags.end()) return found->c_str();
    ++ntags;
    return tags.insert(std::move(text)).first->c_str();
}

// ---------------------------------------------------------------- copied text

void Scanner::copy_string(const text_sink &f) {
    saved_pos s;
    open_pos(s, cptr - 1);
    int quote = uc(cptr[-1]);
    for (;;) {
        int c = uc(*cptr++);
        out(f, c);
        if (c == quote) break;
        if (c == '\n') unterminated_string(s.lineno, pos_line(s), pos_cptr(s));
        if (c == '\\') {
            // The character after a backslash is copied untested, so an escaped quote does not end
            // the string.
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

void Scanner::copy_line_comment(const text_sink &f) {
    out(f, '*');
    for (++cptr; *cptr != '\n'; ++cptr) {
        if (*cptr == '*' && cptr[1] == '/')
            outs(f, "* ");
        else
            out(f, uc(*cptr));
    }
    outs(f, "*/\n");
}

void Scanner::copy_block_comment(const text_sink &f) {
    saved_pos c;
    open_pos(c, cptr - 1);
    out(f, '*');
    // Entered on the star; moving past it first keeps it from pairing with a slash right behind
    // it.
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
