#include "json_lexer.h"

#include <cstdlib>

static bool digit(char c) { return c >= '0' && c <= '9'; }

// Appends one code point as one to four UTF-8 bytes: the lead byte holds the top bits, each later
// byte six more. For 0xE9 the two-byte case gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
static void append_utf8(std::string &s, unsigned code) {
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (code >> 18));
        s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int JsonLexer::bad(const std::string &why) {
    problem = why;
    return JS_BAD;
}

// Takes exactly four hex digits in either case, shifting each into the low end of code, so "00e9"
// gives 0xE9. After a false return code may be unset or half built and must not be used.
bool JsonLexer::hex4(unsigned &code) {
    if (pos_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
        char c = text_[pos_++];
        code <<= 4;
        if (digit(c)) code |= c - '0';
        else if (c >= 'a' && c <= 'f') code |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') code |= c - 'A' + 10;
        else return false;
    }
    return true;
}

int JsonLexer::string(jsTYPE *lval) {
    std::string s;
    ++pos_;
    for (;;) {
        // A raw newline makes the string an error but stays unread, so that next() still counts
        // the line.
        if (pos_ >= text_.size() || text_[pos_] == '\n') return bad("unterminated string");
        char c = text_[pos_++];
        if (c == '"') break;
        if (c != '\\') {
            s += c;
            continue;
        }
        if (pos_ >= text_.size()) return bad("unterminated string");
        char e = text_[pos_++];
        switch (e) {
        case '"': case '\\': case '/': s += e; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
            unsigned code;
            if (!hex4(code)) return bad("bad \\u escape");
            // A high surrogate must be followed by an escaped low one.
            if (code >= 0xD800 && code < 0xDC00) {
                unsigned low;
                if (text_.compare(pos_, 2, "\\u") != 0) return bad("bad \\u escape");
                pos_ += 2;
                if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return bad("bad \\u escape");
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code < 0xE000) {
                return bad("bad \\u escape");
            }
            append_utf8(s, code);
            break;
        }
        default:
            return bad(std::string("bad escape '\\") + e + "'");
        }
    }
    lval->text = doc_.intern(s);
    return JS_STRING;
}

int JsonLexer::next(jsTYPE *lval) {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') ++line_;
        else if (c != ' ' && c != '\t' && c != '\r') break;
        ++pos_;
    }
    token_line_ = line_;
    if (pos_ >= text_.size()) return 0;

    char c = text_[pos_];
    if (c == '"') return string(lval);
    if (digit(c) || c == '-') {
        size_t start = pos_;
        if (c == '-') ++pos_;
        if (pos_ >= text_.size() || !digit(text_[pos_])) return bad("bad number");
        // A leading zero stands alone, so "01" is read as the number 0 followed by the number 1.
        if (text_[pos_] == '0') ++pos_;
        else while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (pos_ >= text_.size() || !digit(text_[pos_])) return bad("bad number");
            while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (pos_ >= text_.size() || !digit(text_[pos_])) return bad("bad number");
            while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
        }
        lval->number = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
        return JS_NUMBER;
    }
    static const struct { const char *word; int token; } words[] = {
        {"true", JS_TRUE}, {"false", JS_FALSE}, {"null", JS_NULL}};
    for (const auto &w : words) {
        const std::string word = w.word;
        // compare() cuts the range at the end of the text, so a word longer than the rest simply
        // does not match.
        if (text_.compare(pos_, word.size(), word) == 0) {
            pos_ += word.size();
            return w.token;
        }
    }
    // The character is passed before it is judged, so that a call after an error moves on instead
    // of meeting it again.
    ++pos_;
    switch (c) {
    case '{': case '}': case '[': case ']': case ':': case ',':
        return c;
    default:
        return bad(std::string("unexpected character '") + c + "'");
    }
}
