/* The settings format: "key = value" lines, grouped under "[section]" or
   "[section.subsection]" headers.  Values are strings, numbers, booleans
   (true/false, yes/no, on/off) and bracketed lists.  A line in error is
   reported and skipped, so that every bad line of a file is reported. */
%{
#include <string>
#include <vector>

#include "formats.h"
#include "settings_lexer.h"

static int yylex();
static void yyerror(const char *message);

// The parse in progress (one at a time).
static SettingsLexer *lexer;
static stParser *parser;
static Document *doc;
static Value *root;
static Value *section;
static const std::string *file_name;
static std::vector<std::string> *errors;
%}

%union {
    Value *value;
    double number;
    bool flag;
    const std::string *text;
}

%token <text> ST_NAME ST_STRING
%token <number> ST_NUMBER
%token <flag> ST_BOOLEAN
%token ST_NEWLINE ST_BAD

%type <value> path value list items

%%

file : /* empty */
     | file line
     ;

line : header ST_NEWLINE
     | assignment ST_NEWLINE
     | error ST_NEWLINE             { yyerrok; }
     ;

header : '[' path ']'               { section = $2; }
       ;

path : ST_NAME                      { $$ = child_object(*doc, root, *$1); }
     | path '.' ST_NAME             { $$ = child_object(*doc, $1, *$3); }
     ;

assignment : ST_NAME '=' value      { section->set(*$1, $3); }
           ;

value : ST_STRING                   { $$ = doc->string(*$1); }
      | ST_NUMBER                   { $$ = doc->number($1); }
      | ST_BOOLEAN                  { $$ = doc->boolean($1); }
      | list
      ;

list : '[' ']'                      { $$ = doc->make(Value::Kind::Array); }
     | '[' items ']'                { $$ = $2; }
     | '[' items ',' ']'            { $$ = $2; }
     ;

items : value                       { $$ = doc->make(Value::Kind::Array); $$->items.push_back($1); }
      | items ',' value             { $$ = $1; $$->items.push_back($3); }
      ;

%%

static int yylex() { return lexer->next(parser->getLVal()); }

static void yyerror(const char *message) {
    std::string text = lexer->problem.empty() ? message : lexer->problem;
    lexer->problem.clear();
    errors->push_back(*file_name + ":" + std::to_string(lexer->line()) + ": " + text);
}

bool read_settings(const std::string &name, const std::string &text, Document &d,
                   Value *&result, std::vector<std::string> &errs) {
    SettingsLexer lex(text, d);
    stParser p;
    lexer = &lex;
    parser = &p;
    doc = &d;
    root = section = d.make(Value::Kind::Object);
    file_name = &name;
    errors = &errs;
    const size_t before = errs.size();
    const int status = p.yyparse();
    result = root;
    return status == 0 && errs.size() == before;
}
