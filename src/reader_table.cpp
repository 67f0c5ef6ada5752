// The declarations of the grammar file, as one table: every %word the first
// section knows, with the form of its argument and what the reader does with
// it, including the declarations of the newer dialect of the format that
// grammar files written for other generators use.  Each one is honoured,
// accepted with no effect, or refused with a message that names it; a word
// the table does not hold is an unknown declaration.  The %define variables
// have a table of their own.  The words of the rules section (%prec,
// %empty, the refused %dprec and %merge) are read with the rules, which ask
// this table whether a word is a declaration out of place.
//
// What the declarations ask of the run (output names, prefixes, tracing,
// the report, line directives) goes to the Grammar's DeclaredOptions, which
// the driver weighs against the command line; what they ask of the parser
// goes to the Grammar's own fields.
#include <cstring>

#include "reader_state.h"
#include "error.h"
#include "settings.h"

namespace {

using declaration = declaration_entry;
constexpr declaration::Form FORM_NONE = declaration::FORM_NONE;
constexpr declaration::Form FORM_STRING = declaration::FORM_STRING;
constexpr declaration::Form FORM_OPT_STRING = declaration::FORM_OPT_STRING;
constexpr declaration::Form FORM_OWN = declaration::FORM_OWN;

// A %define value: a word (full, lalr), a string, or braced code; the text
// is the word, the string's characters, or the code between the braces with
// the blanks around it trimmed.
enum ValueKind { VALUE_NONE, VALUE_WORD, VALUE_STRING, VALUE_CODE };

struct define_arg {
    const decl_arg &decl;
    std::string variable;
    ValueKind kind;
    std::string value;
};

using define_handler = void (*)(GrammarReader &r, const define_arg &d);

struct variable {
    const char *name;
    define_handler handle;
};

std::string trimmed(const std::string &s) {
    const char *blanks = " \t\n\r\v\f";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

[[noreturn]] void refuse(const decl_arg &a, const std::string &what) {
    not_supported(a.lineno(), a.line(), a.cptr(), what.c_str());
}

[[noreturn]] void refuse_define(const define_arg &d) {
    std::string what = "%define " + d.variable;
    if (d.kind != VALUE_NONE) what += " " + d.value;
    refuse(d.decl, what);
}

// Whether a flag variable's value turns it on: no value, or true.
bool turned_on(const define_arg &d) {
    if (d.kind == VALUE_NONE || (d.kind == VALUE_WORD && d.value == "true")) return true;
    if (d.kind == VALUE_WORD && d.value == "false") return false;
    refuse_define(d);
}

// Accepts only the given values, written as a word, a string or a word in
// braces alike.
void accept_values(const define_arg &d, std::initializer_list<const char *> values) {
    for (const char *v : values)
        if (d.kind != VALUE_NONE && d.value == v) return;
    refuse_define(d);
}

}  // namespace

// ---------------------------------------------------------------- the first section

void GrammarReader::read_string_argument(decl_arg &a, bool optional) {
    int c = nextc();
    if (c == '=') {
        ++cptr;
        c = nextc();
    }
    if (c == '"') {
        int single;
        scan_literal(&single);
        a.value = literal_value;
        a.given = true;
        return;
    }
    if (optional) return;
    const std::string decl = "%" + a.word;
    if (c == -1) unexpected_EOF(lineno);
    bad_argument(lineno, line, cptr, decl.c_str(), "a string");
}

const declaration_entry *GrammarReader::find_declaration(const char *name) {
    static const declaration table[] = {
        // tarn's own declarations.
        {"token", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_NONE); }},
        {"term", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_NONE); }},
        {"left", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_LEFT); }},
        {"right", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_RIGHT); }},
        {"nonassoc", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_NONASSOC); }},
        {"binary", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_NONASSOC); }},
        {"type", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_types(); }},
        {"start", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_start(); }},
        {"union", FORM_OWN, [](GrammarReader &r, const decl_arg &a) {
             if (r.g.variant) refuse(a, "%union with %define api.value.type variant");
             if (!r.g.value_type.empty()) refuse(a, "%union with %define api.value.type");
             r.copy_union();
         }},
        {"ident", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.copy_ident(); }},
        {"locations", FORM_NONE, [](GrammarReader &r, const decl_arg &) { r.g.locations_used = true; }},
        // The older spelling of %define parse.error verbose.
        {"error-verbose", FORM_NONE, [](GrammarReader &r, const decl_arg &) {
             r.g.error_verbose = true;
         }},
        {"destructor", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_symbol_code(r.destructors); }},
        {"parse-param", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_param(true, false); }},
        {"lex-param", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_param(false, true); }},
        {"param", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_param(true, true); }},
        {"expect", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_expect(&r.g.expect_sr, &r.g.expect_sr_line); }},
        {"expect-rr", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_expect(&r.g.expect_rr, &r.g.expect_rr_line); }},

        // The newer dialect: symbols and precedence.
        {"precedence", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_tokens(ASSOC_PRECEDENCE); }},
        {"nterm", FORM_OWN, [](GrammarReader &r, const decl_arg &) { r.declare_nterm(); }},

        // What the run writes: like the command line's options, which win.
        {"file-prefix", FORM_STRING,
         [](GrammarReader &r, const decl_arg &a) { r.g.options.file_prefix = a.value; }},
        {"name-prefix", FORM_STRING,
         [](GrammarReader &r, const decl_arg &a) { r.g.options.symbol_prefix = a.value; }},
        {"output", FORM_STRING,
         [](GrammarReader &r, const decl_arg &a) { r.g.options.code_name = a.value; }},
        {"defines", FORM_OPT_STRING,
         [](GrammarReader &r, const decl_arg &a) { if (a.given) r.g.options.header_name = a.value; }},
        {"header", FORM_OPT_STRING,
         [](GrammarReader &r, const decl_arg &a) { if (a.given) r.g.options.header_name = a.value; }},
        {"debug", FORM_NONE, [](GrammarReader &r, const decl_arg &) { r.g.options.trace = true; }},
        {"verbose", FORM_NONE, [](GrammarReader &r, const decl_arg &) { r.g.options.verbose = true; }},
        {"no-lines", FORM_NONE, [](GrammarReader &r, const decl_arg &) { r.g.options.no_lines = true; }},

        // The parser and its code.
        {"define", FORM_OWN, [](GrammarReader &r, const decl_arg &a) { r.declare_define(a); }},
        {"code", FORM_OWN, [](GrammarReader &r, const decl_arg &a) { r.declare_code(a); }},
        {"printer", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_symbol_code(r.printers); }},
        {"initial-action", FORM_OWN,
         [](GrammarReader &r, const decl_arg &) { r.declare_initial_action(); }},
        {"pure-parser", FORM_NONE, [](GrammarReader &r, const decl_arg &) { r.g.pure = true; }},
        {"language", FORM_STRING, [](GrammarReader &, const decl_arg &a) {
             if (a.value != "C" && a.value != "c" && a.value != "C++" && a.value != "c++")
                 refuse(a, "%" + a.word + " \"" + a.value + "\"");
         }},

        // Accepted with no effect: tarn always writes what they ask for, or
        // they name another tool's generated text.
        {"require", FORM_STRING, [](GrammarReader &, const decl_arg &) {}},
        {"token-table", FORM_NONE, [](GrammarReader &, const decl_arg &) {}},
        {"fixed-output-files", FORM_NONE, [](GrammarReader &, const decl_arg &) {}},

        // Other parsing methods and other skeletons.
        {"glr-parser", FORM_NONE, [](GrammarReader &, const decl_arg &a) { refuse(a, "%" + a.word); }},
        {"skeleton", FORM_NONE, [](GrammarReader &, const decl_arg &a) { refuse(a, "%" + a.word); }},
        {"nondeterministic-parser", FORM_NONE,
         [](GrammarReader &, const decl_arg &a) { refuse(a, "%" + a.word); }},
        {"no-default-prec", FORM_NONE, [](GrammarReader &, const decl_arg &a) { refuse(a, "%" + a.word); }},
        {"default-prec", FORM_NONE, [](GrammarReader &, const decl_arg &a) { refuse(a, "%" + a.word); }},
    };

    for (const declaration &d : table)
        if (strcmp(name, d.name) == 0) return &d;
    return nullptr;
}

void GrammarReader::read_declaration() {
    // The word's line is copied only if the scanner leaves it while the
    // declaration is read (note [saved positions]).
    decl_arg a;
    a.scanner = this;
    open_pos(a.at, word_at);
    a.word = word;
    const declaration *d = find_declaration(cache.data());
    if (d == nullptr) unknown_declaration(a.lineno(), a.line(), a.cptr(), a.word.c_str());
    if (d->form == FORM_STRING || d->form == FORM_OPT_STRING)
        read_string_argument(a, d->form == FORM_OPT_STRING);
    d->handle(*this, a);
    close_pos(a.at);
}

void GrammarReader::read_declarations() {
    for (;;) {
        int c = nextc();
        if (c == -1) unexpected_EOF(lineno);
        if (c != '%') syntax_error(lineno, line, cptr);
        switch (keyword()) {
        case KW_SECTION_END:
            check_runtime_declarations();
            flush_declared_text();
            return;
        case KW_TEXT_BEGIN: copy_text(); break;
        case KW_TOKEN: declare_tokens(ASSOC_NONE); break;
        case KW_LEFT: declare_tokens(ASSOC_LEFT); break;
        case KW_RIGHT: declare_tokens(ASSOC_RIGHT); break;
        case KW_NONASSOC: declare_tokens(ASSOC_NONASSOC); break;
        default: read_declaration(); break;
        }
    }
}

// ---------------------------------------------------------------- %define

// %define VARIABLE [VALUE]: the variable is a dotted name; the value, when
// there is one, a word, a string or braced code.
void GrammarReader::declare_define(const decl_arg &a) {
    static const variable table[] = {
        {"api.pure", [](GrammarReader &r, const define_arg &d) {
             r.g.pure = (d.kind == VALUE_WORD && d.value == "full") || turned_on(d);
         }},
        // {TYPE}: YYSTYPE is that type.  variant: typed C++ values, on
        // growing stacks; the tags that follow are C++ types.
        {"api.value.type", [](GrammarReader &r, const define_arg &d) {
             if (d.kind == VALUE_WORD && d.value == "variant") {
                 if (r.g.unionized) refuse(d.decl, "%define api.value.type variant with %union");
                 if (!r.g.value_type.empty()) refuse_define(d);
                 r.g.variant = r.g.stack_growing = true;
                 r.cxx_tags = true;
                 return;
             }
             if (d.kind != VALUE_CODE || d.value.empty() || r.g.variant) refuse_define(d);
             if (r.g.unionized) refuse(d.decl, "%define api.value.type with %union");
             r.g.value_type = d.value;
         }},
        {"api.location.type", [](GrammarReader &r, const define_arg &d) {
             if (d.kind != VALUE_CODE || d.value.empty()) refuse_define(d);
             r.g.location_type = d.value;
         }},
        {"api.stack", [](GrammarReader &r, const define_arg &d) {
             accept_values(d, {"growing"});
             r.g.stack_growing = true;
         }},
        {"api.prefix", [](GrammarReader &r, const define_arg &d) {
             if (d.kind == VALUE_NONE || d.value.empty()) refuse_define(d);
             r.g.options.symbol_prefix = d.value;
         }},
        {"parse.trace", [](GrammarReader &r, const define_arg &d) {
             if (turned_on(d)) r.g.options.trace = true;
         }},
        {"lr.type", [](GrammarReader &, const define_arg &d) { accept_values(d, {"lalr"}); }},
        // most: every state whose reductions allow it reduces by default by
        // its most frequent rule; consistent: only states that reduce by one
        // rule and shift nothing.
        // verbose (detailed is the same): syntax errors name the unexpected
        // token and the expected ones; simple: the bare "syntax error".
        {"parse.error", [](GrammarReader &r, const define_arg &d) {
             accept_values(d, {"simple", "verbose", "detailed"});
             r.g.error_verbose = d.value != "simple";
         }},
        {"lr.default-reduction", [](GrammarReader &r, const define_arg &d) {
             accept_values(d, {"most", "consistent"});
             r.g.default_reduction_most = d.value == "most";
         }},
        {"parse.lac", [](GrammarReader &, const define_arg &d) { accept_values(d, {"none"}); }},
        {"api.push-pull", [](GrammarReader &, const define_arg &d) { accept_values(d, {"pull"}); }},
        // Names and places of another tool's generated text.
        {"api.header.include", [](GrammarReader &, const define_arg &) {}},
        {"api.token.raw", [](GrammarReader &, const define_arg &) {}},
        {"parse.assert", [](GrammarReader &, const define_arg &) {}},
        {"api.symbol.prefix", [](GrammarReader &, const define_arg &) {}},
        {"api.location.file", [](GrammarReader &, const define_arg &) {}},
    };

    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    define_arg d{a, std::string(), VALUE_NONE, std::string()};
    if (c == '"') {
        int single;
        scan_literal(&single);
        d.variable = literal_value;
    } else if (is_letter(c) || c == '_') {
        for (; is_ident(uc(*cptr)) || (*cptr == '-' && is_letter(uc(cptr[1]))); ++cptr)
            d.variable.push_back(*cptr);
    } else {
        bad_argument(lineno, line, cptr, "%define", "a variable name");
    }

    // The value stands on the same line; the next line holds the next
    // declaration.
    const char *p = cptr;
    while (*p == ' ' || *p == '\t') ++p;
    c = uc(*p);
    cptr = const_cast<char *>(p);
    if (c == '{') {
        std::string text;
        read_braced(text, nullptr);
        d.kind = VALUE_CODE;
        d.value = trimmed(text.substr(1, text.size() - 2));
    } else if (c == '"') {
        int single;
        scan_literal(&single);
        d.kind = VALUE_STRING;
        d.value = literal_value;
    } else if (is_ident(c) || c == '-') {
        d.kind = VALUE_WORD;
        for (; is_ident(uc(*cptr)) || *cptr == '-' || *cptr == ':'; ++cptr) d.value.push_back(*cptr);
    }

    for (const variable &v : table) {
        if (d.variable != v.name) continue;
        v.handle(*this, d);
        return;
    }
    refuse(a, "%define " + d.variable);
}

// ---------------------------------------------------------------- %code, %initial-action, %nterm

// %initial-action { code }: read as destructor code is, with $$ the
// lookahead's value and @$ its location.
void GrammarReader::declare_initial_action() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != '{') bad_argument(lineno, line, cptr, "%initial-action", "braced code");
    destructor_decl d;
    d.lineno = lineno;
    read_braced(d.text, &d);
    std::string &code = g.initial_action.text;
    code.clear();
    size_t done_to = 0;
    for (const code_ref &r : d.refs) {
        code.append(d.text, done_to, r.at - done_to);
        done_to = r.at;
        if (r.kind == 'l') {
            g.locations_used = true;
            code += "yylloc";
            continue;
        }
        code += r.tag.empty() ? std::string("yylval") : "yylval." + r.tag;
    }
    code.append(d.text, done_to, std::string::npos);
    g.initial_action.lineno = d.lineno;
}

// %code [QUALIFIER] { code }: without a qualifier the code goes into the
// code file after the header's include; requires into the header before the
// class, provides after it; top first in the code file.
void GrammarReader::declare_code(const decl_arg &) {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    std::vector<code_block> *blocks = &g.code_plain;
    if (begins_name(c)) {
        const kept_pos at = keep_pos(cptr);
        std::string qualifier;
        for (; is_ident(uc(*cptr)) || (*cptr == '-' && is_letter(uc(cptr[1]))); ++cptr)
            qualifier.push_back(*cptr);
        if (qualifier == "requires")
            blocks = &g.code_requires;
        else if (qualifier == "provides")
            blocks = &g.code_provides;
        else if (qualifier == "top")
            blocks = &g.code_top;
        else
            unknown_code_qualifier(at.lineno, at.line(), at.cptr(), qualifier.c_str());
        c = nextc();
        if (c == -1) unexpected_EOF(lineno);
    }
    if (c != '{') bad_argument(lineno, line, cptr, "%code", "braced code");
    code_block b{lineno, std::string()};
    read_braced(b.text, nullptr);
    b.text = b.text.substr(1, b.text.size() - 2);
    blocks->push_back(std::move(b));
}

// %nterm [<tag>] names: like %type, but the tag may be left out, and a name
// that is a token is an error.
void GrammarReader::declare_nterm() {
    int c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    const char *tag = nullptr;
    if (c == '<') {
        tag = get_tag();
        c = nextc();
    }
    for (;; c = nextc()) {
        if (c == '\'' || c == '"') {
            int single;
            scan_literal(&single);
            nterm_is_token(lineno, cache.data());
        }
        if (!begins_name(c)) return;
        bucket *bp = get_name();
        if (bp->class_ == CLASS_TOKEN) nterm_is_token(lineno, bp->name);
        bp->nterm = true;
        if (tag != nullptr) {
            if (bp->tag != nullptr && bp->tag != tag) retyped_warning(lineno, bp->name);
            bp->tag = tag;
        }
    }
}
