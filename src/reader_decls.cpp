// The declarations section: %token (with its aliases) and the precedence
// declarations, %type, %start, %union, %{ %}, %ident and %expect, which the
// declaration table (reader_table.cpp) calls.  The declared symbols go to
// the symbol table, the text blocks and the union to the work files (the
// text once the section's "%%" is read); the start symbol, %union, %expect
// and the %ident lines to the Grammar.
#include <cstdio>
#include <cstring>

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
    if (bp->nterm) nterm_is_token(lineno, bp->name);
    bp->class_ = CLASS_TOKEN;
    if (n == 1 && bp->value == -1) bp->value = static_cast<short>(single);
    return bp;
}

// YYEOF names the end of the input and YYerror the error token, as in the
// newer dialect; YYUNDEF is a token of its own, which no lexer returns
// knowingly.  A token numbered 0, as YYEOF is, is read by the parser as the
// end of the input: the lexer's 0.
bucket *GrammarReader::get_name() {
    scan_name();
    const char *name = cache.data();
    if (strcmp(name, "YYerror") == 0) name = "error";
    bucket *bp = symtab.lookup(name);
    if (bp->class_ == CLASS_UNKNOWN && !bp->nterm) {
        if (strcmp(name, "YYEOF") == 0) {
            bp->class_ = CLASS_TOKEN;
            bp->value = 0;
        } else if (strcmp(name, "YYUNDEF") == 0) {
            bp->class_ = CLASS_TOKEN;
        }
    }
    return bp;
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
        if (bp->nterm) nterm_is_token(lineno, bp->name);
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
    ++g.nident_lines;
    std::string &out = g.ident_lines;
    out += "#ident \"";
    for (;;) {
        c = uc(*++cptr);
        if (c == '\n') {
            out += "\"\n";
            return;
        }
        out.push_back(static_cast<char>(c));
        if (c == '"') {
            out.push_back('\n');
            ++cptr;
            return;
        }
    }
}

// The copied text of the first section waits in declared_text until its
// "%%": a %no-lines anywhere in the section drops the directives of the text
// before it too.  Text of the rules section goes straight to the work file.
text_sink GrammarReader::text_out() {
    return in_declarations ? text_sink(&declared_text) : text_sink(text_file);
}

void GrammarReader::text_directive(int at_lineno) {
    if (!lines()) return;
    if (in_declarations)
        declared_directives.emplace_back(declared_text.size(), at_lineno);
    else
        fprintf(text_file, line_format, at_lineno, input_file_name);
}

void GrammarReader::flush_declared_text() {
    size_t done_to = 0;
    for (const auto &d : declared_directives) {
        fwrite(declared_text.data() + done_to, 1, d.first - done_to, text_file);
        done_to = d.first;
        if (lines()) fprintf(text_file, line_format, d.second, input_file_name);
    }
    fwrite(declared_text.data() + done_to, 1, declared_text.size() - done_to, text_file);
    in_declarations = false;
    declared_text = std::string();
    declared_directives.clear();
}

// Entered just after "%{".  Also read by the rules section, before its
// first rule.
void GrammarReader::copy_text() {
    saved_pos t;
    open_pos(t, cptr - 2);
    const text_sink f = text_out();
    bool need_newline = false;
    if (*cptr == '\n') {
        get_line();
        if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
    }
    text_directive(lineno);
    for (;;) {
        int c = uc(*cptr++);
        if (is_letter(c) || c == '_') {
            // A whole word, so that YYERROR is found in a macro's body too.
            const char *word = cptr - 1;
            while (is_letter(uc(*cptr)) || is_digit(uc(*cptr)) || *cptr == '_') ++cptr;
            if (names_error_macro(word, cptr)) g.error_macro_used = true;
            for (const char *w = word; w < cptr; ++w) out(f, uc(*w));
            need_newline = true;
            continue;
        }
        switch (c) {
        case '\n':
            out(f, '\n');
            need_newline = false;
            get_line();
            if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
            continue;
        case '\'':
        case '"':
            out(f, c);
            copy_string(f);
            need_newline = true;
            continue;
        case '/':
            out(f, c);
            need_newline = true;
            if (*cptr == '/') {
                copy_line_comment(f);
                // The comment ended with its newline already written.
                need_newline = false;
                get_line();
                if (line == nullptr) unterminated_text(t.lineno, pos_line(t), pos_cptr(t));
                continue;
            }
            if (*cptr == '*') copy_block_comment(f);
            continue;
        case '%':
        case '\\':
            if (*cptr == '}') {
                if (need_newline) out(f, '\n');
                ++cptr;
                close_pos(t);
                return;
            }
            break;
        default:
            break;
        }
        out(f, c);
        need_newline = true;
    }
}

// Entered just after the keyword "%union".
// A name between the keyword and the brace ("%union value {") is passed
// over: the union is YYSTYPE whatever it is called.
void GrammarReader::copy_union() {
    if (g.unionized) over_unionized(lineno, line, cptr - 6);
    saved_pos u;
    open_pos(u, cptr - 6);
    g.unionized = true;
    text_directive(lineno);
    {
        const char *p = cptr;
        while (*p == ' ' || *p == '\t') ++p;
        if (begins_name(uc(*p))) {
            while (is_ident(uc(*p))) ++p;
            cptr = const_cast<char *>(p);
        }
    }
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
