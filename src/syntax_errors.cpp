// The syntax-error messages of a parse.error verbose parser.
//
// note [expected set]: the tables take default reductions, so when a token
// turns out to be an error the parser may already have reduced on it, and
// the state that detects the error can lie several reductions past the one
// where the token was read.  The tokens listed are those that, read in place
// of it, would have been shifted; they are found by running the tables for
// each token on the state stack as it stood when the lookahead was read.
// That stack is not kept: each reduction only writes its rule number into a
// log that the reading of a token empties, and the error takes the logged
// reductions back, last first, from the stack it meets (a rule's right side,
// from yyrhs, leads from the state below it through its shifts and gotos to
// the states it popped).  Recovery's shift of the error token empties the
// log too, since the lookahead is tried anew from there.  A log that fills
// up (YYSTACKSIZE reductions on one lookahead) has the stack at the reading
// rebuilt there and then into yyerrsave, and the log is then left full.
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
    for (int i = 2; i < g.ntokens; ++i)
        longest = std::max({longest, strlen(g.symbol_name[i]), strlen(g.token_display(i))});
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
    // The states the logged reductions popped, put back on the stack
    // yyerrsave[0 .. yytop] from the last reduction to the first; returns
    // the top of the stack before the first.
    "int Parser::yyunreduce(int yytop, const short *yylogend)",
    "{",
    "    while (yylogend > yyerrlog)",
    "    {",
    "        const int yyrule0 = *--yylogend;",
    "        int yystate0 = yyerrsave[--yytop], yyk;",
    "        for (int yyi = yyprhs[yyrule0]; yyrhs[yyi] >= 0; ++yyi)",
    "        {",
    "            const int yysym = yyrhs[yyi];",
    "            if (yysym <= YYMAXTOKEN)",
    "            {",
    "                yyk = yysindex[yystate0] + yysym;",
    "                yystate0 = yytable[yyk];",
    "            }",
    "            else if ((yyk = yygindex[yysym - YYMAXTOKEN - 1]) && (yyk += yystate0) >= 0 &&",
    "                    yyk <= YYTABLESIZE && yycheck[yyk] == yystate0)",
    "                yystate0 = yytable[yyk];",
    "            else",
    "                yystate0 = yydgoto[yysym - YYMAXTOKEN - 1];",
    "            yyerrsave[++yytop] = static_cast<short>(yystate0);",
    "        }",
    "    }",
    "    return yytop;",
    "}",
    // The log is full: the stack at the reading is rebuilt now, from the
    // parse's stack (whose top is yytopp), before the reduction at hand
    // changes it; the log's end then marks the rebuilt stack.
    "short *Parser::yyerrkeep(short *yytopp, short *yylogend)",
    "{",
    "    if (yylogend != yyerrlog + YYSTACKSIZE) return yylogend;",
    "    const int yytop = static_cast<int>(yytopp - yyss);",
    "    for (int yyi = 0; yyi <= yytop; ++yyi) yyerrsave[yyi] = yyss[yyi];",
    "    yyerrsavetop = yyunreduce(yytop, yylogend);",
    "    return yyerrlog + YYSTACKSIZE + 1;",
    "}",
    // The run of the tables for one token on the stack at the reading: the
    // states below the run's own pushes are yyerrsave[0 .. yybase], the
    // pushes yyx[0 .. yyabove - 1].  It does what yyparse would do, stack
    // overflow included; a grammar whose reductions could go round for ever
    // ends the run after a bounded number of steps.  A token read in the
    // final state is read where the goal was just completed, and the end of
    // the input is accepted there.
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
    "@[!default_most]             else",
    "@[!default_most]                 return 0;",
    "@[default_most]             else if (!(yyrule0 = yydefault[yytopstate]))",
    "@[default_most]                 return 0;",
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
    "    int yytop = yyerrsavetop;",
    "    if (yyerrlogp != yyerrlog + YYSTACKSIZE + 1)",
    "    {",
    "        yytop = static_cast<int>(yyssp - yyss);",
    "        for (int yyi = 0; yyi <= yytop; ++yyi) yyerrsave[yyi] = yyss[yyi];",
    "        yytop = yyunreduce(yytop, yyerrlogp);",
    "    }",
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

std::string error_members(const Grammar &g) {
    if (!g.error_verbose) return std::string();
    return "    short yyerrlog[YYSTACKSIZE + 1];\n"
           "    short *yyerrlogp;\n"
           "    short yyerrsave[YYSTACKSIZE];\n"
           "    int yyerrsavetop;\n"
           "    short yyexpset[" + std::to_string(g.ntokens) + "];\n"
           "    int yyexpn;\n"
           "    char yymsg[" + std::to_string(message_size(g)) + "];\n"
           "    int yyunreduce(int yytop, const short *yylogend);\n"
           "    short *yyerrkeep(short *yytopp, short *yylogend);\n"
           "    int yyshifts(int yytoken, int yytop, short *yyx);\n"
           "    void yyexpect();\n"
           "    void yymsgadd(int &yyat, const char *yytext);\n"
           "    const char *yysyntaxerror();\n";
}

std::string error_api(const Grammar &g) {
    if (!g.error_verbose) return std::string();
    return "    int yyexpected(int *yytokens, int yymax);\n"
           "    static const char *yytokenName(int yytoken);\n"
           "    int yylookahead() const { return yychar; }\n";
}

void output_error_functions(CodeWriter &code, const Grammar &g) {
    if (!g.error_verbose) return;
    write_section(code, g, functions);
}
