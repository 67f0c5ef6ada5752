// The packed grammar: what the reader hands on to every later phase, and the
// declarations the code generator needs besides the rules.  reader makes it
// (reader.h); lr0, lalr, mkpar, verbose, output, explain and graph take it by
// const reference and never change it.
//
// Symbols 0 .. ntokens-1 are tokens ("$end" is 0, "error" 1); start_symbol ==
// ntokens is "$accept", start_symbol + 1 the goal, the other nonterminals
// follow.  Rules 0 and 1 are placeholders, rule 2 is "$accept : goal $end",
// the grammar's own rules are 3 .. nrules-1.  Rule r's right side is
// ritem[rrhs[r]] .. and ends with the entry -r; item numbers index ritem.
#ifndef TARN_GRAMMAR_H
#define TARN_GRAMMAR_H

#include <cstddef>
#include <string>
#include <vector>

// ASSOC_PRECEDENCE: a %precedence level, which orders rules and tokens but
// leaves a tie between a rule and a token of its own level a conflict.
enum { ASSOC_NONE = 0, ASSOC_LEFT = 1, ASSOC_RIGHT = 2, ASSOC_NONASSOC = 3, ASSOC_PRECEDENCE = 4 };

// A %parse-param or %param declaration, on one line; its name is the last
// identifier in it.
struct parse_param {
    std::string decl;
    size_t name_at;
    size_t name_len;
    std::string name() const { return decl.substr(name_at, name_len); }
};

// The symbols that share one %destructor and one value type.  The code is
// translated: $$ reads the value through yyvaluep, @$ the location through
// yylocp.
struct destructor_group {
    int lineno;  // the line of the code's opening brace
    std::string code;
    std::vector<short> symbols;  // packed symbol numbers
};

// What a grammar's own declarations ask of the run, as options of the command
// line would (%file-prefix, %name-prefix, %output, %debug, ...).  The driver
// takes each one that the command line left unset; an empty string or false:
// not declared.
struct DeclaredOptions {
    std::string file_prefix;    // %file-prefix
    std::string symbol_prefix;  // %name-prefix, %define api.prefix
    std::string code_name;      // %output
    std::string header_name;    // %defines "FILE", %header "FILE"
    bool trace = false;         // %debug, %define parse.trace
    bool verbose = false;       // %verbose
    bool no_lines = false;      // %no-lines
};

// A case of the actions' switch in the action work file: its rule (by its
// number in the generated tables) and the offset of the end of its
// `case N:` label, where the code writer puts the rule's length and left
// side (output.cpp).
struct action_case {
    int rule;
    long label_end;
};

// The text of a %code block and the grammar-file line where it began.
struct code_block {
    int lineno;
    std::string text;
};

struct Grammar {
    int nsyms = 0;
    int ntokens = 0;
    int nvars = 0;
    int start_symbol = 0;
    int nrules = 0;
    int nitems = 0;

    // By symbol number.  The names point into name_pool.
    std::vector<const char *> symbol_name;
    std::vector<short> symbol_value;
    std::vector<short> symbol_prec;
    std::vector<char> symbol_assoc;
    std::vector<char> name_pool;
    // By token number: the literal a %token NAME "alias" gave the token, as
    // the reader stores a literal's name, or empty.  It is the token's name
    // in the parser's messages and traces.
    std::vector<std::string> token_alias;

    std::vector<short> ritem;  // nitems entries
    std::vector<short> rlhs;   // by rule number
    std::vector<short> rrhs;   // nrules + 1 entries: the last is nitems
    std::vector<short> rprec;
    std::vector<char> rassoc;
    // rule_line[r] is the grammar-file line where rule r begins: the line of
    // its left side, or of its '|' for a later alternative; for the empty
    // rule made from an action inside a rule, the line where that action
    // begins.  0 for the rules 0 .. 2, which the grammar file does not spell
    // out.
    std::vector<int> rule_line;

    // The conflicts the grammar accepts (%expect, %expect-rr), -1 when it
    // names no number, and the line of the declaration that set each.
    int expect_sr = -1, expect_rr = -1;
    int expect_sr_line = 0, expect_rr_line = 0;

    // What the declarations leave for the code generator: whether a %union
    // was read (its body waits in the union work file) and how many tags the
    // grammar named.
    bool unionized = false;
    int ntags = 0;

    // What a grammar opts into for its generated parser (%locations,
    // %destructor, %printer, %parse-param, %lex-param, %param, api.pure,
    // %code, %initial-action, the declared value types).  Without these
    // declarations every one stays empty and the output is that of a plain
    // grammar.  Read only by the code generator; tarn-explain ignores them.
    bool locations_used = false;
    // %define api.pure, %pure-parser: yylex gets pointers to the lookahead's
    // value and location, yyerror a pointer to its location.
    bool pure = false;
    // %define lr.default-reduction most.
    bool default_reduction_most = false;
    // %define api.stack growing: the stacks are on the heap, grow to a limit
    // set per object, and the class owns them (destructor, move).
    bool stack_growing = false;
    // %define api.value.type variant: a tag is a C++ type, the parser's
    // value_type holds a value of any of them in place, and every value is
    // destroyed once.  value_types lists the types in the order the grammar
    // first names them; the actions' cases (action work file) already carry
    // the typed references and each value's destruction.
    bool variant = false;
    std::vector<std::string> value_types;
    // By token code (up to the highest one): the index of the token's type in
    // value_types plus one, or 0 for a token without a value.
    std::vector<int> token_types;
    // The cases the reader wrote to the action work file, in file order.
    std::vector<action_case> action_cases;
    std::vector<parse_param> parse_params;
    // The parse parameters passed to yylex, in the order of their %lex-param
    // or %param declarations, as indices into parse_params.
    std::vector<int> lex_params;
    std::vector<destructor_group> destructor_groups;
    // The same for %printer: the code that prints a value in the trace.
    std::vector<destructor_group> printer_groups;
    // %code requires, %code provides, %code and %code top, in the order they
    // were declared within each kind.
    std::vector<code_block> code_requires, code_provides, code_plain, code_top;

    // %initial-action's code, braces included, translated ($$ is yylval, @$
    // yylloc); lineno 0: none.
    code_block initial_action{0, std::string()};
    // %define api.value.type {TYPE} and api.location.type {TYPE}: the types
    // YYSTYPE and YYLTYPE name; empty: the usual ones.
    std::string value_type;
    std::string location_type;

    DeclaredOptions options;
    // The #ident lines, each ended by its newline, for the top of the table
    // file.
    std::string ident_lines;
    int nident_lines = 0;

    // Whether an action or a %{ %} block names YYERROR outside comments and
    // strings: only then does the parser carry the lines of that path.
    bool error_macro_used = false;
    // %define parse.error verbose (or detailed), or %error-verbose: syntax
    // errors name the unexpected token and the expected ones, and the parser
    // carries the name table and the calls that list the expected tokens.
    bool error_verbose = false;

    // The trailing section.  When the grammar has a second "%%", the rest of
    // that line after the mark, up to and including its newline (just "\n"
    // when the mark ends the line; a last line without a newline gets one;
    // any bytes, NUL included), and the line's number; the grammar stream
    // then stands at the start of the next line (or at the end of the input),
    // where the code generator goes on copying.  has_trailer is false when
    // the input ends in the rules section.
    bool has_trailer = false;
    int trailer_lineno = 0;
    std::string trailer_line;

    Grammar() = default;
    // The names point into the grammar's own pool: a copy would point into
    // the original's, so a grammar only moves.
    Grammar(const Grammar &) = delete;
    Grammar &operator=(const Grammar &) = delete;
    Grammar(Grammar &&) = default;
    Grammar &operator=(Grammar &&) = default;

    // The rule an item belongs to: the entry -r that ends its right side.
    int rule_of_item(int item) const {
        const short *sp = ritem.data() + item;
        while (*sp >= 0) sp++;
        return -*sp;
    }
    // A token's name in the parser's messages and traces: its alias, or its
    // name.
    const char *token_display(int token) const {
        const size_t t = static_cast<size_t>(token);
        return t < token_alias.size() && !token_alias[t].empty() ? token_alias[t].c_str()
                                                                 : symbol_name[t];
    }
    // Fills name_pool and symbol_name from `names`, one per symbol number.
    void set_symbol_names(const std::vector<std::string> &names);
};

#endif
