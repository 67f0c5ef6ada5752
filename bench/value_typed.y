// Value speed, typed values: the language of value_raw.y parsed into an
// AST of std::unique_ptr nodes with std::string names and std::vector
// lists, with no new, delete or %destructor in the grammar.
// value_driver.h feeds both the same tokens.
%define api.value.type variant
%code requires {
#include <memory>
#include <string>
#include <vector>

struct Expr {
    int op;  // 'n' number, 'v' variable, 'c' call, 'u' negation, or the operator
    unsigned num = 0;
    std::string name;
    std::vector<std::unique_ptr<Expr>> args;
    // Destroyed in the reverse order: left, right, args, name, as the
    // destructor of value_raw.y frees them.
    std::unique_ptr<Expr> right, left;
    explicit Expr(int o) : op(o) {}
};

struct Stmt {
    std::string target;  // empty for an expression statement
    std::unique_ptr<Expr> value;
};
}
%code {
int yylex(yyParser::value_type &yylval);
void yyerror(const char *message);

static unsigned checksum;
}
%token <unsigned> NUM
%token <std::string> NAME
%type <std::unique_ptr<Expr>> expr
%type <std::unique_ptr<Stmt>> stmt
%type <std::vector<std::unique_ptr<Stmt>>> stmts
%type <std::vector<std::unique_ptr<Expr>>> args
%left '+' '-'
%left '*' '/'
%right UMINUS
%%
program : stmts                 { checksum = fold($1); }
        ;
stmts   : /* empty */           { }
        | stmts stmt            { $$ = std::move($1); if ($2) $$.push_back(std::move($2)); }
        ;
stmt    : NAME '=' expr ';'     { $$.reset(new Stmt{std::move($1), std::move($3)}); }
        | expr ';'              { $$.reset(new Stmt{std::string(), std::move($1)}); }
        | error ';'             { yyerrok; }
        ;
expr    : expr '+' expr         { $$ = binary('+', std::move($1), std::move($3)); }
        | expr '-' expr         { $$ = binary('-', std::move($1), std::move($3)); }
        | expr '*' expr         { $$ = binary('*', std::move($1), std::move($3)); }
        | expr '/' expr         { $$ = binary('/', std::move($1), std::move($3)); }
        | '-' expr %prec UMINUS { $$.reset(new Expr('u')); $$->left = std::move($2); }
        | '(' expr ')'          { $$ = std::move($2); }
        | NUM                   { $$.reset(new Expr('n')); $$->num = $1; }
        | NAME                  { $$.reset(new Expr('v')); $$->name = std::move($1); }
        | NAME '(' args ')'     { $$.reset(new Expr('c')); $$->name = std::move($1);
                                  $$->args = std::move($3); }
        ;
args    : expr                  { $$.push_back(std::move($1)); }
        | args ',' expr         { $$ = std::move($1); $$.push_back(std::move($3)); }
        ;
%%
#define PARSE_NAME "value_typed"
#define VALUE_TYPE yyParser::value_type
static unsigned mix(unsigned h, int op, unsigned num, const std::string &name);

static std::unique_ptr<Expr> binary(int op, std::unique_ptr<Expr> left,
                                    std::unique_ptr<Expr> right) {
    std::unique_ptr<Expr> e(new Expr(op));
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
}

static unsigned fold(unsigned h, const Expr &e) {
    h = mix(h, e.op, e.num, e.name);
    if (e.left) h = fold(h, *e.left);
    if (e.right) h = fold(h, *e.right);
    for (const auto &a : e.args) h = fold(h, *a);
    return h;
}

static unsigned fold(const std::vector<std::unique_ptr<Stmt>> &program) {
    unsigned h = 0;
    for (const auto &s : program) h = fold(mix(h, '=', 0, s->target), *s->value);
    return h;
}

#include "value_driver.h"

static void bind_lexer(yyParser &) {}

int yylex(yyParser::value_type &yylval) {
    const Token &t = *next_token++;
    if (t.code == NUM)
        yylval.emplace<unsigned>(t.value);
    else if (t.code == NAME)
        yylval.emplace<std::string>(names[t.value]);
    return t.code;
}
