/*
 * A small language parsed into a syntax tree (ast.h), which main.cpp then
 * runs:
 *
 *     let name = expr;          print expr, expr, ...;
 *
 * where an expression is a number, a variable, a call such as max(a, b),
 * the four operators with the usual precedence, a negation or an expression
 * in parentheses; `#` starts a comment that runs to the end of the line.
 *
 * The grammar uses typed values: every symbol's type is a C++ type, and
 * the values are real objects, moved out of $1, $2, ... with std::move.
 * The tree is held by std::unique_ptr from the token up, so there is no new,
 * delete or %destructor here: what error recovery throws away, the parser
 * destroys.  A syntax error is reported at its line and column, and the
 * statement is skipped up to its ';'.
 */
%define api.value.type variant
%locations
%param { Script &script }

%code requires {
#include "ast.h"

// One parse: the lexer's place in the text, the errors so far, the result.
struct Script {
    const char *file;
    const char *p;  // the next character
    int line = 1, column = 1;
    int errors = 0;
    Program program;

    Script(const char *name, const char *text) : file(name), p(text) {}
};
}

%code {
#include <stdio.h>
#include <stdlib.h>

static int yylex(yyParser::value_type &yylval, YYLTYPE &yylloc, Script &script);
static void yyerror(const YYLTYPE &at, Script &script, const char *message);

static Place place(const YYLTYPE &at) { return {at.first_line, at.first_column}; }

static std::unique_ptr<Expr> binary(char op, std::unique_ptr<Expr> left,
                                    std::unique_ptr<Expr> right, const YYLTYPE &at) {
    auto e = std::make_unique<Expr>(Expr::Binary, place(at));
    e->op = op;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
}
}

%token <double> NUMBER
%token <std::string> NAME
%token LET PRINT
%type <std::unique_ptr<Stmt>> stmt
%type <std::unique_ptr<Expr>> expr
%type <Program> stmts
%type <ExprList> list
%left '+' '-'
%left '*' '/'
%right NEG

%%
script : stmts                 { script.program = std::move($1); }
       ;

stmts  : %empty                { /* no statement yet: an empty Program */ }
       | stmts stmt            { $$ = std::move($1);
                                 if ($2) $$.push_back(std::move($2)); }
       ;

stmt   : LET NAME '=' expr ';' { $$ = std::make_unique<Stmt>(Stmt::Let, place(@1));
                                 $$->name = std::move($2);
                                 $$->values.push_back(std::move($4)); }
       | PRINT list ';'        { $$ = std::make_unique<Stmt>(Stmt::Print, place(@1));
                                 $$->values = std::move($2); }
       | error ';'             { yyerrok; /* $$ stays empty: nothing to run */ }
       ;

list   : expr                  { $$.push_back(std::move($1)); }
       | list ',' expr         { $$ = std::move($1);
                                 $$.push_back(std::move($3)); }
       ;

expr   : NUMBER                { $$ = std::make_unique<Expr>(Expr::Number, place(@1));
                                 $$->number = $1; }
       | NAME                  { $$ = std::make_unique<Expr>(Expr::Variable, place(@1));
                                 $$->name = std::move($1); }
       | NAME '(' list ')'     { $$ = std::make_unique<Expr>(Expr::Call, place(@1));
                                 $$->name = std::move($1);
                                 $$->args = std::move($3); }
       | expr '+' expr         { $$ = binary('+', std::move($1), std::move($3), @2); }
       | expr '-' expr         { $$ = binary('-', std::move($1), std::move($3), @2); }
       | expr '*' expr         { $$ = binary('*', std::move($1), std::move($3), @2); }
       | expr '/' expr         { $$ = binary('/', std::move($1), std::move($3), @2); }
       | '-' expr %prec NEG    { $$ = std::make_unique<Expr>(Expr::Negate, place(@1));
                                 $$->left = std::move($2); }
       | '(' expr ')'          { $$ = std::move($2); }
       ;
%%
static void yyerror(const YYLTYPE &at, Script &script, const char *message) {
    fprintf(stderr, "%s:%d:%d: %s\n", script.file, at.first_line, at.first_column, message);
    ++script.errors;
}

static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns the next token; a NUMBER or NAME gets its value by emplace, with
// the type the grammar declares for it.
static int yylex(yyParser::value_type &yylval, YYLTYPE &yylloc, Script &script) {
    const char *&p = script.p;
    for (;;) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            ++script.column;
        } else if (*p == '\n') {
            ++p;
            ++script.line;
            script.column = 1;
        } else if (*p == '#') {
            while (*p != '\n' && *p != '\0') ++p;
        } else {
            break;
        }
    }
    yylloc.first_line = yylloc.last_line = script.line;
    yylloc.first_column = yylloc.last_column = script.column;
    if (*p == '\0') return 0;
    const char *start = p;
    int token;
    if (is_digit(*p)) {
        while (is_digit(*p) || *p == '.') ++p;
        yylval.emplace<double>(strtod(start, nullptr));
        token = NUMBER;
    } else if (is_letter(*p)) {
        while (is_letter(*p) || is_digit(*p)) ++p;
        std::string word(start, p);
        if (word == "let") {
            token = LET;
        } else if (word == "print") {
            token = PRINT;
        } else {
            yylval.emplace<std::string>(std::move(word));
            token = NAME;
        }
    } else {
        token = *p++;
    }
    script.column += static_cast<int>(p - start);
    yylloc.last_column = script.column;
    return token;
}

int parse(const char *file, const char *text, Program &program) {
    Script script(file, text);
    yyParser parser(script);
    parser.yyparse();
    program = std::move(script.program);
    return script.errors;
}
