// The working state of one read of a grammar, shared by the reader's parts:
// the scanner, the symbol table, what the declarations leave for later (the
// start symbol, the precedence level, the runtime declarations waiting to be
// checked), the unpacked rules, and the Grammar being filled.  reader()
// (reader.cpp) makes one GrammarReader, runs its steps in order and takes the
// packed Grammar from it; everything else it holds goes with it, also when a
// diagnostic ends the run in the middle.  Each step is defined in the file of
// its section: reader_decls.cpp, reader_runtime.cpp, reader_rules.cpp,
// reader_pack.cpp.
#ifndef TARN_READER_STATE_H
#define TARN_READER_STATE_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "grammar.h"
#include "scanner.h"
#include "settings.h"
#include "skeleton.h"
#include "symtab.h"

// A $$, $<tag>$ or @$ in destructor code, at an offset of the code's text
// where its translation goes.
struct code_ref {
    size_t at;
    char kind;  // 'v' the value, 'l' the location
    std::string tag;
};

struct destructor_decl {
    int lineno;
    std::string text;
    std::vector<code_ref> refs;
    kept_pos first_at;  // the first @$, which turns %locations on
};

// One entry of a %destructor's symbol list.
enum { TARGET_SYMBOL, TARGET_TAG, TARGET_TAGGED, TARGET_UNTAGGED };
struct destructor_target {
    int kind;
    std::string name;  // symbol name or tag
    int decl;
    kept_pos where;
};

// A %lex-param name waiting to be matched with a parse parameter.
struct lex_name {
    std::string name;
    kept_pos where;
};

// A symbol with its destructor, found once the rules have been read.
struct destructor_use {
    bucket *symbol;
    int decl;
    std::string tag;
};

// The declarations of one kind of code that belongs to symbols, %destructor
// or %printer: their code, their symbol lists until the rules have been
// read, and then the symbols each one serves.
struct symbol_code_kind {
    const char *keyword;
    std::vector<destructor_decl> decls;
    std::vector<destructor_target> targets;
    std::vector<destructor_use> uses;
};

// One declaration as the declaration table (reader_table.cpp) meets it: the
// place of its '%' for messages (a position of the scanner, open while the
// declaration is read), its word as written, and the string argument the
// table reads for the forms that take one.
struct decl_arg {
    const Scanner *scanner = nullptr;
    saved_pos at;
    int lineno() const { return at.lineno; }
    const char *line() const { return scanner->pos_line(at); }
    const char *cptr() const { return scanner->pos_cptr(at); }
    std::string word;
    std::string value;
    bool given = false;  // whether an optional string was there
};

// An action of the typed-value mode (%define api.value.type variant), kept
// until the reader knows whether it ends its rule or is embedded: only then
// are the type of its $$ and the values it destroys known.
struct typed_action {
    bool open = false;
    int rule = 0;      // its case number
    int lineno = 0;    // where it begins
    int nrhs = 0;      // the symbols of the rule before it
    std::string text;  // its line directive and its translated code
    bool bare_lhs = false;            // it names $$
    const char *lhs_tag = nullptr;    // the T of its $<T>$
};

class GrammarReader;

// One entry of the declaration table (reader_table.cpp): the word, the
// argument it takes, which the table's reader reads before the handler runs
// (own: the handler reads its arguments itself), and the handler.
struct declaration_entry {
    enum Form {
        FORM_NONE,        // %locations
        FORM_STRING,      // %require "3.2", %name-prefix "p", also %name-prefix = "p"
        FORM_OPT_STRING,  // %defines, %defines "parse.h"
        FORM_OWN,         // symbols, tags, numbers, braces
    };
    const char *name;
    Form form;
    void (*handle)(GrammarReader &r, const decl_arg &a);
};

class GrammarReader : public Scanner {
public:
    explicit GrammarReader(FILE *grammar) : Scanner(grammar) {}

    // The declarations section (reader_decls.cpp), up to its "%%".
    void read_declarations();
    // The rules section (reader_rules.cpp), up to the second "%%" or the end
    // of the input.
    void read_grammar();
    // The rest of the line of the second "%%", for the code generator
    // (reader_pack.cpp).
    void keep_trailer();
    // The symbols of every %destructor and %printer, once every symbol has
    // been seen (reader_runtime.cpp).
    void resolve_destructors() {
        resolve_symbol_code(destructors);
        resolve_symbol_code(printers);
    }
    // The packing (reader_pack.cpp): the name pool, the undefined symbols,
    // the symbol numbers and values, the rules; and the destructors by
    // packed symbol number (reader_runtime.cpp).
    void pack_names();
    void check_symbols();
    void pack_symbols();
    void pack_value_types(const std::vector<bucket *> &v);
    void pack_destructors() {
        g.destructor_groups = pack_symbol_code(destructors);
        g.printer_groups = pack_symbol_code(printers);
    }
    void pack_grammar();

    // The result.  The declarations fill its declaration fields as they are
    // read; the packing fills the rest.
    Grammar g;

private:
    // reader_table.cpp: the tables of declarations and %define variables,
    // the declarations they add to tarn's own, and the words of the rules
    // section.
    // The table's entry for a declaration word in lower case, or null.
    static const declaration_entry *find_declaration(const char *name);
    void read_declaration();
    void read_string_argument(decl_arg &a, bool optional);
    void declare_define(const decl_arg &a);
    void declare_code(const decl_arg &a);
    void declare_nterm();
    void declare_initial_action();
    // After a '%' of the rules section that begins a word; false when the
    // word ended the rule's marks (never: every word is handled or refused).
    void read_rules_word();
    void declare_rule_prec();
    bool lines() const { return !lflag && !g.options.no_lines; }

    // reader_decls.cpp
    bucket *get_literal();
    bucket *get_name();
    void declare_alias(bucket *bp);
    void declare_tokens(int assoc);
    void declare_types();
    void declare_start();
    void copy_ident();
    void copy_text();
    text_sink text_out();
    void text_directive(int at_lineno);
    void flush_declared_text();
    void copy_union();
    void declare_expect(int *count, int *count_line);

    // reader_runtime.cpp
    void read_braced(std::string &text, destructor_decl *d);
    // %destructor and %printer: code, then symbols, tags, <*> and <>.
    void declare_symbol_code(symbol_code_kind &kind);
    void resolve_symbol_code(symbol_code_kind &kind);
    std::vector<destructor_group> pack_symbol_code(symbol_code_kind &kind);
    void declare_param(bool parse, bool lex);
    void declare_one_param(bool parse, bool lex);
    void check_runtime_declarations();

    // reader_rules.cpp
    void initialize_grammar();
    void expand_items();
    void expand_rules();
    void add_items(int n);
    void commit_item(bucket *bp);
    void push_rhs(bucket *bp);
    void start_rule(bucket *bp, int s_lineno);
    void end_rule();
    void insert_empty_rule();
    void add_symbol();
    int mark_symbol();
    void copy_action();
    // Writes the label `case RULE:` of an action's case and notes where it
    // ends (Grammar::action_cases).
    void case_label(long rule);
    // The typed-value mode's case of a rule: the action kept in
    // typed_pending, if any, or the default action of a rule without one.
    void close_typed_action(bool embedded);
    void typed_default_action();
    // Where the result of a typed case comes from: yylhs, a value-initialised
    // value, or $1 left in its slot.
    enum result_from { RESULT_LHS, RESULT_VALUE_INITIALISED, RESULT_KEEP_FIRST };
    void typed_epilogue(const char *lhs_tag, int n, result_from from);
    enum { NOT_A_NAME = -1 };
    long named_reference(long n);
    void advance_to_start();

    SymbolTable symtab;

    bucket *goal = nullptr;
    int prec = 0;

    // The first section's copied text and its line directives (offset in
    // the text, grammar line), until its "%%" (reader_decls.cpp).
    bool in_declarations = true;
    std::string declared_text;
    std::vector<std::pair<size_t, int>> declared_directives;
    // The rule being read was marked %empty.
    bool empty_marked = false;

    symbol_code_kind destructors{"%destructor", {}, {}, {}};
    symbol_code_kind printers{"%printer", {}, {}, {}};
    std::vector<lex_name> lex_names;

    // The unpacked rules.  pitem holds the right sides of the closed rules,
    // each ended by a null entry; the right side of the rule being read waits
    // in rhs until the rule is closed, so that an embedded action's empty
    // rule can be closed before it without moving the symbols read so far.
    // nitems counts both parts.  The vectors' sizes are their room: npitem
    // and nrhs entries are used, and plhs, rprec, rassoc and rule_line are
    // indexed by rule number up to nrules.
    std::vector<bucket *> pitem;
    int npitem = 0;
    std::vector<bucket *> rhs;
    int nrhs = 0;
    // The names given in brackets to the symbols of rhs and to the rule's
    // left side, for named references; empty: none.
    std::vector<std::string> rhs_alias;
    std::string lhs_alias;
    std::vector<bucket *> plhs;
    std::vector<short> rprec;
    std::vector<char> rassoc;
    std::vector<int> rule_line;
    int nrules = 0;
    int nitems = 0;
    bool last_was_action = false;
    // The line where the last action began, for the empty rule it may become.
    int action_lineno = 0;
    int gensym = 0;
    typed_action typed_pending;
};

#endif
