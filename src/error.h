// The diagnostic catalogue: one routine per message about the grammar or the
// tool's resources.  A warning prints and returns.  An error or fatal routine
// prints and then ends the run by throwing `run_ended` with the status of its
// letter (e: 1, f: 2), which the driver catches at the top; the work files
// are removed there.  Modules report only through these routines.  The
// positions a message names are passed in: the line number, and for an echo
// the line (which ends with its newline) and the place of the caret in it.
#ifndef TARN_ERROR_H
#define TARN_ERROR_H

#include <atomic>
#include <string>

#include "common.h"

// Thrown by every error and fatal diagnostic once its message is printed.
struct run_ended {
    int status;
};

[[noreturn]] void fatal(const char *msg);
[[noreturn]] void no_space();
// Set by no_space before it throws: with the heap gone the exception itself
// may not be had, and the run then ends in the terminate handler.  The
// report's thread may run out too, and the message is said once.
extern std::atomic<bool> space_exhausted;
[[noreturn]] void open_error(const char *filename);
[[noreturn]] void write_error(const char *filename);
[[noreturn]] void unexpected_EOF(int lineno);
void print_pos(const char *st_line, const char *st_cptr);
[[noreturn]] void syntax_error(int st_lineno, const char *st_line, const char *st_cptr);
// A %define of a variable or a value tarn does not know.
[[noreturn]] void unterminated_comment(int c_lineno, const char *c_line, const char *c_cptr);
[[noreturn]] void unterminated_string(int s_lineno, const char *s_line, const char *s_cptr);
[[noreturn]] void unterminated_text(int t_lineno, const char *t_line, const char *t_cptr);
[[noreturn]] void unterminated_union(int u_lineno, const char *u_line, const char *u_cptr);
[[noreturn]] void over_unionized(int lineno, const char *line, const char *u_cptr);
[[noreturn]] void illegal_tag(int t_lineno, const char *t_line, const char *t_cptr);
[[noreturn]] void illegal_character(int lineno, const char *line, const char *c_cptr);
[[noreturn]] void used_reserved(int lineno, const char *s);
[[noreturn]] void tokenized_start(int lineno, const char *s);
void retyped_warning(int lineno, const char *s);
void reprec_warning(int lineno, const char *s);
void revalued_warning(int lineno, const char *s);
[[noreturn]] void value_out_of_range(int lineno, const char *s);
[[noreturn]] void terminal_start(int lineno, const char *s);
void restarted_warning(int lineno);
[[noreturn]] void no_grammar(int lineno);
[[noreturn]] void terminal_lhs(int s_lineno);
void prec_redeclared(int lineno);
[[noreturn]] void unterminated_action(int a_lineno, const char *a_line, const char *a_cptr);
void dollar_warning(int a_lineno, int i);
[[noreturn]] void dollar_error(int a_lineno, const char *a_line, const char *a_cptr);
[[noreturn]] void untyped_lhs(int lineno);
[[noreturn]] void untyped_rhs(int lineno, int i, const char *s);
[[noreturn]] void unknown_rhs(int lineno, int i);
// A refused use of typed values (%define api.value.type variant).
[[noreturn]] void typed_value_error(int lineno, const std::string &what);
void default_action_warning(int lineno);
[[noreturn]] void undefined_goal(const char *s);
void undefined_symbol_warning(const char *s);
// A %expect or %expect-rr (kind "shift/reduce" or "reduce/reduce") that the
// conflicts counted do not match; removes the parser files.
[[noreturn]] void unexpected_conflicts(int e_lineno, const char *kind, int expected, int found);
// tarn-explain asked to draw around a state the automaton does not have.
[[noreturn]] void no_such_state(long state, int count);
// An output file would be written over the grammar being read.
[[noreturn]] void output_is_grammar(const char *filename);
// tarn-explain asked to write its picture over the grammar it reads.
[[noreturn]] void picture_is_grammar(const char *filename);
void at_warning(int a_lineno, int i);
[[noreturn]] void at_error(int a_lineno, const char *a_line, const char *a_cptr);
// keyword names the declaration: "%destructor" or "%printer".
[[noreturn]] void undefined_destructor_symbol(const char *keyword, int d_lineno, const char *d_line,
                                              const char *d_cptr, const char *s);
[[noreturn]] void unused_destructor_tag(const char *keyword, int d_lineno, const char *d_line,
                                        const char *d_cptr, const char *tag);
[[noreturn]] void destructor_redeclared(const char *keyword, int d_lineno, const char *d_line,
                                        const char *d_cptr, const char *s);
[[noreturn]] void error_destructor(const char *keyword, int d_lineno, const char *d_line,
                                   const char *d_cptr);
[[noreturn]] void unknown_lex_param(int p_lineno, const char *p_line, const char *p_cptr,
                                    const char *s);
// %token NAME "alias" with a literal that is a token of its own, one that is
// already another token's alias, or for a token that has another alias.
[[noreturn]] void alias_is_token(int a_lineno, const char *a_line, const char *a_cptr,
                                 const char *alias);
[[noreturn]] void alias_taken(int a_lineno, const char *a_line, const char *a_cptr,
                              const char *alias, const char *owner);
[[noreturn]] void second_alias(int a_lineno, const char *a_line, const char *a_cptr,
                               const char *s, const char *alias);

// Messages about the declarations of the grammar-file format that other
// generators read.  `what` names the declaration as the grammar wrote it,
// with its variable or value where those are what is refused.
[[noreturn]] void not_supported(int lineno, const char *line, const char *cptr, const char *what);
[[noreturn]] void unknown_declaration(int lineno, const char *line, const char *cptr,
                                      const char *word);
// `what` says what the declaration takes: "a string", "a variable name", ...
[[noreturn]] void bad_argument(int lineno, const char *line, const char *cptr, const char *decl,
                               const char *what);
// A declaration of the first section met in the rules section.
[[noreturn]] void misplaced_declaration(int lineno, const char *line, const char *cptr,
                                        const char *word);
[[noreturn]] void empty_with_symbols(int lineno, const char *line, const char *cptr);
// %prec or %empty before the first rule.
[[noreturn]] void outside_rule(int lineno, const char *line, const char *cptr, const char *word);
[[noreturn]] void nterm_is_token(int lineno, const char *s);
[[noreturn]] void unknown_code_qualifier(int lineno, const char *line, const char *cptr,
                                         const char *qualifier);
// A named reference ($name, @[name]) that picks no symbol of its rule, or
// several.
[[noreturn]] void unknown_reference(int lineno, const char *line, const char *cptr, const char *ref);
[[noreturn]] void ambiguous_reference(int lineno, const char *line, const char *cptr,
                                      const char *ref);

#endif
