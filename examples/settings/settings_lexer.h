// Hand-written scanner of the settings format.  Include the generated
// header first: the token codes and the value type come from it.
#ifndef SETTINGS_LEXER_H
#define SETTINGS_LEXER_H

#include <string>

#include "value.h"
#include "settings.tab.h"

class SettingsLexer {
public:
    SettingsLexer(const std::string &text, Document &doc) : text_(text), doc_(doc) {}

    // The next token; its value, if any, goes to *lval.  A newline ends
    // every line, also the last one when the text does not.
    int next(stTYPE *lval);
    // The line of the token returned last.
    int line() const { return token_line_; }

    // Why the last ST_BAD token was returned; the parser reports it.
    std::string problem;

private:
    int bad(const std::string &why);

    const std::string &text_;
    Document &doc_;
    size_t pos_ = 0;
    int line_ = 1;
    int token_line_ = 1;
    bool line_open_ = false;
};

#endif
