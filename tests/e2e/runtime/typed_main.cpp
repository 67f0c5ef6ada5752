// Runs typed.y's parser over a table of inputs with one parser object, each
// parse followed by a second one that must succeed, and prints for each the
// outcome, the messages and the book of counted values: those still live
// (lost by the parser), the errors (a value destroyed twice or read dead)
// and how many the destructor was given.  An exception can be thrown from
// the k-th call of yylex, the k-th action or yyerror; the sweeps throw at
// every point of a parse in turn.  With an argument from the standard input
// the lexer breaks the type rules instead, for the type check.
#include <stdio.h>

#include <iostream>
#include <memory>
#include <string>

#include "y.tab.h"

namespace {

struct Boom {
    const char *where;
    int at;
};

std::string input, messages;
size_t at = 0;
int lex_calls = 0, actions = 0, destructors = 0;
int throw_lex_at = 0, throw_action_at = 0;
bool throw_error = false, lazy = false;
std::string fault;
size_t items = 0;
int sum = 0;

}  // namespace

int yylex(yyParser::value_type &yylval, YYLTYPE &yylloc) {
    if (++lex_calls == throw_lex_at) {
        // Half made: the value the lexer had begun is the parser's to drop.
        yylval.emplace<Counted>(7);
        throw Boom{"lex", lex_calls};
    }
    while (at < input.size() && input[at] == ' ') ++at;
    yylloc.first_line = yylloc.last_line = 1;
    yylloc.first_column = yylloc.last_column = static_cast<int>(at) + 1;
    if (at == input.size()) return 0;
    const char c = input[at++];
    int digit = 0;
    if (at < input.size() && input[at] >= '0' && input[at] <= '9') digit = input[at++] - '0';
    if (fault == "badlex" && c == 'n') {
        yylval.emplace<std::string>("n");
        return NUM;
    }
    if (fault == "badas" && c == 'n') {
        yylval.emplace<Counted>(digit);
        return yylval.as<std::string>().empty() ? NUM : NUM;
    }
    if (fault == "untyped" && c == ';') {
        yylval.emplace<Counted>(digit);
        return ';';
    }
    switch (c) {
    case 'n':
        if (!lazy) yylval.emplace<Counted>(digit);
        return NUM;
    case 'A': yylval.emplace<Counted>(digit); return ABORT;
    case 'C': yylval.emplace<Counted>(digit); return ACCEPT;
    case 'E': yylval.emplace<Counted>(digit); return FAIL;
    case 'K': yylval.emplace<Counted>(digit); return CLEAR;
    case 'R': yylval.emplace<Counted>(digit); return RETURN;
    case 'w': yylval.emplace<std::string>(1, 'w'); return WORD;
    case 'b': yylval.emplace<std::unique_ptr<Counted>>(new Counted(digit)); return BOX;
    default: return c;
    }
}

void yyerror(const YYLTYPE &where, const char *message) {
    messages += (messages.empty() ? "" : "; ") + std::string(message) + " at " +
                std::to_string(where.first_column);
    if (throw_error) throw Boom{"yyerror", where.first_column};
}

void step() {
    if (++actions == throw_action_at) throw Boom{"action", actions};
}

void on_destructor(const Counted &c) {
    Counted::check(&c);
    ++destructors;
}

void done(size_t n, int total) {
    items = n;
    sum = total;
}

namespace {

struct Run {
    int result = -1;
    const char *threw = nullptr;
};

Run parse(yyParser &p, const std::string &text) {
    input = text;
    at = 0;
    messages.clear();
    lex_calls = actions = destructors = 0;
    items = 0;
    sum = 0;
    Run r;
    try {
        r.result = p.yyparse();
    } catch (const Boom &b) {
        r.threw = b.where;
    }
    return r;
}

std::string book() {
    return "live " + std::to_string(Counted::alive().size()) + ", errors " +
           std::to_string(Counted::errors()) + ", destructors " + std::to_string(destructors);
}

// The same object parses again, with nothing thrown and no limit.
std::string again(yyParser &p) {
    throw_lex_at = throw_action_at = 0;
    throw_error = lazy = false;
    p.setMaxDepth(10000000);
    const Run r = parse(p, "n1 + n2; w w;");
    return r.result == 0 && items == 2 && sum == 5 && Counted::alive().empty() ? "again ok"
                                                                                : "again FAILED";
}

void report(yyParser &p, const char *name, const std::string &text) {
    const Run r = parse(p, text);
    const std::string outcome =
        (r.threw ? std::string("threw ") + r.threw : "result " + std::to_string(r.result)) + " [" +
        messages + "] items " + std::to_string(items) + " sum " + std::to_string(sum) + ", " + book();
    printf("%s: %s, %s\n", name, outcome.c_str(), again(p).c_str());
}

// Throws at every point of one parse in turn, until a parse runs through;
// prints how many threw and the worst book seen.
void sweep(yyParser &p, const char *name, int *point, const std::string &text) {
    int thrown = 0, lost = 0, failed = 0;
    for (int k = 1;; ++k) {
        *point = k;
        const Run r = parse(p, text);
        *point = 0;
        lost += static_cast<int>(Counted::alive().size());
        if (again(p) != "again ok") ++failed;
        if (r.threw == nullptr) break;
        ++thrown;
    }
    printf("%s: threw %d times, lost %d, errors %ld, failed again %d\n", name, thrown, lost,
           Counted::errors(), failed);
}

// Parsers that go away while their parse is unwound: owned by a pointer
// reset in the handler, and a local of a function the exception leaves.
void destroyed_mid_parse() {
    std::unique_ptr<yyParser> owned(new yyParser);
    throw_action_at = 8;
    const Run r = parse(*owned, "(n1 + n2) ; ( ( n3 + b4");
    owned.reset();
    throw_action_at = 0;
    printf("owned: threw %s, %s\n", r.threw ? r.threw : "nothing", book().c_str());
    // An action returns from the parse: the values stay with the parser
    // until it goes.
    {
        yyParser returned;
        const Run left = parse(returned, "n1 ; w w ; ( R2 ;");
        printf("returned: result %d, %s\n", left.result, book().c_str());
    }
    printf("returned, destroyed: %s\n", book().c_str());
    try {
        throw_lex_at = 6;
        input = "w w w (n1 + n2";
        at = 0;
        lex_calls = 0;
        yyParser local;
        local.yyparse();
    } catch (const Boom &b) {
        printf("local: threw %s at %d, %s\n", b.where, b.at, book().c_str());
    }
    throw_lex_at = 0;
}

}  // namespace

int main() {
    std::string mode;
    std::getline(std::cin, mode);
    yyParser p;
    if (!mode.empty()) {
        fault = mode;
        parse(p, "n1 ;");
        printf("no check fired\n");
        return 0;
    }
    report(p, "plain", "n1 + n2 ; w w w ; b5 ; ( n4 ) ;");
    report(p, "empty", "");
    // Deep nesting: the stacks grow many times, moving the values.
    report(p, "deep", std::string(100000, '(') + "n1" + std::string(100000, ')') + ";");
    // The lexer gave no value: the token's is value-initialised.
    lazy = true;
    report(p, "lazy", "n5 + n6 ;");
    // Recovery pops the values above the error state and discards tokens.
    report(p, "recovered", "n1 + n2 ; ( n3 + n4 w ; w w ; n7 ; ( n8 + ;");
    report(p, "given up", "n1 ; b2 ; ( ( n3 + x");
    report(p, "abort", "n1 ; w ; A9 ( n2 + n3 ) ; n4 ;");
    report(p, "accept", "n1 ; b3 ; C9 n2 ; n4 ;");
    report(p, "error", "n1 ; E9 n2 + n3 ; n4 ;");
    // The number after the error is the lookahead the action drops.
    report(p, "cleared", "n1 ; K2 n3 ; n4 ;");
    // The values an action left by returning go at the next parse.
    report(p, "returned", "n1 ; b2 ; ( ( ( R4 ;");
    // A small limit: the parse overflows, on a shift or a goto by depth.
    for (size_t depth : {4, 5, 6, 7, 8, 9}) {
        p.setMaxDepth(depth);
        const std::string name = "depth " + std::to_string(depth);
        report(p, name.c_str(), "n1 ; ( ( ( n2 ) ) ) ;");
    }
    const std::string long_input = "n1 + n2 ; w w ; ( n3 + ( n4 ) ) ; b5 ; n6 x ; A1 n7 ; ( n8 ; n9 ;";
    sweep(p, "lex sweep", &throw_lex_at, long_input);
    sweep(p, "action sweep", &throw_action_at, long_input);
    throw_error = true;
    report(p, "yyerror", "n1 ; ( n2 w ; n3 ;");
    throw_error = true;
    p.setMaxDepth(6);
    report(p, "yyerror at overflow", "n1 ; ( ( ( n2 ) ) ) ;");
    destroyed_mid_parse();
    printf("end: %s\n", book().c_str());
    return 0;
}
