// Hand-written scanner of JSON.  Include the generated header first: the
// token codes and the value type come from it.
#ifndef JSON_LEXER_H
#define JSON_LEXER_H

#include <string>

#include "value.h"
#include "json.tab.h"

class JsonLexer {
public:
    JsonLexer(const std::string &text, Document &doc) : text_(text), doc_(doc) {}

    // The next token; its value, if any, goes to *lval.
    int next(jsTYPE *lval);
    // The line of the token returned last.
    int line() const { return token_line_; }

    // Why the last JS_BAD token was returned; the parser reports it.
    std::string problem;

private:
    int bad(const std::string &why);
    bool hex4(unsigned &code);
    int string(jsTYPE *lval);

    const std::string &text_;
    Document &doc_;
    size_t pos_ = 0;
    int line_ = 1;
    int token_line_ = 1;
};

#endif
