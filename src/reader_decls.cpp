// The declarations section: %token (with its aliases) and the precedence
// declarations, %type, %start, %union, %{ %}, %ident, %expect, %define and
// %error-verbose, and the dispatch to the runtime
// declarations (reader_runtime.cpp).  The declared symbols go to the symbol
// table, the text blocks and the union to the work files, %ident lines to
// the code file; the start symbol, %union, %expect and the %define
// variables to the Grammar.
#include <cstdio>
#include <cstring>
#include <string>

#include "reader_state.h"
#include "error.h"
#include "files.h"
#include "settings.h"

// A literal names a token; a one-character literal is its own token code
// unless the grammar gave one.  Also read by the rules section.
bucket *GrammarReader::get_literal() {
    int single;
    size_t n = scan_literal(&single);
    bucket *bp = symtab.lookup(cache.data());
    if (bp->alias_of != nullptr) return bp->alias_of;
    bp->class_ = CLASS_TOKEN;
    if (n == 1 && bp->value == -1) bp->value = static_cast<short>(single);
    return bp;
}

bucket *GrammarReader::get_name() {
    scan_name();
    return symtab.lookup(cache.data());
}

// %token NAME "alias" (or NAME number "alias"): the literal, at cptr, is
// another spelling of the token.  A literal that already stands for a token
// of its own or for another token, or a second alias for the token, is an
// error.
void GrammarReader::declare_alias(bucket *bp) {
    kept_pos at = keep_pos(cptr);
    int single;
    scan_literal(&single);
    const char *name = cache.data();
    bucket *known = symtab.find_symbol(name);
    if (known != nullptr && known->alias_of == nullptr)
        alias_is_token(at.lineno, at.line(), at.cptr(), name);
    if (known != nullptr && known->alias_of != bp)
        alias_taken(at.lineno, at.line(), at.cptr(), name, known->alias_of->name);
    if (bp->alias != nullptr && strcmp(bp->alias, name) != 0)
        second_alias(at.lineno, at.line(), at.cptr(), bp->name, bp->alias);
    if (known != nullptr) return;
    bucket *alias = symtab.make_alias(name);
    alias->class_ = CLASS_TOKEN;
    alias->alias_of = bp;
    bp->alias = alias->name;
}

void GrammarReader::declare_tokens(int assoc) {
    if (assoc != ASSOC_NONE) {
        if (prec >= MAXSHORT) fatal("too many precedence levels");
        ++prec;
    }
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    const char *tag = nullptr;
    if (c == '<') {
        tag = get_tag();
        c = nextc();
        if (c == -1) unexpected_EOF(lineno);
    }
    for (;;) {
        bucket *bp;
        const bool named = begins_name(c);
        if (named)
            bp = get_name();
        else if (c == '\'' || c == '"')
            bp = get_literal();
        else
            return;
        if (bp == goal) tokenized_start(lineno, bp->name);
        bp->class_ = CLASS_TOKEN;
        if (tag != nullptr) {
            if (bp->tag != nullptr && bp->tag != tag) retyped_warning(lineno, bp->name);
            bp->tag = tag;
        }
        if (assoc != ASSOC_NONE) {
            if (bp->prec != 0 && bp->prec != prec) reprec_warning(lineno, bp->name);
            bp->assoc = static_cast<char>(assoc);
            bp->prec = static_cast<short>(prec);
        }
        c = nextc();
        if (c == -1) unexpected_EOF(lineno);
        if (is_digit(c)) {
            bool big;
            int value = read_number(MAXSHORT, &big);
            if (big) value_out_of_range(lineno, bp->name);
            if (bp->value != -1 && bp->value != value) revalued_warning(lineno, bp->name);
            bp->value = static_cast<short>(value);
            c = nextc();
            if (c == -1) unexpected_EOF(lineno);
        }
        if (named && assoc == ASSOC_NONE && c == '"') {
            declare_alias(bp);
            c = nextc();
            if (c == -1) unexpected_EOF(lineno);
        }
    }
}

void GrammarReader::declare_types() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != '<') syntax_error(lineno, line, cptr);
    const char *tag = get_tag();
    for (;;) {
        c = nextc();
        bucket *bp;
        if (begins_name(c))
            bp = get_name();
        else if (c == '\'' || c == '"')
            bp = get_literal();
        else
            return;
        if (bp->tag != nullptr && bp->tag != tag) retyped_warning(lineno, bp->name);
        bp->tag = tag;
    }
}

// Also read by the rules section, before its first rule.
void GrammarReader::declare_start() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (!begins_name(c)) syntax_error(lineno, line, cptr);
    bucket *bp = get_name();
    if (bp->class_ == CLASS_TOKEN) terminal_start(lineno, bp->name);
    if (goal != nullptr && goal != bp) restarted_warning(lineno);
    goal = bp;
}

void GrammarReader::copy_ident() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != '"') syntax_error(lineno, line, cptr);
    if (!rflag) ++code.outline;
    FILE *f = code.output_file;
    fputs("#ident \"", f);
    for (;;) {
        c = uc(*++cptr);
        if (c == '\n') {
            fputs("\"\n", f);
            return;
        }
        putc(c, f);
        if (c == '"') {
            putc('\n', f);
            ++cptr;
            return;
        }
    }
}

// Entered just after "%{".  Also read by the rules section, before its
// first rule.
void GrammarReader::copy_text() {
    saved_pos t;
    open_pos(t, cptr - 2);
    bool need_newline = false;
    if (*cptr == '\n') {
        get_line();
        if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
    }
    if (!lflag) fprintf(text_file, line_format, lineno, input_file_name);
    for (;;) {
        int c = uc(*cptr++);
        if (is_letter(c) || c == '_') {
            // A whole word, so that YYERROR is found in a macro's body too.
            const char *word = cptr - 1;
            while (is_letter(uc(*cptr)) || is_digit(uc(*cptr)) || *cptr == '_') ++cptr;
            if (names_error_macro(word, cptr)) g.error_macro_used = true;
            fwrite(word, 1, static_cast<size_t>(cptr - word), text_file);
            need_newline = true;
            continue;
        }
        switch (c) {
        case '\n':
            putc('\n', text_file);
            need_newline = false;
            get_line();
            if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
            continue;
        case '\'':
        case '"':
            putc(c, text_file);
            copy_string(text_file);
            need_newline = true;
            continue;
        case '/':
            putc(c, text_file);
            need_newline = true;
            if (*cptr == '/') {
                copy_line_comment(text_file);
                // The comment ended with its newline already written.
                need_newline = false;
                get_line();
                if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
                continue;
            }
            if (*cptr == '*') copy_block_comment(text_file);
            continue;
        case '%':
        case '\\':
            if (*cptr == '}') {
                if (need_newline) putc('\n', text_file);
                ++cptr;
                close_pos(t);
                return;
            }
            break;
        default:
            break;
        }
        putc(c, text_file);
        need_newline = true;
    }
}

// Entered just after the keyword "%union".
void GrammarReader::copy_union() {
    if (g.unionized) over_unionized(lineno, line, cptr - 6);
    saved_pos u;
    open_pos(u, cptr - 6);
    g.unionized = true;
    if (!lflag) fprintf(text_file, line_format, lineno, input_file_name);
    FILE *f = dflag ? union_file : nullptr;
    outs(f, "typedef union");
    int depth = 0;
    for (;;) {
        int c = uc(*cptr++);
        out(f, c);
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_union(u.lineno, pos_line(u), pos_cptr(u));
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth == 0) {
                close_pos(u);
                return;
            }
            break;
        case '\'':
        case '"':
            copy_string(f);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(f);
                get_line();
                if (line == nullptr) unterminated_union(u.lineno, pos_line(u), pos_cptr(u));
            } else if (*cptr == '*') {
                copy_block_comment(f);
            }
            break;
        default:
            break;
        }
    }
}

// Above any conflict count, and low enough that read_number cannot wrap.
enum { MAX_EXPECT = 100000000 };

// %expect N or %expect-rr N: the number of conflicts of that kind the
// grammar accepts.  A later declaration of the same kind wins.
void GrammarReader::declare_expect(int *count, int *count_line) {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (!is_digit(c)) syntax_error(lineno, line, cptr);
    char *n_cptr = cptr;
    bool big;
    int n = read_number(MAX_EXPECT, &big);
    if (big) syntax_error(lineno, line, n_cptr);
    *count = n;
    *count_line = lineno;
}

// %define VARIABLE VALUE, the value a word, or a word in braces or double
// quotes.  The variables known: lr.default-reduction, where `most` gives
// every state whose reductions allow it a default reduction by its most
// frequent rule and `consistent`, the default, only states that reduce by
// one rule and shift nothing; parse.error, where `verbose` or `detailed`
// make syntax errors name the unexpected token and the expected ones and
// `simple`, the default, gives the bare "syntax error".
void GrammarReader::declare_define() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (!begins_name(c)) syntax_error(lineno, line, cptr);
    kept_pos variable_at = keep_pos(cptr);
    std::string variable;
    while (is_ident(uc(*cptr)) || *cptr == '-') variable += *cptr++;
    const bool parse_error = variable == "parse.error";
    if (!parse_error && variable != "lr.default-reduction")
        unknown_define(variable_at.lineno, variable_at.line(), variable_at.cptr());
    c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    const int close = c == '{' ? '}' : c == '"' ? '"' : 0;
    if (close != 0) {
        ++cptr;
        if (close == '}' && nextc() == -1) unexpected_EOF(lineno);
    }
    kept_pos value_at = keep_pos(cptr);
    std::string value;
    while (is_ident(uc(*cptr)) || *cptr == '-') value += *cptr++;
    if (close != 0) {
        if ((close == '}' ? nextc() : uc(*cptr)) != close) syntax_error(lineno, line, cptr);
        ++cptr;
    }
    bool known = true;
    if (parse_error && (value == "verbose" || value == "detailed"))
        g.error_verbose = true;
    else if (parse_error && value == "simple")
        g.error_verbose = false;
    else if (!parse_error && value == "most")
        g.default_reduction_most = true;
    else if (!parse_error && value == "consistent")
        g.default_reduction_most = false;
    else
        known = false;
    // parse.error names the value it does not take.
    if (!known && parse_error)
        bad_define_value(value_at.lineno, value_at.line(), value_at.cptr(), variable.c_str(),
                         value.c_str());
    if (!known) unknown_define(value_at.lineno, value_at.line(), value_at.cptr());
}

void GrammarReader::read_declarations() {
    for (;;) {
        int c = nextc();
        if (c == -1) unexpected_EOF(lineno);
        if (c != '%') syntax_error(lineno, line, cptr);
        switch (keyword()) {
        case KW_SECTION_END:
            check_runtime_declarations();
            return;
        case KW_TEXT_BEGIN: copy_text(); break;
        case KW_TOKEN: declare_tokens(ASSOC_NONE); break;
        case KW_LEFT: declare_tokens(ASSOC_LEFT); break;
        case KW_RIGHT: declare_tokens(ASSOC_RIGHT); break;
        case KW_NONASSOC: declare_tokens(ASSOC_NONASSOC); break;
        case KW_TYPE: declare_types(); break;
        case KW_START: declare_start(); break;
        case KW_UNION: copy_union(); break;
        case KW_IDENT: copy_ident(); break;
        case KW_LOCATIONS: g.locations_used = true; break;
        case KW_DESTRUCTOR: declare_destructor(); break;
        case KW_PARSE_PARAM: declare_param(true, false); break;
        case KW_LEX_PARAM: declare_param(false, true); break;
        case KW_PARAM: declare_param(true, true); break;
        case KW_EXPECT: declare_expect(&g.expect_sr, &g.expect_sr_line); break;
        case KW_EXPECT_RR: declare_expect(&g.expect_rr, &g.expect_rr_line); break;
        case KW_DEFINE: declare_define(); break;
        case KW_ERROR_VERBOSE: g.error_verbose = true; break;
        default: TARN_ASSERT(!"unknown keyword code");
        }
    }
}
