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
#include <vector>

#include "grammar.h"
#include "scanner.h"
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
    kept_pos first_at;  // the first @$, for the check against %locations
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

class GrammarReader : public Scanner {
public:
    GrammarReader(FILE *grammar, CodeWriter &writer) : Scanner(grammar), code(writer) {}

    // The declarations section (reader_decls.cpp), up to its "%%".
    void read_declarations();
    // The rules section (reader_rules.cpp), up to the second "%%" or the end
    // of the input.
    void read_grammar();
    // The rest of the line of the second "%%", for the code generator
    // (reader_pack.cpp).
    void keep_trailer();
    // The symbols of every %destructor, once every symbol has been seen
    // (reader_runtime.cpp).
    void resolve_destructors();
    // The packing (reader_pack.cpp): the name pool, the undefined symbols,
    // the symbol numbers and values, the rules; and the destructors by
    // packed symbol number (reader_runtime.cpp).
    void pack_names();
    void check_symbols();
    void pack_symbols();
    void pack_destructors();
    void pack_grammar();

    // The result.  The declarations fill its declaration fields as they are
    // read; the packing fills the rest.
    Grammar g;

private:
    // reader_decls.cpp
    bucket *get_literal();
    bucket *get_name();
    void declare_alias(bucket *bp);
    void declare_tokens(int assoc);
    void declare_types();
    void declare_start();
    void copy_ident();
    void copy_text();
    void copy_union();
    void declare_expect(int *count, int *count_line);
    void declare_define();

    // reader_runtime.cpp
    void read_braced(std::string &text, destructor_decl *d);
    void declare_destructor();
    void declare_param(bool parse, bool lex);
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
    void advance_to_start();

    CodeWriter &code;
    SymbolTable symtab;

    bucket *goal = nullptr;
    int prec = 0;

    std::vector<destructor_decl> destructor_decls;
    std::vector<destructor_target> destructor_targets;
    std::vector<lex_name> lex_names;
    std::vector<destructor_use> destructor_uses;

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
};

#endif
