// The diagnostic catalogue: one routine per message.  Warnings return; every
// other routine throws run_ended with the status of its letter (f: 2, e: 1).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "error.h"
#include "files.h"
#include "settings.h"

// A broken invariant leaves a core for the developer: the work files go, but
// nothing unwinds.

void tarn_assert_failed(const char *cond, const char *file, int line) {
    // The condition is the source text that TARN_ASSERT turned into a string. It goes in as an
    // argument and not as part of the format, so a condition such as n % 2 == 0 prints unchanged.
    fprintf(stderr, "%s: f - internal error: assertion \"%s\" failed at %s:%d\n", myname, cond,
            file, line);
    // abort() need not flush open streams, so the message is pushed out first.
    fflush(stderr);
    // The same two cleanup calls that the interrupt handler in driver.cpp makes. done() would not
    // do here: it ends in exit(), which runs the exit handlers and leaves no core.
    unlink_work_files();
    cut_report_file();
    abort();
}

// Common.h promises callers zeroed memory without a null test, and concat() in driver.cpp writes
// straight into the result. That holds because a failure leaves through the exception of
// no_space() and never reaches the return.
void *allocate(size_t n) {
    // calloc may answer a request for zero bytes with null or with a pointer. Returning early
    // makes the result null on every platform and keeps it from being taken for an exhausted heap
    // below.
    if (n == 0) return nullptr;
    void *p = calloc(1, n);
    // calloc does not go through the handler that set_space_handlers() installs for operator new,
    // so its failure has to be passed on by hand.
    if (p == nullptr) no_space();
    return p;
}

void fatal(const char *msg) {
    fprintf(stderr, "%s: f - %s\n", myname, msg);
    // Throwing instead of exiting lets destructors run on the way out and lets run_phases() return
    // the status to its caller. Where no exception may leave, on_terminate() picks up the same
    // object and calls done() with its status.
    throw run_ended{2};
}

// Atomic because the report may be written on a thread of its own, so two threads can run out of
// space together. run_phases() clears it at the start of a run, so that a later run in the same
// process can print the message again.
std::atomic<bool> space_exhausted{false};

// Reached from allocate(), from the operator new handler, and from run_phases() and on_terminate()
// when they catch a bad_alloc. One shortage may therefore pass through here more than once.
void no_space() {
    // exchange() sets the flag and returns its old value in one step: the first caller gets false
    // and prints, later ones get true and only throw. The flag must be set before the throw,
    // because if the exception itself cannot be allocated, on_terminate() has only this flag to
    // tell it to end with status 2.
    if (!space_exhausted.exchange(true)) fprintf(stderr, "%s: f - out of space\n", myname);
    throw run_ended{2};
}

// Driver.cpp uses this for every step of getting a stream, including mkstemp, fchmod and fdopen,
// so the message tells which file failed but not which step.
void open_error(const char *filename) {
    fprintf(stderr, "%s: f - cannot open \"%s\"\n", myname, filename);
    throw run_ended{2};
}

// Outputs are buffered, so a full disk may show only when check_output_files() flushes them. The
// name is then the only clue, since the failed write is long past.
void write_error(const char *filename) {
    fprintf(stderr, "%s: f - cannot write \"%s\"\n", myname, filename);
    throw run_ended{2};
}

void unexpected_EOF(int lineno) {
    fprintf(stderr, "%s: e - line %d of \"%s\", unexpected end-of-file\n", myname, lineno,
            input_file_name);
    throw run_ended{1};
}

// Echoes a saved line (which ends with its newline) with unprintable bytes
// shown as "?", then a caret under st_cptr.  Tabs are repeated in the caret
// line so that the caret lines up however the terminal expands them.
void print_pos(const char *st_line, const char *st_cptr) {
    // Without a saved line both the echo and the caret are dropped; the caller has already printed
    // the message with its line number.
    if (st_line == nullptr) return;
    // The newline is the only end mark. A zero byte inside the line is echoed as "?" like other
    // unprintable bytes, and a line without a newline would be read past its end.
    for (const char *s = st_line; *s != '\n'; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if ((c >= 32 && c <= 126) || c == '\t')
            putc(c, stderr);
        else
            putc('?', stderr);
    }
    putc('\n', stderr);
    for (const char *s = st_line; s < st_cptr; ++s) putc(*s == '\t' ? '\t' : ' ', stderr);
    putc('^', stderr);
    putc('\n', stderr);
}

// Position-bearing errors with an echo of the line where the construct began.
static void report_at(const char *text, int at_lineno, const char *at_line, const char *at_cptr) {
    // The text is an argument, not a format, so callers write a single percent sign, as in
    // "unmatched %{". This routine returns; the throw and its status stay with each caller.
    fprintf(stderr, "%s: e - line %d of \"%s\", %s\n", myname, at_lineno, input_file_name, text);
    print_pos(at_line, at_cptr);
}

void syntax_error(int st_lineno, const char *st_line, const char *st_cptr) {
    report_at("syntax error", st_lineno, st_line, st_cptr);
    // Control does not come back to the code that found the error, so it needs no recovery path.
    // The same goes for the other routines here that end in a throw.
    throw run_ended{1};
}

void unterminated_comment(int c_lineno, const char *c_line, const char *c_cptr) {
    report_at("unmatched /*", c_lineno, c_line, c_cptr);
    throw run_ended{1};
}

void unterminated_string(int s_lineno, const char *s_line, const char *s_cptr) {
    report_at("unterminated string", s_lineno, s_line, s_cptr);
    throw run_ended{1};
}

void unterminated_text(int t_lineno, const char *t_line, const char *t_cptr) {
    report_at("unmatched %{", t_lineno, t_line, t_cptr);
    throw run_ended{1};
}

void unterminated_union(int u_lineno, const char *u_line, const char *u_cptr) {
    report_at("unterminated %union declaration", u_lineno, u_line, u_cptr);
    throw run_ended{1};
}

void over_unionized(int lineno, const char *line, const char *u_cptr) {
    report_at("too many %union declarations", lineno, line, u_cptr);
    throw run_ended{1};
}

void illegal_tag(int t_lineno, const char *t_line, const char *t_cptr) {
    report_at("illegal tag", t_lineno, t_line, t_cptr);
    throw run_ended{1};
}

void illegal_character(int lineno, const char *line, const char *c_cptr) {
    report_at("illegal character", lineno, line, c_cptr);
    throw run_ended{1};
}

void used_reserved(int lineno, const char *s) {
    fprintf(stderr, "%s: e - line %d of \"%s\", illegal use of reserved symbol %s\n", myname,
            lineno, input_file_name, s);
    throw run_ended{1};
}

void tokenized_start(int lineno, const char *s) {
    fprintf(stderr,
            "%s: e - line %d of \"%s\", the start symbol %s cannot be declared to be a token\n",
            myname, lineno, input_file_name, s);
    throw run_ended{1};
}

// Only prints: nothing counts the warnings, so a run that has nothing worse still ends with status
// 0.
void retyped_warning(int lineno, const char *s) {
    fprintf(stderr, "%s: w - line %d of \"%s\", the type of %s has been redeclared\n", myname,
            lineno, input_file_name, s);
}

void reprec_warning(int lineno, const char *s) {
    fprintf(stderr, "%s: w - line %d of \"%s\", the precedence of %s has been redeclared\n",
            myname, lineno, input_file_name, s);
}

void revalued_warning(int lineno, const char *s) {
    fprintf(stderr, "%s: w - line %d of \"%s\", the value of %s has been redeclared\n", myname,
            lineno, input_file_name, s);
}

// A token value that does not fit the 16-bit token code.
void value_out_of_range(int lineno, const char *s) {
    fprintf(stderr, "%s: e - line %d of \"%s\", the value of %s is out of range\n", myname,
            lineno, input_file_name, s);
    throw run_ended{1};
}

void terminal_start(int lineno, const char *s) {
    fprintf(stderr, "%s: e - line %d of \"%s\", the start symbol %s is a token\n", myname, lineno,
            input_file_name, s);
    throw run_ended{1};
}

void restarted_warning(int lineno) {
    fprintf(stderr, "%s: w - line %d of \"%s\", the start symbol has been redeclared\n", myname,
            lineno, input_file_name);
}

void no_grammar(int lineno) {
    fprintf(stderr, "%s: e - line %d of \"%s\", no grammar has been specified\n", myname, lineno,
            input_file_name);
    throw run_ended{1};
}

void terminal_lhs(int s_lineno) {
    fprintf(stderr, "%s: e - line %d of \"%s\", a token appears on the lhs of a production\n",
            myname, s_lineno, input_file_name);
    throw run_ended{1};
}

void prec_redeclared(int lineno) {
    // Here the word is part of the format itself, so the percent sign is doubled and prints as
    // "%prec".
    fprintf(stderr, "%s: w - line %d of  \"%s\", conflicting %%prec specifiers\n", myname, lineno,
            input_file_name);
}

void unterminated_action(int a_lineno, const char *a_line, const char *a_cptr) {
    report_at("unterminated action", a_lineno, a_line, a_cptr);
    throw run_ended{1};
}

void dollar_warning(int a_lineno, int i) {
    fprintf(stderr, "%s: w - line %d of \"%s\", $%d references beyond the end of the current rule\n",
            myname, a_lineno, input_file_name, i);
}

void dollar_error(int a_lineno, const char *a_line, const char *a_cptr) {
    report_at("illegal $-name", a_lineno, a_line, a_cptr);
    throw run_ended{1};
}

void untyped_lhs(int lineno) {
    fprintf(stderr, "%s: e - line %d of \"%s\", $$ is untyped\n", myname, lineno, input_file_name);
    throw run_ended{1};
}

// Differs from unknown_rhs() in naming the symbol: for i = 2 and s = expr it prints "$2 (expr) is
// untyped", where the other prints "$2 is untyped".
void untyped_rhs(int lineno, int i, const char *s) {
    fprintf(stderr, "%s: e - line %d of \"%s\", $%d (%s) is untyped\n", myname, lineno,
            input_file_name, i, s);
    throw run_ended{1};
}

void unknown_rhs(int lineno, int i) {
    fprintf(stderr, "%s: e - line %d of \"%s\", $%d is untyped\n", myname, lineno, input_file_name,
            i);
    throw run_ended{1};
}

// what is the whole message after the position, put together by the caller; it is printed through
// %s, so percent signs in it are harmless.
void typed_value_error(int lineno, const std::string &what) {
    fprintf(stderr, "%s: e - line %d of \"%s\", %s\n", myname, lineno, input_file_name, what.c_str());
    throw run_ended{1};
}

void default_action_warning(int lineno) {
    fprintf(stderr,
            "%s: w - line %d of \"%s\", the default action assigns an undefined value to $$\n",
            myname, lineno, input_file_name);
}

void undefined_goal(const char *s) {
    fprintf(stderr, "%s: e - the start symbol %s is undefined\n", myname, s);
    throw run_ended{1};
}

void undefined_symbol_warning(const char *s) {
    fprintf(stderr, "%s: w - the symbol %s is undefined\n", myname, s);
}

// The parser files are removed first: a build must not pick up a parser made
// from a grammar whose conflicts changed.
void unexpected_conflicts(int e_lineno, const char *kind, int expected, int found) {
    discard_output_files();
    // The plural follows the expected number, not the found one: 1 expected and 3 found gives
    // "expected 1 ... conflict, found 3", while 0 expected gives "conflicts".
    fprintf(stderr, "%s: e - line %d of \"%s\", expected %d %s conflict%s, found %d\n", myname,
            e_lineno, input_file_name, expected, kind, expected == 1 ? "" : "s", found);
    throw run_ended{1};
}

// state is a long, so that a requested number too large for an int is still printed as it was
// given.
void no_such_state(long state, int count) {
    fprintf(stderr, "%s: e - there is no state %ld, the automaton has %d states\n", myname, state,
            count);
    throw run_ended{1};
}

// open_output_files() makes this check before it opens any output, so the throw comes while the
// grammar is still intact. The status is 1, unlike the 2 of a file that cannot be opened.
void output_is_grammar(const char *filename) {
    fprintf(stderr, "%s: e - the output file \"%s\" would replace the grammar\n", myname, filename);
    throw run_ended{1};
}

void picture_is_grammar(const char *filename) {
    fprintf(stderr, "%s: e - the picture \"%s\" would replace the grammar\n", myname, filename);
    throw run_ended{1};
}

// Messages about the declarations of the parser runtime: locations,
// destructors and parameters.

void at_warning(int a_lineno, int i) {
    fprintf(stderr, "%s: w - line %d of \"%s\", @%d references beyond the end of the current rule\n",
            myname, a_lineno, input_file_name, i);
}

void at_error(int a_lineno, const char *a_line, const char *a_cptr) {
    report_at("illegal @-name", a_lineno, a_line, a_cptr);
    throw run_ended{1};
}

// The texts that name a symbol or tag are built here so that every caller
// gets the same wording.
static void report_named(const char *before, const char *s, const char *after, int at_lineno,
                         const char *at_line, const char *at_cptr) {
    // The three pieces are joined with nothing between them, so before and after must bring their
    // own spaces. "%lex-param ", x and " is not a parse parameter" give "%lex-param x is not a
    // parse parameter".
    fprintf(stderr, "%s: e - line %d of \"%s\", %s%s%s\n", myname, at_lineno, input_file_name,
            before, s, after);
    print_pos(at_line, at_cptr);
}

// keyword is the declaration: "%destructor" or "%printer".
void undefined_destructor_symbol(const char *keyword, int d_lineno, const char *d_line,
                                 const char *d_cptr, const char *s) {
    // The temporary string lives until the whole call has finished, so its c_str() stays valid
    // while report_named() prints it. The pointer must not be kept beyond that.
    report_named((std::string(keyword) + " names the undefined symbol ").c_str(), s, "", d_lineno,
                 d_line, d_cptr);
    throw run_ended{1};
}

void unused_destructor_tag(const char *keyword, int d_lineno, const char *d_line,
                           const char *d_cptr, const char *tag) {
    // The tag is passed without its angle brackets, which the two fixed pieces supply: node is
    // printed as <node>.
    report_named((std::string(keyword) + " names the tag <").c_str(), tag, ">, which no symbol has",
                 d_lineno, d_line, d_cptr);
    throw run_ended{1};
}

void destructor_redeclared(const char *keyword, int d_lineno, const char *d_line,
                           const char *d_cptr, const char *s) {
    // The symbol opens the sentence here, so before is empty and the keyword moves to the end, as
    // in "expr already has a %printer".
    report_named("", s, (std::string(" already has a ") + keyword).c_str(), d_lineno, d_line,
                 d_cptr);
    throw run_ended{1};
}

void error_destructor(const char *keyword, int d_lineno, const char *d_line, const char *d_cptr) {
    report_at((std::string("the error token cannot have a ") + keyword).c_str(), d_lineno, d_line,
              d_cptr);
    throw run_ended{1};
}

void unknown_lex_param(int p_lineno, const char *p_line, const char *p_cptr, const char *s) {
    report_named("%lex-param ", s, " is not a parse parameter", p_lineno, p_line, p_cptr);
    throw run_ended{1};
}

// Messages about the declarations of other generators' grammar files.

void not_supported(int lineno, const char *line, const char *cptr, const char *what) {
    // what starts the message and is printed as given, so a percent sign that belongs to it must
    // be included by the caller.
    report_named("", what, " is not supported", lineno, line, cptr);
    throw run_ended{1};
}

void unknown_declaration(int lineno, const char *line, const char *cptr, const char *word) {
    // The percent sign is supplied here, so word comes without it: foo is reported as %foo.
    // misplaced_declaration() and outside_rule() expect the same form.
    report_named("unknown declaration %", word, "", lineno, line, cptr);
    throw run_ended{1};
}

void bad_argument(int lineno, const char *line, const char *cptr, const char *decl,
                  const char *what) {
    // Two variable parts stand around a fixed word, which does not fit report_named(), so the
    // heading is printed here and print_pos() adds the echo. decl must carry its own percent sign.
    fprintf(stderr, "%s: e - line %d of \"%s\", %s takes %s\n", myname, lineno, input_file_name,
            decl, what);
    print_pos(line, cptr);
    throw run_ended{1};
}

void misplaced_declaration(int lineno, const char *line, const char *cptr, const char *word) {
    report_named("%", word, " belongs in the declarations section", lineno, line, cptr);
    throw run_ended{1};
}

void empty_with_symbols(int lineno, const char *line, const char *cptr) {
    report_at("%empty in a rule that has symbols", lineno, line, cptr);
    throw run_ended{1};
}

void outside_rule(int lineno, const char *line, const char *cptr, const char *word) {
    report_named("%", word, " belongs in a rule", lineno, line, cptr);
    throw run_ended{1};
}

void nterm_is_token(int lineno, const char *s) {
    fprintf(stderr, "%s: e - line %d of \"%s\", %s is declared both a token and a nonterminal\n",
            myname, lineno, input_file_name, s);
    throw run_ended{1};
}

void unknown_code_qualifier(int lineno, const char *line, const char *cptr, const char *qualifier) {
    report_named("unknown %code qualifier ", qualifier, "", lineno, line, cptr);
    throw run_ended{1};
}

void unknown_reference(int lineno, const char *line, const char *cptr, const char *ref) {
    report_named("", ref, " names no symbol of the rule", lineno, line, cptr);
    throw run_ended{1};
}

void ambiguous_reference(int lineno, const char *line, const char *cptr, const char *ref) {
    report_named("", ref, " is ambiguous: it names more than one symbol of the rule", lineno, line,
                 cptr);
    throw run_ended{1};
}

void alias_is_token(int a_lineno, const char *a_line, const char *a_cptr, const char *alias) {
    report_named("", alias, " is a token of its own and cannot become an alias", a_lineno, a_line,
                 a_cptr);
    throw run_ended{1};
}

void alias_taken(int a_lineno, const char *a_line, const char *a_cptr, const char *alias,
                 const char *owner) {
    // A named string keeps the text alive through the call below. The alias leads and its present
    // owner ends the sentence; second_alias() turns this round, with the symbol first and the
    // alias it already has last.
    const std::string after = std::string(" is already the alias of ") + owner;
    report_named("", alias, after.c_str(), a_lineno, a_line, a_cptr);
    throw run_ended{1};
}

void second_alias(int a_lineno, const char *a_line, const char *a_cptr, const char *s,
                  const char *alias) {
    const std::string after = std::string(" already has the alias ") + alias;
    report_named("", s, after.c_str(), a_lineno, a_line, a_cptr);
    throw run_ended{1};
}
