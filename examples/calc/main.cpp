// Driver of the desk calculator: the lexer that the generated parser calls,
// its error reporter, and main, which parses the standard input.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "calc.tab.h"

// The parser whose value slot the lexer fills.
static yyParser *parser;
// Number of the input line being read, for messages.
static int line_number = 1;
// Set by a newline, so that the line count moves on only when the parser
// asks for the token after it and a message about the newline itself still
// names its own line.
static bool at_line_start = false;

int yylex() {
    if (at_line_start) {
        ++line_number;
        at_line_start = false;
    }
    int c = getchar();
    while (c == ' ' || c == '\t' || c == '\r')
        c = getchar();
    if (c == EOF)
        return 0;
    if (isdigit(c) || c == '.') {
        char text[64];
        size_t length = 0;
        while ((isdigit(c) || c == '.') && length + 1 < sizeof text) {
            text[length++] = static_cast<char>(c);
            c = getchar();
        }
        text[length] = '\0';
        ungetc(c, stdin);
        parser->getLVal()->value = strtod(text, nullptr);
        return NUMBER;
    }
    if (c >= 'a' && c <= 'z') {
        parser->getLVal()->index = c - 'a';
        return VARIABLE;
    }
    if (c == '\n')
        at_line_start = true;
    return c;
}

void yyerror(const char *message) {
    fprintf(stderr, "calc: line %d: %s\n", line_number, message);
}

int main() {
    yyParser calculator;
    parser = &calculator;
    int status = calculator.yyparse();
    if (status != 0)
        fprintf(stderr, "calc: input given up\n");
    return status;
}
