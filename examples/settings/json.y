/* JSON: one value, with objects, arrays, strings, numbers, true, false and
   null.  The first error ends the parse. */
%{
#include <string>
#include <vector>

#include "formats.h"
#include "json_lexer.h"

static int yylex();
static void yyerror(const char *message);

// The parse in progress (one at a time).
static JsonLexer *lexer;
static jsParser *parser;
static Document *doc;
static Value *result;
static const std::string *file_name;
static std::vector<std::string> *errors;
%}

%union {
    Value *value;
    double number;
    const std::string *text;
}

%token <text> JS_STRING
%token <number> JS_NUMBER
%token JS_TRUE JS_FALSE JS_NULL JS_BAD

%type <value> value object members array elements

%start document

%%

document : value                    { result = $1; }
         ;

value : object
      | array
      | JS_STRING                   { $$ = doc->string(*$1); }
      | JS_NUMBER                   { $$ = doc->number($1); }
      | JS_TRUE                     { $$ = doc->boolean(true); }
      | JS_FALSE                    { $$ = doc->boolean(false); }
      | JS_NULL                     { $$ = doc->make(Value::Kind::Null); }
      ;

object : '{' '}'                    { $$ = doc->make(Value::Kind::Object); }
       | '{' members '}'            { $$ = $2; }
       ;

members : JS_STRING ':' value       { $$ = doc->make(Value::Kind::Object); $$->set(*$1, $3); }
        | members ',' JS_STRING ':' value
                                    { $$ = $1; $$->set(*$3, $5); }
        ;

array : '[' ']'                     { $$ = doc->make(Value::Kind::Array); }
      | '[' elements ']'            { $$ = $2; }
      ;

elements : value                    { $$ = doc->make(Value::Kind::Array); $$->items.push_back($1); }
         | elements ',' value       { $$ = $1; $$->items.push_back($3); }
         ;

%%

static int yylex() { return lexer->next(parser->getLVal()); }

static void yyerror(const char *message) {
    std::string text = lexer->problem.empty() ? message : lexer->problem;
    lexer->problem.clear();
    errors->push_back(*file_name + ":" + std::to_string(lexer->line()) + ": " + text);
}

bool read_json(const std::string &name, const std::string &text, Document &d,
               Value *&out, std::vector<std::string> &errs) {
    JsonLexer lex(text, d);
    jsParser p;
    lexer = &lex;
    parser = &p;
    doc = &d;
    result = nullptr;
    file_name = &name;
    errors = &errs;
    const bool ok = p.yyparse() == 0;
    out = result;
    return ok && result;
}
