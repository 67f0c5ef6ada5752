// The syntax-error messages of a parse.error verbose parser.
//
// note [expected set]: the tables take default reductions, so when a token
// turns out to be an error the parser may already have reduced on it, and
// the state that detects the error can lie several reductions past the one
// where the token was read.  The tokens listed are those that, read in place
// of it, would have been shifted; they are found by running the tables for
// each token on the state stack as it stood when the lookahead was read.
// That stack is not kept: each reduction writes its rule number into a log
// that fills the state stack's array from its top down (the slot above the
// last one is the log's first), and every reading of a token empties it.
// The loop's `yytop` is then both the log's end and the highest slot the
// stack may push to, so the push's test of a full stack is also the test of
// a stack that meets the log: the log costs a store per reduction, a reset
// per reading and the register that holds its end.  At a syntax error the
// logged reductions are taken back, last first, from the stack met there: a
// rule's right side (yyrhs) leads from the state below it through its shifts
// and gotos to the states it popped.  Recovery's shift of the error token empties the log too, since
// the lookahead is tried anew from there.  When a reduction's push meets the
// log, the stack at the reading is rebuilt there and then into the save area
// and marked as saved, and the log is emptied; a shift's push needs no log.
// The array holds the stack (yystacksize slots), the log's first slot, the
// save area and the scratch stack of the runs (yystacksize slots each), so
// that all of it grows with growing stacks.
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
    // The stack at the reading, rebuilt in the save area from the parse's
    // stack yyss[0 .. yytop] and the log entries from yylog up (the newest
    // first): the states each reduction popped are put back, from the
    // newest to the oldest.  Returns the rebuilt stack's top.
    "int Parser::yyunreduce(int yytop, const short *yylog)",
    "{",
    "    short *yysave = yyss + yystacksize + 1;",
    "    for (int yyi = 0; yyi <= yytop; ++yyi) yysave[yyi] = yyss[yyi];",
    "    for (; yylog < yysave; ++yylog)",
    "    {",
    "        const int yyrule0 = *yylog;",
    "        int yystate0 = yysave[--yytop], yyk;",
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
    "            yysave[++yytop] = static_cast<short>(yystate0);",
    "        }",
    "    }",
    "    return yytop;",
    "}",
    // A push on a stack that has reached yytop, the end of its room or the
    // log's.  A reduction's push needs the log (its own rule is the newest
    // entry, its right side still above the stack's top): the stack at the
    // reading is rebuilt from it now, unless it has been since the reading;
    // a shift's push needs no log.  The log is then empty.  Returns its end,
    // or null if the stack itself is full.  It is kept out of line: inlined
    // into the loop, it takes registers that the loop's values need.
    "#if defined(__GNUC__)",
    "__attribute__((noinline, cold))",
    "#endif",
    "short *Parser::yyroom(short *yytop, int yyreducing)",
    "{",
    "    short *yyempty = yyss + yystacksize - 1;",
    "    if (yyreducing && yytop < yyempty && !yyerrsaved)",
    "    {",
    "        yyerrsavetop = yyunreduce(static_cast<int>(yyssp - yyss) + yylen[yytop[2]], yytop + 3);",
    "        yyerrsaved = 1;",
    "    }",
    "    if (yyssp < yyempty) return yyempty;",
    "@[growing]     if (yygrow()) return yyss + yystacksize - 1;",
    "    return nullptr;",
    "}",
    // The run of the tables for one token on the stack at the reading: the
    // states below the run's own pushes are yysave[0 .. yybase], the pushes
    // yyx[0 .. yyabove - 1].  It does what yyparse would do; returns 1 if the
    // token would be shifted, 0 if not, and -1 where the stack would have to
    // grow (a full stack overflows).  A grammar whose reductions could go
    // round for ever ends the run after a bounded number of steps.  A token
    // read in the final state is read where the goal was just completed, and
    // the end of the input is accepted there.
    "int Parser::yyshifts(int yytoken, int yytop)",
    "{",
    "    const int yysize = static_cast<int>(yystacksize);",
    "    const short *yysave = yyss + yystacksize + 1;",
    "    short *yyx = yyss + 2 * yystacksize + 1;",
    "    if (yytoken == 0 && yytop == 1 && yysave[1] == YYFINAL) return 1;",
    "    int yybase = yytop, yyabove = 0;",
    "    for (long yysteps = 0; yysteps < 64L * yysize + 4096; ++yysteps)",
    "    {",
    "        int yytopstate = yyabove > 0 ? yyx[yyabove - 1] : yysave[yybase];",
    "        int yyrule0 = yydefred[yytopstate], yyk;",
    "        if (!yyrule0)",
    "        {",
    "            if ((yyk = yysindex[yytopstate]) && (yyk += yytoken) >= 0 &&",
    "                    yyk <= YYTABLESIZE && yycheck[yyk] == yytoken)",
    "                return yybase + yyabove < yysize - 1 ? 1 : -1;",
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
    "        yytopstate = yyabove > 0 ? yyx[yyabove - 1] : yysave[yybase];",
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
    "        if (yybase + yyabove >= yysize - 1) return -1;",
    "        yyx[yyabove++] = static_cast<short>(yytopstate);",
    "    }",
    "    return 0;",
    "}",
    // yyerrtop is the log's end where the error was found.  With growing
    // stacks a run that would grow the stack grows it now (the save area
    // grows with it), as the parse would.
    "void Parser::yyexpect()",
    "{",
    "    const int yytop = yyerrsaved ? yyerrsavetop : yyunreduce(static_cast<int>(yyssp - yyss), yyerrtop + 2);",
    "    yyexpn = 0;",
    "    for (int yyt = 0; yyt <= YYMAXTOKEN; ++yyt)",
    "    {",
    "        if (yyt != 0 && (yyt == YYERRCODE || !yyname[yyt])) continue;",
    "        int yyr = yyshifts(yyt, yytop);",
    "@[growing]         while (yyr < 0 && yygrow()) yyr = yyshifts(yyt, yytop);",
    "        if (yyr > 0) yyexpset[yyexpn++] = static_cast<short>(yyt);",
    "    }",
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
    return "    short *yyerrtop;\n"
           "    int yyerrsaved;\n"
           "    int yyerrsavetop;\n"
           "    short yyexpset[" + std::to_string(g.ntokens) + "];\n"
           "    int yyexpn;\n"
           "    char yymsg[" + std::to_string(message_size(g)) + "];\n"
           "    int yyunreduce(int yytop, const short *yylog);\n"
           "    short *yyroom(short *yytop, int yyreducing);\n"
           "    int yyshifts(int yytoken, int yytop);\n"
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
