/* Typed values: numbers as counted objects, words as strings, boxes as
   unique pointers, a list of boxes; an embedded action with a value of its
   own; actions that leave by YYABORT, YYACCEPT and YYERROR, one that
   drops the lookahead (yyclearin), one that returns from the parse
   with the values still held; a destructor
   for the counted type, which must find its value still alive. */
%define api.value.type variant
%locations
%code requires {
#include <memory>
#include <string>
#include <vector>
#include "counted.h"
}
%code {
int yylex(yyParser::value_type &yylval, YYLTYPE &yylloc);
void yyerror(const YYLTYPE &at, const char *message);
void step();
void on_destructor(const Counted &c);
void done(size_t items, int sum);
}
%token <Counted> NUM ABORT ACCEPT FAIL CLEAR RETURN
%token <std::string> WORD
%token <std::unique_ptr<Counted>> BOX
%type <std::vector<std::unique_ptr<Counted>>> list
%type <std::unique_ptr<Counted>> item
%type <Counted> expr
%type <std::string> words
%destructor { on_destructor($$); } <Counted>
%%
top : list {
        step();
        int sum = 0;
        for (const auto &i : $1) sum += i ? i->value : 0;
        done($1.size(), sum);
    } ;
list : %empty { step(); }
     | list item ';' { step(); $$ = std::move($1); $$.push_back(std::move($2)); }
     | list error ';' { step(); $$ = std::move($1); } ;
item : expr { step(); $$.reset(new Counted(std::move($1))); }
     | words { step(); $$.reset(new Counted(static_cast<int>($1.size()))); }
     | BOX
     | ABORT expr { step(); YYABORT; }
     | ACCEPT expr { step(); YYACCEPT; }
     | FAIL expr { step(); YYERROR; }
     | CLEAR error { step(); yyclearin; } ;
expr : NUM
     | RETURN { step(); return 7; }
     | expr '+' NUM { step(); $$ = Counted($1.value + $3.value); }
     | '(' { step(); $<Counted>$ = Counted(100); } expr ')' { step(); $$ = Counted($<Counted>2.value + $3.value); } ;
words : WORD
      | words WORD { step(); $$ = $1 + $2; } ;
%%
