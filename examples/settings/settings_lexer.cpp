/*
 * Splits settings text into tokens for the generated parser, treating line ends as tokens because
 * they close an entry. The flag line_open_ links the calls of next(): the first token on a line
 * sets it, and the line's end clears it and yields ST_NEWLINE, so lines without tokens yield
 * nothing. Names and strings are interned in the Document, which keeps the pointers in the value
 * slot valid after the call.
 */
#include "settings_lexer.h"

#include <cstdlib>

static bool name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

static bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-'; }

static bool digit(char c) { return c >= '0' && c <= '9'; }

int SettingsLexer::bad(const std::string &why) {
    problem = why;
    return ST_BAD;
}

int SettingsLexer::next(stTYPE *lval) {
    for (;;) {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r'))
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '#')
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        // Noted before the newline below is counted, so that ST_NEWLINE carries the number of the
        // line it ends.
        token_line_ = line_;
        if (pos_ >= text_.size()) {
            // Text ending in an open line first yields the missing ST_NEWLINE; the next call finds
            // the line closed and returns 0.
            if (!line_open_) return 0;
            line_open_ = false;
            return ST_NEWLINE;
        }
        char c = text_[pos_];
        if (c == '\n') {
            ++pos_;
            ++line_;
            // Blank and comment lines are no tokens at all.
            if (!line_open_) continue;
            line_open_ = false;
            return ST_NEWLINE;
        }
        line_open_ = true;

        if (c == '"') {
            std::string s;
            for (++pos_;; ++pos_) {
                if (pos_ >= text_.size() || text_[pos_] == '\n') return bad("unterminated string");
                char d = text_[pos_];
                if (d == '"') break;
                if (d == '\\' && pos_ + 1 < text_.size()) {
                    char e = text_[++pos_];
                    // Only n and t are translated; after a backslash another character stands for
                    // itself, which is how a quote gets into a string.
                    d = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                s += d;
            }
            ++pos_;
            lval->text = doc_.intern(s);
            return ST_STRING;
        }
        if (digit(c) || (c == '-' && pos_ + 1 < text_.size() && digit(text_[pos_ + 1]))) {
            size_t start = pos_++;
            while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
            // The dot belongs to the number only when a digit follows: "1.5" is one token, while
            // "1." leaves the dot for the next call.
            if (pos_ + 1 < text_.size() && text_[pos_] == '.' && digit(text_[pos_ + 1])) {
                ++pos_;
                while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
            }
            lval->number = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
            return ST_NUMBER;
        }
        if (name_start(c)) {
            size_t start = pos_;
            while (pos_ < text_.size() && name_char(text_[pos_])) ++pos_;
            std::string word = text_.substr(start, pos_ - start);
            // These words are matched in lower case only and wherever they stand, so a bare "on"
            // is never an ST_NAME, but "On" is.
            if (word == "true" || word == "yes" || word == "on") {
                lval->flag = true;
                return ST_BOOLEAN;
            }
            if (word == "false" || word == "no" || word == "off") {
                lval->flag = false;
                return ST_BOOLEAN;
            }
            lval->text = doc_.intern(word);
            return ST_NAME;
        }
        ++pos_;
        switch (c) {
        case '[': case ']': case '=': case ',': case '.':
            return c;
        default:
            return bad(std::string("unexpected character '") + c + "'");
        }
    }
}
