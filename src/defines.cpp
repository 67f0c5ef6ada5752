// The header file: the guard built from the file prefix, the token macros,
// the %union body copied from its work file, and the parser class.
#include "defines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "output_streams.h"
#include "syntax_errors.h"
#include "typed_values.h"

namespace {

bool is_letter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool is_letter_or_digit(int c) {
    return is_letter(c) || (c >= '0' && c <= '9');
}

// The guard is built from the file prefix, which may hold a directory part
// or other characters that cannot stand in a macro name.
std::string guard_name() {
    std::string guard = file_prefix;
    for (size_t i = 0; i < guard.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(guard[i]);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                  (i > 0 && c >= '0' && c <= '9');
        if (!ok) guard[i] = '_';
    }
    return guard + "_VELTA_H";
}

// The parser's private fields: the same in both stack modes but for the
// stacks themselves, which stand between the values and the scratch fields.
const char *const class_lines[] = {
    "  private:",
    "    int yydebug;",
    "    int yynerrs;",
    "    int yyerrflag;",
    "    int yychar;",
    "    short *yyssp;",
    "    YYSTYPE *yyvsp;",
    "    YYSTYPE yyval;",
    "    YYSTYPE yylval;",
    nullptr,
};

const char *const fixed_stack_lines[] = {
    "    short yyss[YYSTACKSIZE];",
    nullptr,
};

// With parse.error verbose the state stack's array also holds the log of
// reductions' first slot, the save area and the expected set's scratch stack
// (note [expected set] in syntax_errors.cpp).
const char *const verbose_state_stack_lines[] = {
    "    short yyss[3 * YYSTACKSIZE + 1];",
    nullptr,
};

const char *const fixed_value_stack_lines[] = {
    // One spare value slot: reducing by an empty rule on a full stack reads
    // the value just above the top before the overflow test of the goto.
    "    YYSTYPE yyvs[YYSTACKSIZE + 1];",
    nullptr,
};

// Growing stacks are on the heap: yystacksize slots are allocated (the value
// stack has the spare one), none before the first parse, and yymaxdepth is
// the most they may grow to.
const char *const growing_stack_lines[] = {
    "    short *yyss;",
    "    YYSTYPE *yyvs;",
    "    std::size_t yystacksize;",
    "    std::size_t yymaxdepth;",
    nullptr,
};

const char *const scratch_lines[] = {
    "    int yym,yyn,yystate;",
    "    const char* yys;",
    nullptr,
};

// With %locations: the default location type, unless the user's YYLTYPE
// macro names another; the macro then marks it as defined, so that the
// headers of two parsers in one translation unit share it.
const char *const location_type_lines[] = {
    "#ifndef YYLTYPE",
    "struct YYLTYPE",
    "{",
    "    int first_line;",
    "    int first_column;",
    "    int last_line;",
    "    int last_column;",
    "};",
    "#define YYLTYPE YYLTYPE",
    "#endif",
    nullptr,
};

// The location stack beside the value stack, the result's location and the
// lookahead's, which the lexer sets through getLLoc().
const char *const location_member_lines[] = {
    "    YYLTYPE *yylsp;",
    "    YYLTYPE yyloc;",
    "    YYLTYPE yylloc;",
    "    YYLTYPE yyls[YYSTACKSIZE];",
    nullptr,
};

const char *const growing_location_member_lines[] = {
    "    YYLTYPE *yylsp;",
    "    YYLTYPE yyloc;",
    "    YYLTYPE yylloc;",
    "    YYLTYPE *yyls;",
    nullptr,
};

const char *const stack_size_lines[] = {
    "#ifdef YYSTACKSIZE",
    "#undef YYMAXDEPTH",
    "#define YYMAXDEPTH YYSTACKSIZE",
    "#else",
    "#ifdef YYMAXDEPTH",
    "#define YYSTACKSIZE YYMAXDEPTH",
    "#else",
    "#define YYSTACKSIZE 500",
    "#define YYMAXDEPTH 500",
    "#endif",
    "#endif",
    nullptr,
};

// The header's lines so far, for the directive that points back into it
// after a %code block.
int header_lines = 0;

void hputc(int c) {
    putc(c, defines_file);
    if (c == '\n') ++header_lines;
}

void hputs(const char *s) {
    for (; *s != '\0'; ++s) hputc(static_cast<unsigned char>(*s));
}

void hline(const std::string &s) {
    hputs(s.c_str());
    hputc('\n');
}

// The keywords of C++ (as of C++23), alternative tokens included, sorted: a
// macro of that name would break every use of the word in the program.
const char *const cxx_keywords[] = {
    "alignas",      "alignof",     "and",          "and_eq",      "asm",
    "auto",         "bitand",      "bitor",        "bool",        "break",
    "case",         "catch",       "char",         "char16_t",    "char32_t",
    "char8_t",      "class",       "co_await",     "co_return",   "co_yield",
    "compl",        "concept",     "const",        "const_cast",  "consteval",
    "constexpr",    "constinit",   "continue",     "decltype",    "default",
    "delete",       "do",          "double",       "dynamic_cast", "else",
    "enum",         "explicit",    "export",       "extern",      "false",
    "float",        "for",         "friend",       "goto",        "if",
    "inline",       "int",         "long",         "mutable",     "namespace",
    "new",          "noexcept",    "not",          "not_eq",      "nullptr",
    "operator",     "or",          "or_eq",        "private",     "protected",
    "public",       "register",    "reinterpret_cast", "requires", "return",
    "short",        "signed",      "sizeof",       "static",      "static_assert",
    "static_cast",  "struct",      "switch",       "template",    "this",
    "thread_local", "throw",       "true",         "try",         "typedef",
    "typeid",       "typename",    "union",        "unsigned",    "using",
    "virtual",      "void",        "volatile",     "wchar_t",     "while",
    "xor",          "xor_eq",
};

bool is_cxx_keyword(const std::string &word) {
    const auto less = [](const char *a, const std::string &b) { return b.compare(a) > 0; };
    const auto *end = cxx_keywords + sizeof cxx_keywords / sizeof cxx_keywords[0];
    const auto *at = std::lower_bound(cxx_keywords, end, word, less);
    return at != end && word == *at;
}

void defines_lines(const char *const lines[]) {
    for (int i = 0; lines[i] != nullptr; ++i) hline(lines[i]);
}

// The class's lines for typed values: the values are value_type, and the
// result of a reduction has no field of its own (note [typed values] in
// reader_rules.cpp).
void typed_lines(const char *const lines[]) {
    for (int i = 0; lines[i] != nullptr; ++i) {
        std::string text = lines[i];
        if (text == "    YYSTYPE yyval;") continue;
        for (size_t at; (at = text.find("YYSTYPE")) != std::string::npos;) text.replace(at, 7, "value_type");
        hline(text);
    }
}

// %code requires and provides blocks, each with its directives unless -l.
void header_code(const std::vector<code_block> &blocks) {
    for (const code_block &b : blocks) {
        if (!lflag) hline("#line " + std::to_string(b.lineno) + " \"" + input_file_name + "\"");
        for (char c : b.text) hputc(static_cast<unsigned char>(c));
        hputc('\n');
        if (!lflag)
            hline("#line " + std::to_string(header_lines + 2) + " \"" +
                  (defines_file_name != nullptr ? defines_file_name : "") + "\"");
    }
}

}  // namespace

int is_C_identifier(const char *name) {
    const char *s = name;
    if (*s == '"') {
        ++s;
        if (!is_letter(static_cast<unsigned char>(*s))) return 0;
        for (++s; *s != '"'; ++s)
            if (!is_letter_or_digit(static_cast<unsigned char>(*s))) return 0;
        return 1;
    }
    if (!is_letter(static_cast<unsigned char>(*s))) return 0;
    for (++s; *s != '\0'; ++s)
        if (!is_letter_or_digit(static_cast<unsigned char>(*s))) return 0;
    return 1;
}

void output_defines(CodeWriter &code, const Grammar &g) {
    if (defines_file_name != nullptr)
        fprintf(code.code_file, "#include \"%s\"\n", defines_file_name);
    else
        fprintf(code.code_file, "#include \"%s.tab.h\"\n", file_prefix);
    ++code.outline;
    // A prefixed header names its value type YYSTYPE only inside itself (see
    // below), so the code file that needs the name defines it again.
    const bool prefixed = strcmp(symbol_prefix, "yy") != 0;
    // With typed values the code file's YYSTYPE is the parser's value_type.
    if (g.variant) {
        fputs("#undef YYSTYPE\n#define YYSTYPE Parser::value_type\n", code.code_file);
        code.outline += 2;
    } else if (prefixed) {
        fprintf(code.code_file, "#undef YYSTYPE\n#define YYSTYPE %sTYPE\n", symbol_prefix);
        code.outline += 2;
    }
    for (const code_block &b : g.code_plain) code_block_lines(code, b);

    header_lines = 0;
    std::string guard = guard_name();
    hline("#ifndef " + guard);
    hline("#define " + guard);
    header_code(g.code_requires);
    // Growing stacks have no size macros: their limit is the object's own.
    if (g.stack_growing) {
        hline("#include <cstddef>");
        hline("#include <new>");
        if (g.variant) hline("#include <cstring>\n#include <type_traits>");
        hline("#include <utility>");
    } else {
        defines_lines(stack_size_lines);
    }

    for (int i = 2; i < g.ntokens; ++i) {
        const char *s = g.symbol_name[i];
        if (!is_C_identifier(s)) continue;
        // A string literal's text becomes a macro only when it is no word
        // of the language.
        const std::string name = *s == '"' ? std::string(s + 1, strchr(s + 1, '"')) : std::string(s);
        if (*s == '"' && is_cxx_keyword(name)) continue;
        hline("#define " + name + " " + std::to_string(g.symbol_value[i]));
    }

    fprintf(code.code_file, "#define YYERRCODE %d\n", g.symbol_value[1]);
    ++code.outline;

    // The headers of parsers with other prefixes, and the default one, may
    // meet in one translation unit: YYSTYPE stands for <prefix>TYPE between
    // here and the end of the header, and then for whatever it stood for
    // before.
    if (prefixed && !g.variant)
        hputs((std::string("#pragma push_macro(\"YYSTYPE\")\n#undef YYSTYPE\n#define YYSTYPE ") +
               symbol_prefix + "TYPE\n").c_str());

    if (!g.value_type.empty()) hline("typedef " + g.value_type + " YYSTYPE;");
    if (g.unionized) {
        FILE *in = reopen_work_file(union_file, union_file_name);
        for (int c; (c = getc(in)) != EOF;) hputc(c);
        hputs(" YYSTYPE;\n");
    }

    const bool locations = g.locations_used;
    if (locations && !g.location_type.empty())
        hline("typedef " + g.location_type + " YYLTYPE;");
    else if (locations)
        defines_lines(location_type_lines);

    const std::string name = std::string(symbol_prefix) + "Parser";
    hline("class " + name + "{");
    const bool growing = g.stack_growing;
    const bool typed = g.variant;
    const auto member_lines = typed ? typed_lines : defines_lines;
    const char *const value = typed ? "value_type" : "YYSTYPE";
    if (typed) hputs(typed_value_class(g, name).c_str());
    member_lines(class_lines);
    if (growing) {
        member_lines(growing_stack_lines);
    } else {
        defines_lines(g.error_verbose ? verbose_state_stack_lines : fixed_stack_lines);
        defines_lines(fixed_value_stack_lines);
    }
    defines_lines(scratch_lines);
    if (locations) defines_lines(growing ? growing_location_member_lines : location_member_lines);
    if (growing) hputs("    bool yygrow();\n");
    if (!g.destructor_groups.empty())
        hline(std::string("    void yydestruct(int yysym, ") + value + " *yyvaluep" +
              (locations ? ", YYLTYPE *yylocp);" : ");"));
    if (!g.destructor_groups.empty() || typed) hputs("    void yydiscard();\n");
    if (typed) hputs("    void yyclearvalues();\n    void yyfixlval(int yytok);\n");
    if (!g.printer_groups.empty())
        hline(std::string("    void yyprint(int yysym, ") + value + " *yyvaluep" +
              (locations ? ", YYLTYPE *yylocp);" : ");"));
    hputs(error_members(g).c_str());
    hputs("  public:\n");
    std::string params;
    for (const parse_param &p : g.parse_params) {
        hline("    " + p.decl + ";");
        params += (params.empty() ? "" : ", ") + p.decl;
    }
    hline("    " + name + "(" + params + ");");
    if (growing) {
        hline("    ~" + name + "();");
        hline("    " + name + "(" + name + " &&yyother) noexcept;");
        hline("    " + name + " &operator=(" + name + " &&yyother) noexcept;");
        hline("    " + name + "(const " + name + " &) = delete;");
        hline("    " + name + " &operator=(const " + name + " &) = delete;");
        hputs("    void setMaxDepth(std::size_t yydepth);\n");
    }
    hline(std::string("    int yyparse();\n    ") + value + "* getLVal();");
    if (locations) hputs("    YYLTYPE* getLLoc();\n");
    hputs(error_api(g).c_str());
    hputs("};\n");
    header_code(g.code_provides);
    if (prefixed && !typed) hputs("#pragma pop_macro(\"YYSTYPE\")\n");
    hputs("#endif\n");
}
