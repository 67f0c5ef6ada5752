// The syntax-error messages of a parse.error verbose parser.
//
// note [expected set]: the tables take default reductions, so when a token
// turns out to be an error the parser may already have reduced on it, and
// the state that detects the error can lie several reductions past the one
// where the token was read.  The tokens listed are those that, read in place
// of it, would have been shifted; they are found by running the tables for
// each token on the state stack as it stood when the lookahead was read.
// That stack is kept at no cost to a parse without errors but a comparison
// per reduction: the reading marks the top (yyerrtop) and the low-water mark
// (yyerrlow); a reduction that pops below the mark first copies the states
// it uncovers into yyerrsave at their own indices, so that the stack at the
// reading is yyss up to the mark and yyerrsave above it.  Recovery's shift of
// the error token marks the stack again, since the lookahead is tried anew
// from there.
#include "syntax_errors.h"

#include <algorithm>
#include <cstring>

#include "output_streams.h"

namespace {

// "syntax error, unexpected X, expecting A or B or C or D or E": the room
// for six names.  A display name is never longer than the name the reader
// stored: the quotes are its own and every escape keeps its length.
int message_size(const Grammar &g) {
    size_t longest = strlen("illegal-symbol");
    for (int i = 2; i < g.ntokens; ++i) longest = std::max(longest, strlen(g.symbol_name[i]));
    const size_t size = strlen("syntax error, unexpected ") + strlen(", expecting ") +
                        4 * strlen(" or ") + 6 * longest + 1;
    return static_cast<int>(size);
}

const char *const functions[] = {
    "int Parser::yyexpected(int *yytokens, int yymax)",
    "{",
    "    for (int yyi = 0; yyi < yyexpn && yyi < yymax; ++yyi) yytokens[yyi] = yyexpset[yyi];",
    "    return yyexpn;",
    "}",
    "const char *Parser::yytokenName(int yytoken)",
    "{",
    "    if (yytoken == 0) return \"end of file\";",
    "    if (yytoken == YYERRCODE) return \"error\";",
    "    if (yytoken > 0 && yytoken <= YYMAXTOKEN && yyname[yytoken]) return yyname[yytoken];",
    "    return \"illegal-symbol\";",
    "}",
    // The run of the tables for one token on the stack at the reading: the
    // states below the run's own pushes are yyerrsave[0 .. yybase], the
    // pushes yyx[0 .. yyabove - 1].  It does what yyparse would do, stack
    // overflow included; a grammar whose reductions could go round for ever
    // ends the run after a bounded number of steps.
    // A token read in the final state is read where the goal was just
    // completed, and the end of the input is accepted there.
    "int Parser::yyshifts(int yytoken, int yytop, short *yyx)",
    "{",
    "    if (yytoken == 0 && yytop == 1 && yyerrsave[1] == YYFINAL) return 1;",
    "    int yybase = yytop, yyabove = 0;",
    "    for (long yysteps = 0; yysteps < 64L * YYSTACKSIZE + 4096; ++yysteps)",
    "    {",
    "        int yytopstate = yyabove > 0 ? yyx[yyabove - 1] : yyerrsave[yybase];",
    "        int yyrule0 = yydefred[yytopstate], yyk;",
    "        if (!yyrule0)",
    "        {",
    "            if ((yyk = yysindex[yytopstate]) && (yyk += yytoken) >= 0 &&",
    "                    yyk <= YYTABLESIZE && yycheck[yyk] == yytoken)",
    "                return yybase + yyabove < yystacksize - 1;",
    "            if ((yyk = yyrindex[yytopstate]) && (yyk += yytoken) >= 0 &&",
    "                    yyk <= YYTABLESIZE && yycheck[yyk] == yytoken)",
    "                yyrule0 = yytable[yyk];",
    "            else",
    "                return 0;",
    "        }",
    "        int yypop = yylen[yyrule0];",
    "        if (yyabove >= yypop)",
    "            yyabove -= yypop;",
    "        else",
    "        {",
    "            yybase -= yypop - yyabove;",
    "            yyabove = 0;",
    "        }",
    "        yytopstate = yyabove > 0 ? yyx[yyabove - 1] : yyerrsave[yybase];",
    "        int yygoal = yylhs[yyrule0];",
    "        if (yytopstate == 0 && yygoal == 0)",
    "        {",
    "            if (yytoken == 0) return 1;",
    "            yyx[yyabove++] = YYFINAL;",
    "            continue;",
    "        }",
    "        if ((yyk = yygindex[yygoal]) && (yyk += yytopstate) >= 0 &&",
    "                yyk <= YYTABLESIZE && yycheck[yyk] == yytopstate)",
    "            yytopstate = yytable[yyk];",
    "        else",
    "            yytopstate = yydgoto[yygoal];",
    "        if (yybase + yyabove >= yystacksize - 1) return 0;",
    "        yyx[yyabove++] = static_cast<short>(yytopstate);",
    "    }",
    "    return 0;",
    "}",
    "void Parser::yyexpect()",
    "{",
    "    for (short *yyp = yyss; yyp <= yyerrlow; ++yyp) yyerrsave[yyp - yyss] = *yyp;",
    "    const int yytop = static_cast<int>(yyerrtop - yyss);",
    "    short yyx[YYSTACKSIZE];",
    "    yyexpn = 0;",
    "    for (int yyt = 0; yyt <= YYMAXTOKEN; ++yyt)",
    "        if ((yyt == 0 || (yyt != YYERRCODE && yyname[yyt])) && yyshifts(yyt, yytop, yyx))",
    "            yyexpset[yyexpn++] = static_cast<short>(yyt);",
    "}",
    "void Parser::yymsgadd(int &yyat, const char *yytext)",
    "{",
    "    while (*yytext && yyat < static_cast<int>(sizeof yymsg) - 1) yymsg[yyat++] = *yytext++;",
    "}",
    // With more than five expected tokens the list would say little.
    "const char *Parser::yysyntaxerror()",
    "{",
    "    yyexpect();",
    "    int yyat = 0;",
    "    yymsgadd(yyat, \"syntax error, unexpected \");",
    "    yymsgadd(yyat, yytokenName(yychar));",
    "    if (yyexpn <= 5)",
    "        for (int yyi = 0; yyi < yyexpn; ++yyi)",
    "        {",
    "            yymsgadd(yyat, yyi == 0 ? \", expecting \" : \" or \");",
    "            yymsgadd(yyat, yytokenName(yyexpset[yyi]));",
    "        }",
    "    yymsg[yyat] = 0;",
    "    return yymsg;",
    "}",
    nullptr,
};

}  // namespace

void write_error_members(FILE *header, const Grammar &g) {
    if (!g.error_verbose) return;
    fputs("    short *yyerrlow;\n"
          "    short *yyerrtop;\n"
          "    short yyerrsave[YYSTACKSIZE];\n",
          header);
    fprintf(header, "    short yyexpset[%d];\n", g.ntokens);
    fputs("    int yyexpn;\n", header);
    fprintf(header, "    char yymsg[%d];\n", message_size(g));
    fputs("    int yyshifts(int yytoken, int yytop, short *yyx);\n"
          "    void yyexpect();\n"
          "    void yymsgadd(int &yyat, const char *yytext);\n"
          "    const char *yysyntaxerror();\n",
          header);
}

void write_error_api(FILE *header, const Grammar &g) {
    if (!g.error_verbose) return;
    fputs("    int yyexpected(int *yytokens, int yymax);\n"
          "    static const char *yytokenName(int yytoken);\n"
          "    int yylookahead() const { return yychar; }\n",
          header);
}

void output_error_functions(CodeWriter &code, const Grammar &g) {
    if (!g.error_verbose) return;
    for (int i = 0; functions[i] != nullptr; ++i) code_line(code, functions[i]);
}
