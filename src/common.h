// Declarations shared by more than one module of tarn: settings, streams,
// the diagnostic catalogue, the symbol record, the packed grammar, the
// automaton records and the parse-action tables.  Each table is owned by the
// module named in its comment; the others only read it.
#ifndef TARN_COMMON_H
#define TARN_COMMON_H

#include <cstddef>
#include <cstdio>

// An internal invariant that no input can break.  It stays in release builds
// and prints the failed condition before aborting.
#define TARN_ASSERT(cond) \
    ((cond) ? (void)0 : tarn_assert_failed(#cond, __FILE__, __LINE__))
[[noreturn]] void tarn_assert_failed(const char *cond, const char *file, int line);

// ---------------------------------------------------------------- main
// Settings from the command line.
extern const char *myname;
extern const char *file_prefix;
extern const char *symbol_prefix;
extern const char *input_file_name;
extern char dflag, lflag, rflag, tflag, vflag;

// File names and streams.  Without -r, code_file is output_file and
// code_file_name is output_file_name.
extern char *action_file_name;
extern char *text_file_name;
extern char *union_file_name;
extern char *output_file_name;
extern char *code_file_name;
extern char *defines_file_name;
extern char *verbose_file_name;

extern FILE *input_file;
extern FILE *action_file;
extern FILE *text_file;
extern FILE *union_file;
extern FILE *output_file;
extern FILE *code_file;
extern FILE *defines_file;
extern FILE *verbose_file;

[[noreturn]] void done(int k);
// Ends the run at a broken internal invariant: removes the work files and
// aborts, leaving a core for the developer.
[[noreturn]] void abort_run();
void *allocate(size_t n);
void getargs(int argc, char **argv);
void set_signals();
void open_files();
// Flushes every output stream and ends the run with "cannot write" when one of
// them failed; called before a successful end.
void check_output_files();

// ---------------------------------------------------------------- error
[[noreturn]] void fatal(const char *msg);
[[noreturn]] void no_space();
[[noreturn]] void open_error(const char *filename);
[[noreturn]] void write_error(const char *filename);
[[noreturn]] void unexpected_EOF();
void print_pos(const char *st_line, const char *st_cptr);
[[noreturn]] void syntax_error(int st_lineno, const char *st_line, const char *st_cptr);
[[noreturn]] void unterminated_comment(int c_lineno, const char *c_line, const char *c_cptr);
[[noreturn]] void unterminated_string(int s_lineno, const char *s_line, const char *s_cptr);
[[noreturn]] void unterminated_text(int t_lineno, const char *t_line, const char *t_cptr);
[[noreturn]] void unterminated_union(int u_lineno, const char *u_line, const char *u_cptr);
[[noreturn]] void over_unionized(const char *u_cptr);
[[noreturn]] void illegal_tag(int t_lineno, const char *t_line, const char *t_cptr);
[[noreturn]] void illegal_character(const char *c_cptr);
[[noreturn]] void used_reserved(const char *s);
[[noreturn]] void tokenized_start(const char *s);
void retyped_warning(const char *s);
void reprec_warning(const char *s);
void revalued_warning(const char *s);
[[noreturn]] void value_out_of_range(const char *s);
[[noreturn]] void terminal_start(const char *s);
void restarted_warning();
[[noreturn]] void no_grammar();
[[noreturn]] void terminal_lhs(int s_lineno);
void prec_redeclared();
[[noreturn]] void unterminated_action(int a_lineno, const char *a_line, const char *a_cptr);
void dollar_warning(int a_lineno, int i);
[[noreturn]] void dollar_error(int a_lineno, const char *a_line, const char *a_cptr);
[[noreturn]] void untyped_lhs();
[[noreturn]] void untyped_rhs(int i, const char *s);
[[noreturn]] void unknown_rhs(int i);
void default_action_warning();
[[noreturn]] void undefined_goal(const char *s);
void undefined_symbol_warning(const char *s);

// ---------------------------------------------------------------- symtab
enum { CLASS_UNKNOWN = 0, CLASS_TOKEN = 1, CLASS_NONTERMINAL = 2 };
enum { ASSOC_NONE = 0, ASSOC_LEFT = 1, ASSOC_RIGHT = 2, ASSOC_NONASSOC = 3 };

// One grammar symbol while the grammar is read.  `class_` is the symbol
// class (the word itself is reserved in C++).
struct bucket {
    bucket *link;
    bucket *next;
    char *name;
    char *tag;
    short value;
    short index;
    short prec;
    char class_;
    char assoc;
};

extern bucket **symbol_table;
extern bucket *first_symbol;
extern bucket *last_symbol;

int hash(const char *name);
bucket *make_bucket(const char *name);
bucket *lookup(const char *name);
void create_symbol_table();
void free_symbol_table();
void free_symbols();

// ---------------------------------------------------------------- reader
// Scanner state read by code generation (trailing text) and diagnostics.
extern char *line;
extern char *cptr;
extern int lineno;
extern char *cache;
extern int cinc, cache_size;
extern int ntags;
extern char unionized;

// The packed grammar.  Symbols 0 .. ntokens-1 are tokens, start_symbol ==
// ntokens is "$accept".  Rule r's right side is ritem[rrhs[r]] .. and ends
// with the entry -r.
extern int nsyms;
extern int ntokens;
extern int nvars;
extern int start_symbol;
extern int nrules;
extern int nitems;
extern char **symbol_name;
extern short *symbol_value;
extern short *symbol_prec;
extern char *symbol_assoc;
extern short *ritem;
extern short *rlhs;
extern short *rrhs;
extern short *rprec;
extern char *rassoc;
extern char *name_pool;
extern int name_pool_size;

void reader();
void print_grammar();

// ---------------------------------------------------------------- closure, warshall
extern short *itemset;
extern short *itemsetend;
extern unsigned *ruleset;
extern unsigned *first_derives;

void set_first_derives();
void closure(short *nucleus, int n);
void finalize_closure();
void transitive_closure(unsigned *R, int n);
void reflexive_transitive_closure(unsigned *R, int n);

// ---------------------------------------------------------------- lr0
struct core {
    core *next;
    core *link;
    short number;
    short accessing_symbol;
    short nitems;
    short items[1];
};

struct shifts {
    shifts *next;
    short number;
    short nshifts;
    short shift[1];
};

struct reductions {
    reductions *next;
    short number;
    short nreds;
    short rules[1];
};

extern short **derives;
extern char *nullable;
extern int nstates;
extern core *first_state;
extern shifts *first_shift;
extern reductions *first_reduction;

void set_derives();
void set_nullable();
void free_derives();
void free_nullable();
void lr0();

// ---------------------------------------------------------------- lalr
extern int tokensetsize;
extern core **state_table;
extern short *accessing_symbol;
extern shifts **shift_table;
extern reductions **reduction_table;
extern short *lookaheads;
extern short *LAruleno;
extern unsigned *LA;
// goto_map has nsyms + 1 entries and is indexed by symbol number; only the
// nonterminal entries and goto_map[nsyms] (== the number of gotos) are used.
extern short *goto_map;
extern short *from_state;
extern short *to_state;

void lalr();

// ---------------------------------------------------------------- mkpar
struct action {
    action *next;
    short symbol;
    short number;
    short prec;
    char action_code;
    char assoc;
    char suppressed;
};

extern action **parser;
extern short final_state;
extern short *SRconflicts;
extern short *RRconflicts;
extern int SRtotal;
extern int RRtotal;
extern short *rules_used;
extern short nunused;
extern short *defred;

void make_parser();
void free_parser();

// ---------------------------------------------------------------- verbose
void verbose();

// ---------------------------------------------------------------- output, skeleton
extern int outline;
extern const char line_format[];

extern const char *const banner[];
extern const char *const tables[];
extern const char *const header[];
extern const char *const body[];
extern const char *const trailer[];

void write_section(const char *const section[]);
// One line of a section, counted in outline like the lines write_section writes.
void write_section_line(const char *text);
void output();

// The steps of output(), callable one by one.
void free_itemsets();
void free_shifts();
void free_reductions();
void output_prefix();
void output_stored_text();
void output_defines();
void output_rule_data();
void output_yydefred();
void output_actions();
void output_debug();
void output_stype();
void output_trailing_text();
void output_semantic_actions();
int is_C_identifier(const char *name);
// The element type ("short" or "int") output_actions chose for a packed table.
const char *packed_table_type(const char *name);
void output_table_declarations();

// The table packer.  Vector slots: 0 .. nstates-1 shift rows, nstates ..
// 2*nstates-1 reduce rows, then one goto column per nonterminal value.
extern int nvectors;
extern short **froms;
extern short **tos;
extern short *tally;
extern int *width;
extern short *state_count;
extern int *order;
extern int nentries;
extern int *base;
extern int *pos;
extern int maxtable;
extern short *table;
extern short *check;
extern int lowzero;
extern int high;

void token_actions();
void goto_actions();
void sort_actions();
void pack_table();
void output_base();
void output_table();
void output_check();
int default_goto(int symbol);
void save_column(int symbol, int default_state);
int matching_vector(int vector);
int pack_vector(int vector);

#endif
