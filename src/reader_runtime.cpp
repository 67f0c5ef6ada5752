// The declarations of the parser runtime: %destructor, %printer,
// %parse-param, %lex-param and %param (%locations is a flag the declarations
// section sets).  The declarations are read here; at the end of the section
// the %lex-param names are matched with the parse parameters and an @$ in
// destructor or printer code turns %locations on; once the rules have been
// read each destructor and printer finds its symbols, and the packing groups
// them by packed symbol number.  The Grammar gets parse_params, lex_params,
// destructor_groups and printer_groups.
#include <cstring>
#include <unordered_map>

#include "reader_state.h"
#include "error.h"

// Reads code between braces, entered at the '{', into text, braces
// included.  Strings, character constants and comments are copied whole, a
// "//" comment becomes a block comment, as in actions.  With d the code is
// destructor code: $$, $<tag>$ and @$ are taken out of the text and recorded
// where they stood, and any other $- or @-name is an error.
void GrammarReader::read_braced(std::string &text, destructor_decl *d) {
    saved_pos a;
    open_pos(a, cptr);
    text_sink sink(&text);
    int depth = 0;
    for (;;) {
        int c = uc(*cptr);
        if (d != nullptr && (c == '$' || c == '@')) {
            int n = uc(cptr[1]);
            if (c == '$' && n == '<') {
                saved_pos p;
                open_pos(p, cptr);
                ++cptr;
                const char *tag = get_tag();
                if (*cptr != '$') dollar_error(p.lineno, pos_line(p), pos_cptr(p));
                ++cptr;
                close_pos(p);
                d->refs.push_back({text.size(), 'v', tag});
                continue;
            }
            if (n == '$') {
                if (c == '@' && d->first_at.copy.empty()) d->first_at = keep_pos(cptr);
                d->refs.push_back({text.size(), c == '$' ? 'v' : 'l', std::string()});
                cptr += 2;
                continue;
            }
            if (is_digit(n) || n == '-') {
                if (c == '$') dollar_error(lineno, line, cptr);
                at_error(lineno, line, cptr);
            }
        }
        if (is_letter(c) || c == '_' || c == '$') {
            do {
                out(sink, c);
                c = uc(*++cptr);
            } while (is_letter(c) || is_digit(c) || c == '_' || c == '$');
            continue;
        }
        out(sink, c);
        ++cptr;
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth > 0) break;
            close_pos(a);
            return;
        case '\'':
        case '"':
            copy_string(sink);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(sink);
                get_line();
                if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            } else if (*cptr == '*') {
                copy_block_comment(sink);
            }
            break;
        default:
            break;
        }
    }
}

// %destructor or %printer { code } followed by symbols, <tag>, <*> and <>.
// The names are looked up once the rules have been read, since a symbol may
// first appear there.
void GrammarReader::declare_symbol_code(symbol_code_kind &kind) {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != '{') syntax_error(lineno, line, cptr);
    destructor_decl d;
    d.lineno = lineno;
    read_braced(d.text, &d);
    const int decl = static_cast<int>(kind.decls.size());
    kind.decls.push_back(std::move(d));
    for (;;) {
        c = nextc();
        destructor_target t;
        t.decl = decl;
        if (c == '<') {
            const char *p = cptr + 1;
            bool star = *p == '*';
            if (star) ++p;
            if (*p == '>') {
                t.kind = star ? TARGET_TAGGED : TARGET_UNTAGGED;
                t.where = keep_pos(cptr);
                cptr = const_cast<char *>(p) + 1;
            } else {
                t.kind = TARGET_TAG;
                t.where = keep_pos(cptr);
                t.name = get_tag();
            }
        } else if (begins_name(c)) {
            t.kind = TARGET_SYMBOL;
            t.where = keep_pos(cptr);
            scan_name();
            t.name = cache.data();
        } else if (c == '\'' || c == '"') {
            t.kind = TARGET_SYMBOL;
            t.where = keep_pos(cptr);
            int single;
            scan_literal(&single);
            t.name = cache.data();
        } else {
            return;
        }
        kind.targets.push_back(std::move(t));
    }
}

static bool is_c_letter(int c) { return is_letter(c) || c == '_'; }

// The end of a declaration's declarator name: array bounds and a parameter
// list that follows a parenthesised declarator are passed over, so that
// "int (*report)(int)" and "char (&buffer)[8]" are named by report and
// buffer.
static size_t declarator_end(const std::string &decl) {
    size_t end = decl.size();
    for (;;) {
        while (end > 0 && decl[end - 1] == ' ') --end;
        if (end == 0) return end;
        const char close = decl[end - 1];
        if (close != ']' && close != ')') return end;
        const char open = close == ']' ? '[' : '(';
        size_t i = end;
        int depth = 0;
        while (i > 0) {
            --i;
            if (decl[i] == close)
                ++depth;
            else if (decl[i] == open && --depth == 0)
                break;
        }
        if (depth != 0) return end;
        if (close == ')') {
            size_t before = i;
            while (before > 0 && decl[before - 1] == ' ') --before;
            if (before == 0 || decl[before - 1] != ')') return end;
        }
        end = i;
    }
}

// %parse-param, %lex-param and %param { declaration }.  The declaration is
// kept on one line; its name is its declarator's last identifier.
void GrammarReader::declare_param(bool parse, bool lex) {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != '{') syntax_error(lineno, line, cptr);
    // Each brace group of one declaration is one parameter.
    do {
        declare_one_param(parse, lex);
        c = nextc();
    } while (c == '{');
}

void GrammarReader::declare_one_param(bool parse, bool lex) {
    kept_pos where = keep_pos(cptr);
    std::string text;
    read_braced(text, nullptr);
    std::string decl = text.substr(1, text.size() - 2);
    for (char &ch : decl)
        if (ch == '\n' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f') ch = ' ';
    size_t first = decl.find_first_not_of(' ');
    size_t last = decl.find_last_not_of(' ');
    decl = first == std::string::npos ? std::string() : decl.substr(first, last - first + 1);

    size_t name_at = 0, name_len = 0;
    const size_t name_end = declarator_end(decl);
    for (size_t i = 0; i < name_end;) {
        int ch = uc(decl[i]);
        if (!is_c_letter(ch) && !is_digit(ch)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < name_end && (is_c_letter(uc(decl[j])) || is_digit(uc(decl[j])))) ++j;
        if (is_c_letter(ch)) {
            name_at = i;
            name_len = j - i;
        }
        i = j;
    }
    if (name_len == 0) syntax_error(where.lineno, where.line(), where.cptr());
    std::string name = decl.substr(name_at, name_len);
    if (parse) g.parse_params.push_back({decl, name_at, name_len});
    if (lex) lex_names.push_back({name, std::move(where)});
}

// At the end of the declarations every %lex-param must name a parse
// parameter, and an @$ in destructor code needs %locations, wherever these
// were declared in the section.
void GrammarReader::check_runtime_declarations() {
    for (const lex_name &l : lex_names) {
        int found = -1;
        for (size_t i = 0; i < g.parse_params.size() && found < 0; ++i)
            if (g.parse_params[i].name() == l.name) found = static_cast<int>(i);
        if (found < 0)
            unknown_lex_param(l.where.lineno, l.where.line(), l.where.cptr(), l.name.c_str());
        g.lex_params.push_back(found);
    }
    lex_names.clear();
    for (symbol_code_kind *kind : {&destructors, &printers})
    for (destructor_decl &d : kind->decls) {
        if (d.first_at.copy.empty()) continue;
        // An @$ in destructor code asks for locations, as in an action.
        g.locations_used = true;
        d.first_at = kept_pos();
    }
}

// note [destructors]: every symbol gets at most one destructor: the one
// that names it, else the one for its tag, else <*> when it has a tag or <>
// when it has none.  The error token has no value of its own (it holds a
// copy of the offending token's), and the nonterminal of an embedded action
// often holds no value at all, so neither gets one.  Names are resolved when
// the rules have been read, the packed numbers once the symbols are packed.

static bool is_generated(const bucket *bp) { return is_reserved(bp->name); }

void GrammarReader::resolve_symbol_code(symbol_code_kind &kind) {
    const char *kw = kind.keyword;
    std::unordered_map<const bucket *, int> by_symbol;
    std::unordered_map<std::string, int> by_tag;
    int tagged = -1, untagged = -1;
    for (const destructor_target &t : kind.targets) {
        const kept_pos &w = t.where;
        switch (t.kind) {
        case TARGET_SYMBOL: {
            bucket *bp = symtab.find_symbol(t.name.c_str());
            if (bp == nullptr)
                undefined_destructor_symbol(kw, w.lineno, w.line(), w.cptr(), t.name.c_str());
            if (bp->alias_of != nullptr) bp = bp->alias_of;
            if (strcmp(bp->name, "error") == 0) error_destructor(kw, w.lineno, w.line(), w.cptr());
            if (!by_symbol.emplace(bp, t.decl).second)
                destructor_redeclared(kw, w.lineno, w.line(), w.cptr(), bp->name);
            break;
        }
        case TARGET_TAG: {
            bool used = false;
            for (bucket *bp = symtab.first_symbol; bp != nullptr && !used; bp = bp->next)
                used = bp->tag != nullptr && !is_generated(bp) && t.name == bp->tag;
            if (!used) unused_destructor_tag(kw, w.lineno, w.line(), w.cptr(), t.name.c_str());
            if (!by_tag.emplace(t.name, t.decl).second)
                destructor_redeclared(kw, w.lineno, w.line(), w.cptr(), ("<" + t.name + ">").c_str());
            break;
        }
        case TARGET_TAGGED:
            if (tagged >= 0) destructor_redeclared(kw, w.lineno, w.line(), w.cptr(), "<*>");
            tagged = t.decl;
            break;
        default:
            if (untagged >= 0) destructor_redeclared(kw, w.lineno, w.line(), w.cptr(), "<>");
            untagged = t.decl;
            break;
        }
    }
    kind.targets.clear();
    if (by_symbol.empty() && by_tag.empty() && tagged < 0 && untagged < 0) return;

    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) {
        if (is_generated(bp) || strcmp(bp->name, "error") == 0) continue;
        int decl;
        auto named = by_symbol.find(bp);
        if (named != by_symbol.end()) {
            decl = named->second;
        } else if (bp->tag != nullptr) {
            auto by = by_tag.find(bp->tag);
            decl = by != by_tag.end() ? by->second : tagged;
        } else {
            decl = untagged;
        }
        if (decl >= 0) kind.uses.push_back({bp, decl, bp->tag != nullptr ? bp->tag : ""});
    }
}

// The code of a destructor for a value of type `tag` (empty: untagged).
// With typed values (variant) a value is read as its type.
static std::string destructor_code(const destructor_decl &d, const std::string &tag, bool typed) {
    std::string code;
    size_t done_to = 0;
    for (const code_ref &r : d.refs) {
        code.append(d.text, done_to, r.at - done_to);
        done_to = r.at;
        if (r.kind == 'l') {
            code += "(*yylocp)";
            continue;
        }
        const std::string &t = r.tag.empty() ? tag : r.tag;
        if (t.empty())
            code += "(*yyvaluep)";
        else
            code += typed ? "(*yyvaluep).as<" + t + ">()" : "(*yyvaluep)." + t;
    }
    code.append(d.text, done_to, std::string::npos);
    return code;
}

// Groups the symbols by declaration and value type, in the order of their
// first symbol.  Needs the packed symbol numbers.
std::vector<destructor_group> GrammarReader::pack_symbol_code(symbol_code_kind &kind) {
    std::vector<destructor_group> groups;
    std::vector<std::pair<int, std::string>> keys;
    for (const destructor_use &u : kind.uses) {
        size_t k = 0;
        while (k < keys.size() && (keys[k].first != u.decl || keys[k].second != u.tag)) ++k;
        if (k == keys.size()) {
            keys.emplace_back(u.decl, u.tag);
            const destructor_decl &d = kind.decls[u.decl];
            groups.push_back({d.lineno, destructor_code(d, u.tag, g.variant), {}});
        }
        groups[k].symbols.push_back(u.symbol->index);
    }
    kind.uses.clear();
    kind.decls.clear();
    return groups;
}
