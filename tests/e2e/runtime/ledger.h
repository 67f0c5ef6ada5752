// The book of the values a ledger grammar's parser handles: every token's
// value is an Obj the lexer makes, an action drops the values it is given
// and makes its result, a destructor drops what the parser throws away.
// An Obj is freed only when the run ends, so that a value dropped twice or
// read after its drop is counted instead of corrupting the heap; what is
// still live then was lost by the parser.  A run that keeps acting or
// reading past the end of its input ends the program.
#ifndef LEDGER_H
#define LEDGER_H

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

struct Obj {
    int mark;
    bool dead;
};

struct Ledger {
    std::vector<Obj *> all;
    int live = 0, twice = 0, stale = 0, steps = 0, reads = 0;
    std::string input;  // letters, each with an optional digit, its mark
    size_t at = 0;
    Obj **lval = nullptr;
};

inline Ledger ledger;

inline Obj *make(int mark) {
    Obj *o = new Obj{mark, false};
    ledger.all.push_back(o);
    ++ledger.live;
    return o;
}

inline void drop(Obj *o) {
    if (o == nullptr) return;
    if (o->dead) {
        ++ledger.twice;
        return;
    }
    o->dead = true;
    --ledger.live;
}

inline int mark_of(Obj *o) {
    if (o->dead) ++ledger.stale;
    return o->mark;
}

inline void runaway(const char *what) {
    printf("runaway: %s\n", what);
    fflush(stdout);
    exit(3);
}

// Called by every action.
inline void step() {
    if (++ledger.steps > 100000) runaway("actions");
}

// The letter names[i] is the token first + i.
inline int ledger_lex(const char *names, int first) {
    Ledger &l = ledger;
    if (++l.reads > static_cast<int>(l.input.size()) + 2) runaway("reads");
    while (l.at < l.input.size() && (l.input[l.at] == ' ' || l.input[l.at] == '\n')) ++l.at;
    if (l.at == l.input.size()) return 0;
    const char c = l.input[l.at++];
    int mark = 0;
    if (l.at < l.input.size() && l.input[l.at] >= '0' && l.input[l.at] <= '9')
        mark = l.input[l.at++] - '0';
    for (int i = 0; names[i] != '\0'; ++i)
        if (names[i] == c) {
            *l.lval = make(mark);
            return first + i;
        }
    return 0;
}

inline void ledger_error(const char *message) { printf("error: %s\n", message); }

// Parses `input` with a fresh parser, prints the outcome and frees every value.
template <class Parser>
void ledger_run(const std::string &input) {
    ledger.input = input;
    ledger.at = 0;
    int result;
    {
        Parser parser;
        ledger.lval = &parser.getLVal()->p;
        result = parser.yyparse();
    }
    printf("result %d, made %zu, left %d, twice %d, stale %d\n", result, ledger.all.size(),
           ledger.live, ledger.twice, ledger.stale);
    fflush(stdout);
    for (Obj *o : ledger.all) delete o;
    ledger = Ledger();
}

// The whole standard input as one run.
template <class Parser>
int ledger_main() {
    std::string input;
    for (int c; (c = getchar()) != EOF;) input += static_cast<char>(c);
    ledger_run<Parser>(input);
    return 0;
}

#endif
