%{
/* Destructors: every word and every nonterminal value is an object on the
   heap with a serial number.  The book holds the numbers of the values that
   exist; a value leaves it exactly once, when an action consumes it or a
   destructor destroys it, so a value freed twice is reported and one never
   freed stays in the book (and leaks, for the leak checker). */
#include <stdio.h>
#include <stdlib.h>
#include <set>
struct Value {
    int serial;
};
struct Book {
    const char *p;
    Value **word;
    int next;
    int twice;
    std::set<int> live;
    Value *top;  // the start symbol's value, once made
    int top_serial;
};
static Value *make(Book *book) {
    Value *v = new Value{book->next++};
    book->live.insert(v->serial);
    return v;
}
static void take(Book *book, Value *v, const char *how) {
    if (book->live.erase(v->serial) == 0) {
        printf("value %d %s twice\n", v->serial, how);
        ++book->twice;
    }
    delete v;
}
%}
%union { Value *v; }
%token <v> WORD
%token ABORT ACCEPT
%type <v> top list item group mark
%destructor { take(book, $$, "destroyed"); } <v>
%param { Book *book }
%%
top   : list                  { take(book, $1, "consumed"); $$ = make(book);
                                book->top = $$; book->top_serial = $$->serial; }
      ;
list  :                       { $$ = make(book); }
      | list item             { take(book, $1, "consumed"); take(book, $2, "consumed");
                                $$ = make(book); }
      ;
item  : WORD ';'              { $$ = $1; }
      | '(' mark group ')'    { take(book, $2, "consumed"); $$ = $3; }
      | WORD ABORT            { take(book, $1, "consumed"); YYABORT; }
      | WORD ABORT ABORT      { $$ = $1; }
      | WORD ACCEPT           { take(book, $1, "consumed"); YYACCEPT; }
      | WORD ACCEPT ACCEPT    { $$ = $1; }
      | WORD '?'              { take(book, $1, "consumed"); YYERROR; }
      | error ';'             { $$ = make(book); }
      ;
mark  :                       { $$ = make(book); } ;
group : WORD
      | group WORD            { take(book, $2, "consumed"); $$ = $1; }
      | '(' mark group ')'    { take(book, $2, "consumed"); $$ = $3; }
      ;
%%
static void yyerror(Book *book, const char *message) {
    (void)book;
    printf("error: %s\n", message);
}

static int yylex(Book *book) {
    const char *&p = book->p;
    while (*p == ' ' || *p == '\n') ++p;
    if (*p == '\0') return 0;
    if (*p >= 'a' && *p <= 'z') {
        while (*p >= 'a' && *p <= 'z') ++p;
        *book->word = make(book);
        return WORD;
    }
    if (*p >= 'A' && *p <= 'Z') {
        const char *w = p;
        while (*p >= 'A' && *p <= 'Z') ++p;
        return *w == 'A' && w[1] == 'B' ? ABORT : ACCEPT;
    }
    return *p++;
}

int main() {
    static char text[4096];
    size_t n = fread(text, 1, sizeof text - 1, stdin);
    text[n] = '\0';
    Book book;
    book.p = text;
    book.next = 1;
    book.twice = 0;
    book.top = nullptr;
    book.top_serial = 0;
    int result;
    {
        yyParser parser(&book);
#ifdef OWNED_MAX_DEPTH
        parser.setMaxDepth(OWNED_MAX_DEPTH);
#endif
        book.word = &parser.getLVal()->v;
        result = parser.yyparse();
    }
    /* At a normal end the start symbol's value is the caller's. */
    const bool kept = book.top_serial != 0 && book.live.count(book.top_serial) != 0;
    if (kept) take(&book, book.top, "kept");
    printf("result %d, made %d, left %d, twice %d%s\n", result, book.next - 1,
           static_cast<int>(book.live.size()), book.twice, kept ? ", start kept" : "");
    return 0;
}
