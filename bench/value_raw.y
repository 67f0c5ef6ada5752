%{
// Value speed, classic mode: a statement language parsed into an AST of
// raw pointers held in %union, built with new and freed with delete, the
// names as std::string objects of their own.  value_typed.y is the same
// language with typed values; value_driver.h feeds both the same tokens.
#include <string>
#include <vector>

int yylex();
void yyerror(const char *message);

struct Expr {
    int op;  // 'n' number, 'v' variable, 'c' call, 'u' negation, or the operator
    unsigned num = 0;
    std::string name;
    Expr *left = nullptr, *right = nullptr;
    std::vector<Expr *> args;
    explicit Expr(int o) : op(o) {}
    ~Expr() {
        delete left;
        delete right;
        for (Expr *a : args) delete a;
    }
};

struct Stmt {
    std::string target;  // empty for an expression statement
    Expr *value;
    ~Stmt() { delete value; }
};

static unsigned checksum;
%}
%union {
    unsigned num;
    std::string *name;
    Expr *expr;
    Stmt *stmt;
    std::vector<Stmt *> *stmts;
    std::vector<Expr *> *args;
}
%token <num> NUM
%token <name> NAME
%type <expr> expr
%type <stmt> stmt
%type <stmts> stmts
%type <args> args
%destructor { delete $$; } <name> <expr> <stmt>
%destructor { for (auto *s : *$$) delete s; delete $$; } <stmts>
%destructor { for (auto *a : *$$) delete a; delete $$; } <args>
%left '+' '-'
%left '*' '/'
%right UMINUS
%%
program : stmts                 { checksum = fold(*$1); for (Stmt *s : *$1) delete s; delete $1; }
        ;
stmts   : /* empty */           { $$ = new std::vector<Stmt *>; }
        | stmts stmt            { $$ = $1; if ($2) $$->push_back($2); }
        ;
stmt    : NAME '=' expr ';'     { $$ = new Stmt{std::move(*$1), $3}; delete $1; }
        | expr ';'              { $$ = new Stmt{std::string(), $1}; }
        | error ';'             { $$ = nullptr; yyerrok; }
        ;
expr    : expr '+' expr         { $$ = binary('+', $1, $3); }
        | expr '-' expr         { $$ = binary('-', $1, $3); }
        | expr '*' expr         { $$ = binary('*', $1, $3); }
        | expr '/' expr         { $$ = binary('/', $1, $3); }
        | '-' expr %prec UMINUS { $$ = new Expr('u'); $$->left = $2; }
        | '(' expr ')'          { $$ = $2; }
        | NUM                   { $$ = new Expr('n'); $$->num = $1; }
        | NAME                  { $$ = new Expr('v'); $$->name = std::move(*$1); delete $1; }
        | NAME '(' args ')'     { $$ = new Expr('c'); $$->name = std::move(*$1); delete $1;
                                  $$->args = std::move(*$3); delete $3; }
        ;
args    : expr                  { $$ = new std::vector<Expr *>; $$->push_back($1); }
        | args ',' expr         { $$ = $1; $$->push_back($3); }
        ;
%%
#define PARSE_NAME "value_raw"
#define VALUE_TYPE YYSTYPE
static unsigned mix(unsigned h, int op, unsigned num, const std::string &name);

static Expr *binary(int op, Expr *left, Expr *right) {
    Expr *e = new Expr(op);
    e->left = left;
    e->right = right;
    return e;
}

static unsigned fold(unsigned h, const Expr *e) {
    h = mix(h, e->op, e->num, e->name);
    if (e->left) h = fold(h, e->left);
    if (e->right) h = fold(h, e->right);
    for (const Expr *a : e->args) h = fold(h, a);
    return h;
}

static unsigned fold(const std::vector<Stmt *> &program) {
    unsigned h = 0;
    for (const Stmt *s : program) h = fold(mix(h, '=', 0, s->target), s->value);
    return h;
}

#include "value_driver.h"

static YYSTYPE *lval;
static void bind_lexer(yyParser &p) { lval = p.getLVal(); }

int yylex() {
    const Token &t = *next_token++;
    if (t.code == NUM)
        lval->num = t.value;
    else if (t.code == NAME)
        lval->name = new std::string(names[t.value]);
    return t.code;
}
