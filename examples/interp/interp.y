/*
 * A small interpreter: statements `let name = expr;` and
 * `print expr, ...;`, where an expression is a number, a string in double
 * quotes, a variable, a sum (numbers add, strings join) or an expression
 * in parentheses.  `#` starts a
 * comment that runs to the end of the line.
 *
 * Every error names the line and column where it is: a syntax error the
 * offending token, an undefined variable its name, a bad sum its '+'.
 * A statement with an error is skipped up to its ';' and the run goes on.
 *
 * The interpreter shows the three runtime declarations of tarn:
 *   %locations   every value has its place in the script;
 *   %destructor  the strings and values that a skipped statement leaves
 *                behind are deleted, so an erroneous script leaks nothing;
 *   %param       the interpreter's state reaches the lexer and yyerror as
 *                a parameter, so two scripts can run side by side.
 */
%{
#include <stdio.h>

#include <map>
#include <string>

struct Value {
    bool is_text;
    double number;
    std::string text;
};

// The state of one run: the script, the lexer's position, the variables.
struct Interp {
    const char *file;
    const char *p;
    int line, column;
    std::map<std::string, Value> variables;
    int errors;
    void *lval;   // the parser's token value, set by run()
    void *lloc;   // the parser's token location
};
%}

%locations
%union {
    Value *value;
    std::string *name;
}
%token <value> NUMBER STRING
%token <name> NAME
%token LET PRINT
%type <value> expr
%left '+'
%destructor { delete $$; } <*>
%param { Interp *in }

%%
script : | script stmt ;

stmt : LET NAME '=' expr ';'  { assign(in, *$2, $4); delete $2; }
     | PRINT list ';'         { putchar('\n'); }
     | error ';'              { yyerrok; }
     ;

list : item | list ',' item ;

item : expr                   { show(*$1); delete $1; } ;

expr : NUMBER
     | STRING
     | NAME                   { $$ = lookup(in, *$1, @1); delete $1; if (!$$) YYERROR; }
     | expr '+' expr          { $$ = add(in, $1, $3, @2); if (!$$) YYERROR; }
     | '(' expr ')'           { $$ = $2; }
     ;
%%
static void report(Interp *in, const YYLTYPE &at, const std::string &message) {
    fprintf(stderr, "%s:%d:%d: %s\n", in->file, at.first_line, at.first_column, message.c_str());
    ++in->errors;
}

static void yyerror(const YYLTYPE &at, Interp *in, const char *message) {
    report(in, at, message);
}

static void assign(Interp *in, const std::string &name, Value *v) {
    in->variables[name] = *v;
    delete v;
}

static void show(const Value &v) {
    if (v.is_text)
        fputs(v.text.c_str(), stdout);
    else
        printf("%g", v.number);
}

static Value *lookup(Interp *in, const std::string &name, const YYLTYPE &at) {
    auto found = in->variables.find(name);
    if (found == in->variables.end()) {
        report(in, at, "undefined variable " + name);
        return nullptr;
    }
    return new Value(found->second);
}

// Takes both operands: numbers add, strings join; a number and a string
// are an error at the '+'.
static Value *add(Interp *in, Value *a, Value *b, const YYLTYPE &at) {
    Value *sum = nullptr;
    if (a->is_text != b->is_text)
        report(in, at, "cannot add a number and a string");
    else if (a->is_text)
        sum = new Value{true, 0, a->text + b->text};
    else
        sum = new Value{false, a->number + b->number, ""};
    delete a;
    delete b;
    return sum;
}

static int yylex(Interp *in) {
    YYSTYPE *lval = static_cast<YYSTYPE *>(in->lval);
    YYLTYPE *loc = static_cast<YYLTYPE *>(in->lloc);
    const char *&p = in->p;
    for (;;) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            ++in->column;
        } else if (*p == '\n') {
            ++p;
            ++in->line;
            in->column = 1;
        } else if (*p == '#') {
            while (*p != '\n' && *p != '\0') ++p;
        } else {
            break;
        }
    }
    if (*p == '\0') return 0;
    loc->first_line = loc->last_line = in->line;
    loc->first_column = in->column;
    const char *start = p;
    int token;
    if (*p >= '0' && *p <= '9') {
        double n = 0;
        while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
        lval->value = new Value{false, n, ""};
        token = NUMBER;
    } else if (*p == '"') {
        ++p;
        while (*p != '"' && *p != '\n' && *p != '\0') ++p;
        lval->value = new Value{true, 0, std::string(start + 1, p)};
        if (*p == '"') ++p;
        token = STRING;
    } else if ((*p >= 'a' && *p <= 'z') || *p == '_') {
        while ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_') ++p;
        std::string word(start, p);
        if (word == "let") {
            token = LET;
        } else if (word == "print") {
            token = PRINT;
        } else {
            lval->name = new std::string(word);
            token = NAME;
        }
    } else {
        token = *p++;
    }
    in->column += static_cast<int>(p - start);
    loc->last_column = in->column;
    return token;
}

int run(const char *file, const char *text) {
    Interp in{file, text, 1, 1, {}, 0, nullptr, nullptr};
    yyParser parser(&in);
    in.lval = parser.getLVal();
    in.lloc = parser.getLLoc();
    int result = parser.yyparse();
    return result != 0 || in.errors != 0;
}
