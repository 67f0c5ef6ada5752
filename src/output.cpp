// The code file's sequence: the prefix macros, the copied declarations'
// text, the debug tables, the value type, the runtime of %locations and
// %destructor, the skeleton's sections with the trailing section and the
// actions between them, and the destructor functions.  The header and the
// numbered tables are written by defines.cpp and table_writer.cpp.
#include "output.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "defines.h"
#include "output_streams.h"
#include "syntax_errors.h"
#include "table_writer.h"
#include "typed_values.h"

// ---------------------------------------------------------------- copied text

// Copies up to `n` bytes of `in` to the code file, counting their newlines.
// Returns the last byte copied, or `last` when none was.
static int copy_part(CodeWriter &code, FILE *in, long n, int last) {
    char buf[8192];
    while (n > 0) {
        const size_t want = n < static_cast<long>(sizeof buf) ? static_cast<size_t>(n) : sizeof buf;
        const size_t got = fread(buf, 1, want, in);
        if (got == 0) break;
        fwrite(buf, 1, got, code.code_file);
        code.outline += static_cast<int>(std::count(buf, buf + got, '\n'));
        last = static_cast<unsigned char>(buf[got - 1]);
        n -= static_cast<long>(got);
    }
    return last;
}

// Copies the rest of `in` to the code file.
static int copy_rest(CodeWriter &code, FILE *in, int last) { return copy_part(code, in, LONG_MAX, last); }

void output_stored_text(CodeWriter &code) {
    FILE *in = reopen_work_file(text_file, text_file_name);
    int c = getc(in);
    if (c == EOF) return;
    putc(c, code.code_file);
    if (c == '\n') ++code.outline;
    copy_rest(code, in, c);
    if (!lflag) return_directive(code);
}

// The buffer of a case's text: its label, its prologue and a break.
struct CaseText {
    char text[160];
    size_t len = 0;

    void add(const char *piece) {
        const size_t n = strlen(piece);
        memcpy(text + len, piece, n);
        len += n;
    }
    void add(int number) {
        len = static_cast<size_t>(std::to_chars(text + len, text + sizeof text, number).ptr - text);
    }
};

// note [rule constants]: every rule has a case in the actions' switch, and
// the case sets the rule's left side (yyl) and length (yyj) as constants,
// with $$ = $1 and the default location after them.  The loop's pop and goto
// after the switch then do not wait for a load of yylhs and yylen, which
// sits after the load of the rule itself: once the jump into the case is
// predicted, they can start at once.  The constants go on the label's own
// line, so that the lines of the actions stay where they are.
static void add_rule_prologue(CaseText &c, const Grammar &g, int rule) {
    const int r = rule + 2;
    c.add(" yyl = ");
    c.add(g.symbol_value[g.rlhs[r]]);
    c.add("; yyj = ");
    c.add(g.rrhs[r + 1] - g.rrhs[r] - 1);
    c.add(";");
    if (!g.variant) c.add(" yyval = yyvp[1-yyj];");
    if (g.locations_used) c.add(" YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);");
}

void output_semantic_actions(CodeWriter &code, const Grammar &g) {
    FILE *in = reopen_work_file(action_file, action_file_name);
    std::vector<bool> has_case(static_cast<size_t>(g.nrules), false);
    long at = 0;
    int last = EOF;
    for (const action_case &c : g.action_cases) {
        last = copy_part(code, in, c.label_end - at, last);
        CaseText prologue;
        add_rule_prologue(prologue, g, c.rule);
        fwrite(prologue.text, 1, prologue.len, code.code_file);
        has_case[static_cast<size_t>(c.rule)] = true;
        at = c.label_end;
    }
    last = copy_rest(code, in, last);
    if (last != EOF) {
        if (last != '\n') {
            putc('\n', code.code_file);
            ++code.outline;
        }
        if (!lflag) return_directive(code);
    }
    // The rules without an action of their own.
    for (int rule = 1; rule < g.nrules - 2; ++rule) {
        if (has_case[static_cast<size_t>(rule)]) continue;
        CaseText c;
        c.add("case ");
        c.add(rule);
        c.add(":");
        add_rule_prologue(c, g, rule);
        c.add(" break;\n");
        fwrite(c.text, 1, c.len, code.code_file);
        ++code.outline;
    }
}

// The rest of the second section marker's line is in the grammar; the
// grammar stream stands at the start of the next line.  A marker that ends
// its line leaves the copy to start on the next one.
void output_trailing_text(CodeWriter &code, const Grammar &g) {
    if (!g.has_trailer) return;
    const std::string &rest = g.trailer_line;
    int lineno = g.trailer_lineno;
    int last;
    if (rest[0] == '\n') {
        ++lineno;
        int c = getc(input_file);
        if (c == EOF) return;
        if (!lflag) source_directive(code, lineno);
        putc(c, code.code_file);
        if (c == '\n') ++code.outline;
        last = c;
    } else {
        if (!lflag) source_directive(code, lineno);
        for (char c : rest) {
            if (c == '\n') break;
            putc(c, code.code_file);
        }
        putc('\n', code.code_file);
        ++code.outline;
        last = '\n';
    }
    last = copy_rest(code, input_file, last);
    if (last != '\n') {
        putc('\n', code.code_file);
        ++code.outline;
    }
    if (!lflag) return_directive(code);
}

void output_top(CodeWriter &code, const Grammar &g) {
    for (const code_block &b : g.code_top) code_block_lines(code, b);
    write_section(code, banner);
    output_ident_lines(code, g);
}

// ---------------------------------------------------------------- prefix

void output_prefix(CodeWriter &code, const Grammar &g) {
    static const char *const renamed[] = {"lhs",    "len",    "defred", "rsingle",
                                          "dgoto",  "sindex", "rindex", "gindex",
                                          "table",  "check",  "name",   "rule"};
    if (symbol_prefix == nullptr) {
        symbol_prefix = "yy";
    } else {
        for (const char *suffix : renamed) {
            fprintf(code.code_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
            ++code.outline;
            // The table file of a split run defines the tables, so it needs
            // the same names.
            if (rflag)
                fprintf(code.output_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
            if (strcmp(suffix, "defred") == 0 && g.default_reduction_most) {
                fprintf(code.code_file, "#define yydefault %sdefault\n", symbol_prefix);
                ++code.outline;
                if (rflag) fprintf(code.output_file, "#define yydefault %sdefault\n", symbol_prefix);
            }
        }
        if (g.error_verbose) {
            for (const char *suffix : {"prhs", "rhs"}) {
                fprintf(code.code_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
                ++code.outline;
                if (rflag)
                    fprintf(code.output_file, "#define yy%s %s%s\n", suffix, symbol_prefix, suffix);
            }
        }
    }
    code_line(code, "#define YYPREFIX \"yy\"");
    fprintf(code.code_file, "#define Parser %sParser\n", symbol_prefix);
    ++code.outline;
}

// ---------------------------------------------------------------- runtime

// What the parser runtime of %locations and %destructor needs ahead of the
// skeleton: the default span and the symbol of every state.
void output_runtime(CodeWriter &code, const Grammar &g, const Tables &tables) {
    if (g.locations_used) write_section(code, g, location_defaults);
    const std::vector<int> &symbols = tables.state_symbols;
    if (symbols.empty()) return;
    const bool wide =
        std::any_of(symbols.begin(), symbols.end(), [](int c) { return c > 32767; });
    fprintf(code.code_file, "static const %s yystos[] = {", wide ? "int" : "short");
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (i % 10 == 0) {
            putc('\n', code.code_file);
            ++code.outline;
        }
        fprintf(code.code_file, "%5d,", symbols[i]);
    }
    fputs("\n};\n", code.code_file);
    code.outline += 2;
}

// The cases of a switch on the symbol code, one per group of symbols that
// share their code, each case's code between directives; before_code is
// written before it.
static void write_symbol_cases(CodeWriter &code, const Grammar &g,
                               const std::vector<destructor_group> &groups, const char *before_code) {
    const int max = max_token_value(g);
    std::vector<bool> seen(static_cast<size_t>(max + 1 + g.nvars), false);
    for (const destructor_group &d : groups) {
        bool any = false;
        for (short symbol : d.symbols) {
            int c = symbol_code(g, symbol, max);
            if (c < 0 || seen[static_cast<size_t>(c)]) continue;
            seen[static_cast<size_t>(c)] = true;
            fprintf(code.code_file, "    case %d:\n", c);
            ++code.outline;
            any = true;
        }
        if (!any) continue;
        if (before_code != nullptr) code_line(code, before_code);
        if (!lflag) source_directive(code, d.lineno);
        fputs(d.code.c_str(), code.code_file);
        putc('\n', code.code_file);
        code.outline += 1 + static_cast<int>(std::count(d.code.begin(), d.code.end(), '\n'));
        if (!lflag) return_directive(code);
        code_line(code, "        break;");
    }
    code_line(code, "    default:");
    code_line(code, "        break;");
    code_line(code, "    }");
    code_line(code, "}");
}

// The member functions that run the destructors: yydestruct for one value,
// yydiscard for the lookahead and everything on the stack.  With typed values
// yydiscard also destroys each value after its destructor; without
// destructors it only destroys them.
void output_destructors(CodeWriter &code, const Grammar &g) {
    if (g.destructor_groups.empty() && g.variant) {
        code_line(code, "void Parser::yydiscard()");
        code_line(code, "{");
        code_line(code, "    yyclearvalues();");
        code_line(code, "}");
    }
    if (g.destructor_groups.empty()) return;
    const bool loc = g.locations_used;
    code_line(code, loc ? "void Parser::yydestruct(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp)"
                        : "void Parser::yydestruct(int yysym, YYSTYPE *yyvaluep)");
    code_line(code, "{");
    code_line(code, "    (void)yyvaluep;");
    if (loc) code_line(code, "    (void)yylocp;");
    code_line(code, "    switch (yysym)");
    code_line(code, "    {");
    write_symbol_cases(code, g, g.destructor_groups, nullptr);
    code_line(code, "void Parser::yydiscard()");
    code_line(code, "{");
    code_line(code, loc ? "    if (yychar > 0) yydestruct(yychar, &yylval, &yylloc);"
                        : "    if (yychar > 0) yydestruct(yychar, &yylval);");
    if (g.variant) code_line(code, "    yylval.yyclear();");
    code_line(code, "    yychar = (-1);");
    code_line(code, loc ? "    for (; yyssp > yyss; --yyssp, --yyvsp, --yylsp)"
                        : "    for (; yyssp > yyss; --yyssp, --yyvsp)");
    if (g.variant) code_line(code, "    {");
    code_line(code, loc ? "        yydestruct(yystos[*yyssp], yyvsp, yylsp);"
                        : "        yydestruct(yystos[*yyssp], yyvsp);");
    if (g.variant) code_line(code, "        yyvsp->yyclear();");
    if (g.variant) code_line(code, "    }");
    code_line(code, "}");
}

// The member function the trace calls after a token's name: the %printer
// code of the token's value, which writes to yyo.
void output_printers(CodeWriter &code, const Grammar &g) {
    if (g.printer_groups.empty()) return;
    const bool loc = g.locations_used;
    code_line(code, "#if YYDEBUG");
    code_line(code, loc ? "void Parser::yyprint(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp)"
                        : "void Parser::yyprint(int yysym, YYSTYPE *yyvaluep)");
    code_line(code, "{");
    code_line(code, "    FILE *yyo = stdout;");
    code_line(code, "    (void)yyo;");
    code_line(code, "    (void)yyvaluep;");
    if (loc) code_line(code, "    (void)yylocp;");
    code_line(code, "    switch (yysym)");
    code_line(code, "    {");
    write_symbol_cases(code, g, g.printer_groups, "        putc(' ', yyo);");
    code_line(code, "#endif");
}

void output_stype(CodeWriter &code, const Grammar &g) {
    if (g.unionized || g.ntags != 0 || !g.value_type.empty() || g.variant) return;
    code_line(code, "#ifndef YYSTYPE");
    code_line(code, "typedef int YYSTYPE;");
    code_line(code, "#endif");
}

// ---------------------------------------------------------------- debug tables

// The characters between a literal name's quotes as they must appear inside
// a generated string literal.  The reader stores a backslash or the
// enclosing quote after a backslash; such a pair stays a valid escape that
// shows the name as written.
static std::string transformed(const char *begin, const char *end) {
    std::string out;
    for (const char *p = begin; p < end; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        out += "\\\\";
        if (p + 1 >= end) break;
        ++p;
        if (*p == '\\')
            out += "\\\\";
        else if (*p == '"')
            out += "\\\"";
        else
            out += *p;
    }
    return out;
}

static bool is_dquote_literal(const char *s) {
    return s[0] == '\'' && s[1] == '"' && s[2] == '\'' && s[3] == '\0';
}

static std::string name_entry(const char *s) {
    if (s == nullptr) return "0,";
    size_t len = strlen(s);
    if (s[0] == '"') return "\"\\\"" + transformed(s + 1, s + len - 1) + "\\\"\",";
    if (is_dquote_literal(s)) return "\"'\\\"'\",";
    if (s[0] == '\'') return "\"'" + transformed(s + 1, s + len - 1) + "'\",";
    return std::string("\"") + s + "\",";
}

static std::string rule_piece(const char *s) {
    size_t len = strlen(s);
    if (s[0] == '"') return " \\\"" + transformed(s + 1, s + len - 1) + "\\\"";
    if (is_dquote_literal(s)) return " '\\\"'";
    if (s[0] == '\'' && s[1] == '\\') {
        std::string piece = " '";
        if (s[2] == '\\')
            piece += "\\\\\\\\";
        else
            piece += std::string("\\\\") + s[2];
        for (const char *p = s + 3; *p != '\0' && *p != '\''; ++p) piece += *p;
        return piece + "'";
    }
    if (s[0] == '\'') return std::string(" '") + s[1] + "'";
    return std::string(" ") + s;
}

void output_debug(CodeWriter &code, const Grammar &g, const Actions &actions) {
    FILE *out = code.output_file;
    fprintf(code.code_file, "#define YYFINAL %d\n", actions.final_state);
    ++code.outline;
    code_line(code, "#ifndef YYDEBUG");
    fprintf(code.code_file, "#define YYDEBUG %d\n", tflag);
    ++code.outline;
    code_line(code, "#endif");
    if (rflag) fprintf(out, "#ifndef YYDEBUG\n#define YYDEBUG %d\n#endif\n", tflag);

    const int max = max_token_value(g);
    fprintf(code.code_file, "#define YYMAXTOKEN %d\n", max);
    ++code.outline;

    std::vector<const char *> symnam(static_cast<size_t>(max) + 1, nullptr);
    for (int i = g.ntokens - 1; i >= 2; --i) symnam[g.symbol_value[i]] = g.token_display(i);
    symnam[0] = "end-of-file";

    // An array that is not itself constant has external linkage without a
    // keyword, which a split run needs; an initialised non-constant `extern`
    // would draw warnings.  The strings themselves are constant.  The
    // messages of parse.error verbose need the names also without tracing.
    const char *const debug_only = "#if YYDEBUG\n";
    if (!g.error_verbose) fputs(debug_only, out);
    fputs(rflag ? "const char *yyname[] = {" : "static const char *yyname[] = {", out);
    count_output_lines(code, 1);
    int column = 80;
    for (int v = 0; v <= max; ++v) {
        std::string entry = name_entry(symnam[v]);
        int k = static_cast<int>(entry.size());
        column += k;
        if (column > 80) {
            output_newline(code);
            column = k;
        }
        fputs(entry.c_str(), out);
    }
    fputs("\n};\n", out);
    count_output_lines(code, 2);

    if (g.error_verbose) fputs(debug_only, out);
    fputs(rflag ? "const char *yyrule[] = {\n" : "static  const char *yyrule[] = {\n", out);
    count_output_lines(code, 1);
    for (int r = 2; r < g.nrules; ++r) {
        std::string text = std::string("\"") + g.symbol_name[g.rlhs[r]] + " :";
        for (int i = g.rrhs[r]; g.ritem[i] > 0; ++i) text += rule_piece(g.symbol_name[g.ritem[i]]);
        text += "\",\n";
        fputs(text.c_str(), out);
        count_output_lines(code, 1);
    }
    fputs("};\n#endif\n", out);
    count_output_lines(code, 2);
}

// ---------------------------------------------------------------- sequence

void output_table_declarations(CodeWriter &code, const Grammar &g, const Tables &tables) {
    static const char prefix[] = "extern const short ";
    const size_t prefix_len = sizeof prefix - 1;
    for (int i = 0; ::tables[i] != nullptr; ++i) {
        const char *text = ::tables[i];
        if (strncmp(text, prefix, prefix_len) != 0) {
            write_section_line(code, g, text);
            continue;
        }
        std::string name(text + prefix_len, strcspn(text + prefix_len, "["));
        std::string declaration =
            std::string("extern const ") + tables.type_of(name.c_str()) + " " + name + "[];";
        write_section_line(code, g, declaration.c_str());
    }
}

void output(CodeWriter &code, const Grammar &g, const Actions &actions, const Tables &tables) {
    output_prefix(code, g);
    output_stored_text(code);
    output_defines(code, g);
    output_rule_data(code, g);
    output_yydefred(code, actions);
    if (g.default_reduction_most) output_yydefault(code, actions);
    output_yyrsingle(code, actions);
    output_packed_tables(code, g, tables);
    output_rhs_tables(code, g);
    output_debug(code, g, actions);
    output_stype(code, g);
    output_runtime(code, g, tables);
    output_typed_values(code, g);
    if (rflag) {
        output_table_declarations(code, g, tables);
        output_rhs_declarations(code, g);
    }
    write_section(code, g, header);
    output_trailing_text(code, g);
    write_section(code, g, body);
    output_semantic_actions(code, g);
    write_section(code, g, trailer);
    output_destructors(code, g);
    output_printers(code, g);
    output_error_functions(code, g);
}
