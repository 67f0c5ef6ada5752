// Parsers with growing stacks: deep inputs with the default limit, the
// limit's edge on shifts and on gotos, two parsers with their own limits,
// one object parsing again after every kind of end, and moved parsers.
// Each parse prints its result, the messages, the span of a whole input
// parsed (a token's location is its place, from 1), and the ledger: the values made, those left alive and those
// dropped twice.
#include <stdio.h>

#include <string>
#include <utility>

#include "ledger.h"
#include "y.tab.h"

bool bare = false;
int span_first, span_last;
static std::string errors;
static YYLTYPE *lloc;

void yyerror(YYLTYPE, const char *message) { errors += errors.empty() ? message : std::string("; ") + message; }

int yylex() {
    Ledger &l = ledger;
    if (l.at == l.input.size()) return 0;
    lloc->first_column = lloc->last_column = static_cast<int>(l.at) + 1;
    const char c = l.input[l.at++];
    *l.lval = bare ? nullptr : make(0);
    switch (c) {
    case 'a': return A;
    case '(': return L;
    case ')': return R;
    case '[': return B;
    case ']': return R;
    default: return '?';
    }
}

static std::string nest(size_t depth, char open = '(') {
    return std::string(depth, open) + "a" + std::string(depth, open == '(' ? ')' : ']');
}

static void parse(yyParser &parser, const char *name, const std::string &input) {
    ledger.input = input;
    ledger.at = 0;
    ledger.lval = &parser.getLVal()->p;
    lloc = parser.getLLoc();
    errors.clear();
    span_first = span_last = 0;
    const int result = parser.yyparse();
    const std::string span =
        span_first == 0 ? "" : " " + std::to_string(span_first) + "-" + std::to_string(span_last);
    printf("%s: result %d [%s]%s, made %zu, left %d, twice %d\n", name, result, errors.c_str(),
           span.c_str(), ledger.all.size(), ledger.live, ledger.twice);
    for (Obj *o : ledger.all) delete o;
    ledger = Ledger();
}

int main() {
    {
        yyParser p;
        bare = true;
        parse(p, "million", nest(1000000));
        parse(p, "million brackets", nest(1000000, '['));
        bare = false;
        parse(p, "after", nest(3));
    }
    {
        // With 1000 slots: the state below the input, d opening tokens, and
        // a then ) at the innermost; [ adds its mark.
        yyParser p;
        p.setMaxDepth(1000);
        parse(p, "shift fits", nest(997));
        parse(p, "shift over", nest(998));
        parse(p, "goto fits", nest(498, '['));
        parse(p, "goto shift over", nest(499, '['));
        parse(p, "goto over", nest(500, '['));
        parse(p, "error", "((a)");
        parse(p, "again", nest(2));
        // A lower limit than the stacks already have.
        p.setMaxDepth(300);
        parse(p, "lowered fits", nest(297));
        parse(p, "lowered over", nest(298));
    }
    {
        yyParser small, large;
        small.setMaxDepth(500);
        large.setMaxDepth(5000);
        parse(small, "small 600", nest(600));
        parse(large, "large 600", nest(600));
        parse(small, "small 400", nest(400));
        parse(large, "large 4000", nest(4000));
        parse(small, "small 4000", nest(4000));
    }
    {
        yyParser from;
        from.setMaxDepth(300);
        parse(from, "before move", nest(250));
        yyParser to(std::move(from));
        parse(to, "moved limit", nest(298));
        parse(from, "moved from", nest(250));
        yyParser other;
        parse(other, "other", nest(500));
        other = std::move(to);
        parse(other, "assigned limit", nest(298));
        parse(to, "assigned from", nest(500));
    }
    return 0;
}
