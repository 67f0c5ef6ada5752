// The fixed text of every generated parser, in sections written at fixed
// points of the code file, and the routine that writes a section with the
// conditional lines the grammar's declarations choose.
//
// Where the historical text differs, it is so that the generated code is
// valid C++ that builds without a warning under -Wall -Wextra -pedantic
// (and -Wshadow -Wconversion), each change in place so that no line moves:
// - the `tables` declarations say `const`, so that they match the
//   definitions in the table file of a split (-r) run, and the string
//   tables and `yys` point at `const char`, as string literals require;
// - the constructor gives `yydebug` and `yys` a value outside the tracing
//   conditional, so that neither field is unused when tracing is compiled
//   out (the class layout stays the same either way) and a traced parser
//   never reads `yydebug` uninitialised;
// - assignments used as conditions are in doubled parentheses;
// - the jumps to `yynewerror` and `yyerrlab` that go to the next line are
//   always compiled, so that neither label is unused, and the version
//   string is marked as possibly unused;
// - a state stored on the short state stack is converted explicitly, or
//   stored first and then copied to `yystate`.
#include "skeleton.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common.h"
#include "output_streams.h"

const char *const banner[] = {
    R"~(#include <stdlib.h>)~",
    R"~(#ifndef lint)~",
    "[[gnu::unused]] static char yysccsid[] = \"@(#)tarnpar\t1.9 (Halvern) 02/21/93\";",
    R"~(#endif)~",
    R"~(#define YYQUILL 1)~",
    R"~(#define YYMAJOR 1)~",
    R"~(#define YYMINOR 9)~",
    R"~(#define yyclearin (yychar=(-1)))~",
    R"~(#define yyerrok (yyerrflag=0))~",
    R"~(#define YYRECOVERING (yyerrflag!=0))~",
    nullptr,
};

const char *const tables[] = {
    R"~(extern const short yylhs[];)~",
    R"~(extern const short yylen[];)~",
    R"~(extern const short yydefred[];)~",
    R"~(@[default_most] extern const short yydefault[];)~",
    R"~(extern const short yyrsingle[];)~",
    R"~(extern const short yydgoto[];)~",
    R"~(extern const short yysindex[];)~",
    R"~(extern const short yyrindex[];)~",
    R"~(extern const short yygindex[];)~",
    R"~(extern const short yytable[];)~",
    R"~(extern const short yycheck[];)~",
    R"~(@[verbose_errors] extern const char *yyname[];)~",
    R"~(#if YYDEBUG)~",
    R"~(@[!verbose_errors] extern const char *yyname[];)~",
    R"~(extern const char *yyrule[];)~",
    R"~(#endif)~",
    nullptr,
};

const char *const header[] = {
    R"~(/* Header is empty now*/)~",
    R"~(@[!growing] #define yystacksize YYSTACKSIZE)~",
    nullptr,
};

const char *const body[] = {
    // An action sees the lookahead in the member yychar (yyclearin), so a
    // jump out of an action takes it back into the loop's own copy.
    R"~(@[!destructors && !variant] #define YYABORT do { yytok = yychar; goto yyabort; } while (0))~",
    R"~(@[!destructors && !variant] #define YYREJECT YYABORT)~",
    R"~(@[!destructors && !variant] #define YYACCEPT do { yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@[destructors && !locations && !variant] #define YYABORT do { yysp -= yyj; yyvp -= yyj; yytok = yychar; goto yyabort; } while (0))~",
    R"~(@[destructors && !locations && !variant] #define YYREJECT YYABORT)~",
    R"~(@[destructors && !locations && !variant] #define YYACCEPT \)~",
    R"~(@[destructors && !locations && !variant]     do { yyssp = yysp -= yyj; yyvsp = yyvp -= yyj; yydiscard(); \)~",
    R"~(@[destructors && !locations && !variant]          yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@[destructors && locations && !variant] #define YYABORT do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyabort; } while (0))~",
    R"~(@[destructors && locations && !variant] #define YYREJECT YYABORT)~",
    R"~(@[destructors && locations && !variant] #define YYACCEPT \)~",
    R"~(@[destructors && locations && !variant]     do { yyssp = yysp -= yyj; yyvsp = yyvp -= yyj; yylsp -= yyj; yydiscard(); \)~",
    R"~(@[destructors && locations && !variant]          yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@[!destructors && !error_macro && !variant] #define YYERROR do { yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@[destructors && !locations && !error_macro && !variant] #define YYERROR do { yysp -= yyj; yyvp -= yyj; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@[destructors && locations && !error_macro && !variant] #define YYERROR do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyerrlab; } while (0))~",
    // The right side's values belong to the action, destructors or not:
    // recovery starts in the state below the rule, as for a syntax error
    // met there, and never reduces by the rule again over popped slots.
    R"~(@[error_macro && !locations && !variant] #define YYERROR do { yysp -= yyj; yyvp -= yyj; yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@[error_macro && locations && !variant] #define YYERROR \)~",
    R"~(@[error_macro && locations && !variant]     do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    // With typed values the right side's values are destroyed when an
    // action jumps out, before the rest goes as it does without them;
    // yyclearin drops the lookahead's value with the lookahead.
    R"~(@[variant] #undef yyclearin)~",
    R"~(@[variant] #define yyclearin (yychar = (-1), yylval.yyclear()))~",
    R"~(@[variant && !locations] #define YYABORT do { yysp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); yytok = yychar; goto yyabort; } while (0))~",
    R"~(@[variant && locations] #define YYABORT do { yysp -= yyj; yylsp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); yytok = yychar; goto yyabort; } while (0))~",
    R"~(@[variant] #define YYREJECT YYABORT)~",
    R"~(@[variant] #define YYACCEPT \)~",
    R"~(@[variant && !locations]     do { yysp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); \)~",
    R"~(@[variant && locations]     do { yysp -= yyj; yylsp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); \)~",
    R"~(@[variant]          yyssp = yysp; yyvsp = yyvp; yydiscard(); yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@[variant] #define YYERROR \)~",
    R"~(@[variant && !locations]     do { yysp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@[variant && locations]     do { yysp -= yyj; yylsp -= yyj; for (; yyj > 0; --yyj) (yyvp--)->yyclear(); yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@[!parse_params] Parser::Parser())~",
    R"~(@[parse_params] Parser::Parser($(PARAMS)) : $(INITS))~",
    R"~( {)~",
    R"~(    yydebug = 0;)~",
    R"~(#if YYDEBUG)~",
    R"~(    if ((yys = getenv("YYDEBUG"))))~",
    R"~(    {)~",
    R"~(        yyn = *yys;)~",
    R"~(        if (yyn >= '0' && yyn <= '9'))~",
    R"~(            yydebug = yyn - '0';)~",
    R"~(    })~",
    R"~(#endif)~",
    R"~(    yys = 0;)~",
    R"~(    yynerrs = 0;)~",
    R"~(    yyerrflag = 0;)~",
    R"~(    yychar = (-1);)~",
    R"~()~",
    R"~(@[!growing]     yyssp = yyss;)~",
    R"~(@[!growing]     yyvsp = yyvs;)~",
    R"~(@[!growing && locations]     yylsp = yyls;)~",
    R"~(@[locations]     yylloc = yyloc = YYLTYPE();)~",
    R"~(@[!growing]     yystate = *yyssp = 0;)~",
    R"~(@[verbose_errors]     yyerrtop = nullptr;)~",
    R"~(@[verbose_errors]     yyerrsaved = yyerrsavetop = 0;)~",
    R"~(@[verbose_errors]     yyexpn = 0;)~",
    // Growing stacks are allocated by the first parse.
    R"~(@[growing]     yyss = yyssp = nullptr;)~",
    R"~(@[growing]     yyvs = yyvsp = nullptr;)~",
    R"~(@[growing && locations]     yyls = yylsp = nullptr;)~",
    R"~(@[growing]     yystacksize = 0;)~",
    R"~(@[growing]     yymaxdepth = 10000000;)~",
    R"~(@[growing && !variant]     yyval = yylval = YYSTYPE();)~",
    R"~(@[growing]     yym = yyn = yystate = 0;)~",
    R"~(})~",
    R"~()~",
    // The loop works on copies of the parser's state in locals (the state,
    // the stack tops, the lookahead, the table index and the rule's length):
    // the values on the stack could alias the members, and the members
    // would be stored and loaded again around every push.  The members get
    // the copies back wherever code outside the loop may look at them: at
    // the returns (the scratch yyn and yym there only, so that they are not
    // kept live through the loop) and before yyerror and a destructor; an
    // action sees the value stack's top and the lookahead in the members.
    R"~(int Parser::yyparse())~",
    R"~({)~",
    // With growing stacks every parse starts afresh, on stacks no larger
    // than the limit allows; typed values an action left by returning from
    // the parse are destroyed first.
    R"~(@[variant]     yyclearvalues();)~",
    R"~(@[growing]     yynerrs = 0;)~",
    R"~(@[growing]     yyerrflag = 0;)~",
    R"~(@[growing]     yychar = (-1);)~",
    R"~(@[growing]     if (yystacksize > yymaxdepth))~",
    R"~(@[growing]     {)~",
    R"~(@[growing]         delete[] yyss;)~",
    R"~(@[growing]         delete[] yyvs;)~",
    R"~(@[growing && locations]         delete[] yyls;)~",
    R"~(@[growing]         yyss = nullptr;)~",
    R"~(@[growing]         yyvs = nullptr;)~",
    R"~(@[growing && locations]         yyls = nullptr;)~",
    R"~(@[growing]         yystacksize = 0;)~",
    R"~(@[growing]     })~",
    R"~(@[growing]     yyssp = yyss;)~",
    R"~(@[growing]     yyvsp = yyvs;)~",
    R"~(@[growing && locations]     yylsp = yyls;)~",
    R"~(@[growing]     if (yystacksize == 0 && !yygrow()))~",
    R"~(@[growing]     {)~",
    R"~(@[growing && !error_args]         yyerror("tarn stack overflow");)~",
    R"~(@[growing && error_args]         yyerror($(ERR)"tarn stack overflow");)~",
    R"~(@[growing]         return (1);)~",
    R"~(@[growing]     })~",
    R"~(@[growing]     yystate = *yyssp = 0;)~",
    R"~(@I)~",
    R"~(    int yyst = yystate;)~",
    R"~(    short *yysp = yyssp;)~",
    R"~(    YYSTYPE *yyvp = yyvsp;)~",
    R"~(    int yytok = yychar;)~",
    R"~(    int yyk = 0, yyj = 0, yyl = 0;)~",
    // The last slot of the growing stacks, while they do not grow; with
    // parse.error verbose also the end of the log of reductions (note
    // [expected set] in syntax_errors.cpp).
    R"~(@[growing]     short *yytop = yyss + yystacksize - 1;)~",
    R"~(@[verbose_errors && !growing]     short *yytop = yyss + yystacksize - 1;)~",
    R"~(@[locations]     if (yyssp == yyss) *yylsp = yylloc;)~",
    // An exception from yylex, an action or yyerror destroys every value
    // held and leaves the parser ready for the next parse.
    R"~(@[variant]     try)~",
    R"~(@[variant]     {)~",
    R"~(yyloop:)~",
    R"~(    if ((yyk = yydefred[yyst])) goto yyreduce;)~",
    R"~(    if (yytok < 0))~",
    R"~(    {)~",
    R"~(@[!lex_args]         if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@[lex_args]         if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@[variant]         if (yylval.yykind != (yytok <= YYMAXTOKEN ? yytokkind[yytok] : 0)) yyfixlval(yytok);)~",
    R"~(@[verbose_errors]         yytop = yyss + yystacksize - 1, yyerrsaved = 0;)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(        {)~",
    R"~(            yys = 0;)~",
    R"~(            if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(            if (!yys) yys = "illegal-symbol";)~",
    R"~(@[!printers]             printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@[!printers]                     YYPREFIX, yyst, yytok, yys);)~",
    R"~(@[printers]             printf("%sdebug: state %d, reading %d (%s", YYPREFIX, yyst, yytok, yys);)~",
    R"~(@[printers && !locations]             if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@[printers && locations]             if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@[printers]             printf(")\n");)~",
    R"~(        })~",
    R"~(#endif)~",
    R"~(    })~",
    R"~(    if ((yyk = yysindex[yyst]) && (yyk += yytok) >= 0 &&)~",
    R"~(            yyk <= YYTABLESIZE && yycheck[yyk] == yytok))~",
    R"~(    {)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(          {)~",
    R"~(            printf("%sdebug: state %d, shifting to state %d\n",)~",
    R"~(                    YYPREFIX, yyst, yytable[yyk]);)~",
    R"~(          })~",
    R"~(#endif)~",
    R"~(@[!growing && !verbose_errors]         if (yysp >= yyss + yystacksize - 1))~",
    R"~(@[growing && !verbose_errors]         if (yysp >= yytop))~",
    R"~(@[growing && !verbose_errors]         {)~",
    R"~(@[growing && !verbose_errors]             yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@[growing && !verbose_errors]             if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@[growing && !verbose_errors]         })~",
    R"~(@[growing && !verbose_errors]         if (yysp >= yytop))~",
    R"~(@[verbose_errors]         if (yysp >= yytop && (yyssp = yysp, yyvsp = yyvp, yytop = yyroom(yytop, 0),)~",
    R"~(@[verbose_errors]                 yysp = yyssp, yyvp = yyvsp, !yytop)))~",
    R"~(        {)~",
    R"~(            goto yyoverflow;)~",
    R"~(        })~",
    R"~(        yyst = *++yysp = yytable[yyk];)~",
    R"~(@[!variant]         *++yyvp = yylval;)~",
    R"~(@[variant]         ++yyvp;)~",
    R"~(@[variant]         if (yylval.yykind != 0))~",
    R"~(@[variant]         {)~",
    R"~(@[variant]             if (yytrivialkind[yylval.yykind]) yyvp->yycopybytes(yylval);)~",
    R"~(@[variant]             else yyvp->yymove(yylval);)~",
    R"~(@[variant]         })~",
    R"~(@[locations]         *++yylsp = yylloc;)~",
    R"~(        yytok = (-1);)~",
    R"~(        if (yyerrflag > 0)  --yyerrflag;)~",
    R"~(        goto yyloop;)~",
    R"~(    })~",
    // The rule of a state that reduces by one rule on lookaheads comes from
    // yyrsingle, which does not wait for the probe; the probe still decides
    // whether to reduce.
    R"~(    if ((yyk = yyrindex[yyst]) && (yyk += yytok) >= 0 &&)~",
    R"~(            yyk <= YYTABLESIZE && yycheck[yyk] == yytok))~",
    R"~(    {)~",
    R"~(        if ((yyj = yyrsingle[yyst])) yyk = yyj;)~",
    R"~(        else yyk = yytable[yyk];)~",
    R"~(        goto yyreduce;)~",
    R"~(    })~",
    R"~(@[default_most]     if ((yyk = yydefault[yyst])) goto yyreduce;)~",
    R"~(    if (yyerrflag) goto yyinrecovery;)~",
    R"~(#if 1)~",
    R"~(    goto yynewerror;)~",
    R"~(#endif)~",
    R"~(yynewerror:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@[verbose_errors]     yyerrtop = yytop;)~",
    R"~(@[!error_args && !verbose_errors]     yyerror("syntax error");)~",
    R"~(@[error_args && !verbose_errors]     yyerror($(ERR)"syntax error");)~",
    R"~(@[!error_args && verbose_errors]     yyerror(yysyntaxerror());)~",
    R"~(@[error_args && verbose_errors]     yyerror($(ERR)yysyntaxerror());)~",
    // Finding the expected tokens may have grown the stacks.
    R"~(@[verbose_errors && growing]     yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1;)~",
    R"~(#if 1)~",
    R"~(    goto yyerrlab;)~",
    R"~(#endif)~",
    R"~(yyerrlab:)~",
    R"~(    ++yynerrs;)~",
    R"~(yyinrecovery:)~",
    R"~(    if (yyerrflag < 3))~",
    R"~(    {)~",
    R"~(        yyerrflag = 3;)~",
    R"~(        for (;;))~",
    R"~(        {)~",
    R"~(            if ((yyk = yysindex[*yysp]) && (yyk += YYERRCODE) >= 0 &&)~",
    R"~(                    yyk <= YYTABLESIZE && yycheck[yyk] == YYERRCODE))~",
    R"~(            {)~",
    R"~(#if YYDEBUG)~",
    R"~(                if (yydebug))~",
    R"~(                    printf("%sdebug: state %d, error recovery shifting\)~",
    R"~( to state %d\n", YYPREFIX, *yysp, yytable[yyk]);)~",
    R"~(#endif)~",
    R"~(@[!growing && !verbose_errors]                 if (yysp >= yyss + yystacksize - 1))~",
    R"~(@[growing && !verbose_errors]                 if (yysp >= yytop))~",
    R"~(@[growing && !verbose_errors]                 {)~",
    R"~(@[growing && !verbose_errors]                     yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@[growing && !verbose_errors]                     if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@[growing && !verbose_errors]                 })~",
    R"~(@[growing && !verbose_errors]                 if (yysp >= yytop))~",
    R"~(@[verbose_errors]                 if (yysp >= yytop && (yyssp = yysp, yyvsp = yyvp, yytop = yyroom(yytop, 0),)~",
    R"~(@[verbose_errors]                         yysp = yyssp, yyvp = yyvsp, !yytop)))~",
    R"~(                {)~",
    R"~(                    goto yyoverflow;)~",
    R"~(                })~",
    R"~(                yyst = *++yysp = yytable[yyk];)~",
    R"~(@[!variant]                 *++yyvp = yylval;)~",
    R"~(@[variant]                 ++yyvp;)~",
    R"~(@[locations]                 *++yylsp = yylloc;)~",
    R"~(@[verbose_errors]                 yytop = yyss + yystacksize - 1, yyerrsaved = 0;)~",
    R"~(                goto yyloop;)~",
    R"~(            })~",
    R"~(            else)~",
    R"~(            {)~",
    R"~(#if YYDEBUG)~",
    R"~(                if (yydebug))~",
    R"~(                    printf("%sdebug: error recovery discarding state %d\n",)~",
    R"~(                            YYPREFIX, *yysp);)~",
    R"~(#endif)~",
    R"~(                if (yysp <= yyss) goto yyabort;)~",
    R"~(@[destructors]                 yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@[destructors && !locations]                 yydestruct(yystos[*yysp], yyvp);)~",
    R"~(@[destructors && locations]                 yydestruct(yystos[*yysp], yyvp, yylsp);)~",
    R"~(@[variant]                 yyvp->yyclear();)~",
    R"~(                --yysp;)~",
    R"~(                --yyvp;)~",
    R"~(@[locations]                 --yylsp;)~",
    R"~(            })~",
    R"~(        })~",
    R"~(    })~",
    R"~(    else)~",
    R"~(    {)~",
    // Only YYERROR comes here with no lookahead: one is read to be
    // discarded, so that an action that fails again and again still
    // consumes the input, and the trace never names a token not read.
    R"~(@[error_macro]         if (yytok < 0))~",
    R"~(@[error_macro]         {)~",
    R"~(@[error_macro && !lex_args]             if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@[error_macro && lex_args]             if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@[error_macro && variant]             if (yylval.yykind != (yytok <= YYMAXTOKEN ? yytokkind[yytok] : 0)) yyfixlval(yytok);)~",
    R"~(@[error_macro] #if YYDEBUG)~",
    R"~(@[error_macro]             if (yydebug))~",
    R"~(@[error_macro]             {)~",
    R"~(@[error_macro]                 yys = 0;)~",
    R"~(@[error_macro]                 if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(@[error_macro]                 if (!yys) yys = "illegal-symbol";)~",
    R"~(@[error_macro && !printers]                 printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@[error_macro && !printers]                         YYPREFIX, yyst, yytok, yys);)~",
    R"~(@[error_macro && printers]                 printf("%sdebug: state %d, reading %d (%s", YYPREFIX, yyst, yytok, yys);)~",
    R"~(@[error_macro && printers && !locations]                 if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@[error_macro && printers && locations]                 if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@[error_macro && printers]                 printf(")\n");)~",
    R"~(@[error_macro]             })~",
    R"~(@[error_macro] #endif)~",
    R"~(@[error_macro]         })~",
    R"~(        if (yytok == 0) goto yyabort;)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(        {)~",
    R"~(            yys = 0;)~",
    R"~(            if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(            if (!yys) yys = "illegal-symbol";)~",
    R"~(            printf("%sdebug: state %d, error recovery discards token %d (%s)\n",)~",
    R"~(                    YYPREFIX, yyst, yytok, yys);)~",
    R"~(        })~",
    R"~(#endif)~",
    R"~(@[destructors]         yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@[destructors && !locations]         yydestruct(yytok, &yylval);)~",
    R"~(@[destructors && locations]         yydestruct(yytok, &yylval, &yylloc);)~",
    R"~(@[variant]         yylval.yyclear();)~",
    R"~(        yytok = (-1);)~",
    R"~(        goto yyloop;)~",
    R"~(    })~",
    R"~(yyreduce:)~",
    // The reductions since the lookahead was read, for the expected tokens
    // of a syntax error (note [expected set] in syntax_errors.cpp).
    R"~(@[verbose_errors]     yytop[1] = static_cast<short>(yyk), --yytop;)~",
    R"~(#if YYDEBUG)~",
    R"~(    if (yydebug))~",
    R"~(        printf("%sdebug: state %d, reducing by rule %d (%s)\n",)~",
    R"~(                YYPREFIX, yyst, yyk, yyrule[yyk]);)~",
    R"~(#endif)~",
    R"~(    yyvsp = yyvp; yychar = yytok;)~",
    R"~(    switch (yyk))~",
    R"~(    {)~",
    nullptr,
};

const char *const trailer[] = {
    // Every rule has its case (note [rule constants] in output.cpp).
    R"~(    default:)~",
    R"~(        yyl = yylhs[yyk]; yyj = yylen[yyk];)~",
    R"~(@[!variant]         yyval = yyvp[1-yyj];)~",
    R"~(@[locations]         YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);)~",
    R"~(        break;)~",
    R"~(    })~",
    R"~(    yytok = yychar;)~",
    R"~(    yysp -= yyj;)~",
    R"~(    yyst = *yysp;)~",
    R"~(    yyvp -= yyj;)~",
    R"~(@[locations]     yylsp -= yyj;)~",
    R"~(    yyj = yyl;)~",
    R"~(    if (yyst == 0 && yyj == 0))~",
    R"~(    {)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(            printf("%sdebug: after reduction, shifting from state 0 to\)~",
    R"~( state %d\n", YYPREFIX, YYFINAL);)~",
    R"~(#endif)~",
    // The push of the final state meets the log like any other.
    R"~(@[verbose_errors]         if (yysp >= yytop) yyssp = yysp, yyvsp = yyvp, yytop = yyroom(yytop, 1), yysp = yyssp, yyvp = yyvsp;)~",
    R"~(        yyst = YYFINAL;)~",
    R"~(        *++yysp = YYFINAL;)~",
    R"~(@[!variant]         *++yyvp = yyval;)~",
    R"~(@[variant]         ++yyvp;)~",
    R"~(@[locations]         *++yylsp = yyloc;)~",
    R"~(        if (yytok < 0))~",
    R"~(        {)~",
    R"~(@[!lex_args]             if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@[lex_args]             if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@[variant]             if (yylval.yykind != (yytok <= YYMAXTOKEN ? yytokkind[yytok] : 0)) yyfixlval(yytok);)~",
    R"~(@[verbose_errors]             yytop = yyss + yystacksize - 1, yyerrsaved = 0;)~",
    R"~(#if YYDEBUG)~",
    R"~(            if (yydebug))~",
    R"~(            {)~",
    R"~(                yys = 0;)~",
    R"~(                if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(                if (!yys) yys = "illegal-symbol";)~",
    R"~(@[!printers]                 printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@[!printers]                         YYPREFIX, YYFINAL, yytok, yys);)~",
    R"~(@[printers]                 printf("%sdebug: state %d, reading %d (%s", YYPREFIX, YYFINAL, yytok, yys);)~",
    R"~(@[printers && !locations]                 if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@[printers && locations]                 if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@[printers]                 printf(")\n");)~",
    R"~(            })~",
    R"~(#endif)~",
    R"~(        })~",
    R"~(        if (yytok == 0) goto yyaccept;)~",
    R"~(        goto yyloop;)~",
    R"~(    })~",
    R"~(    if ((yyk = yygindex[yyj]) && (yyk += yyst) >= 0 &&)~",
    R"~(            yyk <= YYTABLESIZE && yycheck[yyk] == yyst))~",
    R"~(        yyst = yytable[yyk];)~",
    R"~(    else)~",
    R"~(        yyst = yydgoto[yyj];)~",
    R"~(#if YYDEBUG)~",
    R"~(    if (yydebug))~",
    R"~(        printf("%sdebug: after reduction, shifting from state %d \)~",
    R"~(to state %d\n", YYPREFIX, *yysp, yyst);)~",
    R"~(#endif)~",
    R"~(@[!growing && !verbose_errors]     if (yysp >= yyss + yystacksize - 1))~",
    R"~(@[growing && !verbose_errors]     if (yysp >= yytop))~",
    R"~(@[growing && !verbose_errors]     {)~",
    R"~(@[growing && !verbose_errors]         yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@[growing && !verbose_errors]         if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@[growing && !verbose_errors]     })~",
    R"~(@[growing && !verbose_errors]     if (yysp >= yytop))~",
    R"~(@[verbose_errors]     if (yysp >= yytop && (yyssp = yysp, yyvsp = yyvp, yytop = yyroom(yytop, 1),)~",
    R"~(@[verbose_errors]             yysp = yyssp, yyvp = yyvsp, !yytop)))~",
    R"~(    {)~",
    R"~(@[destructors]         yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@[destructors && !locations && !variant]         yydestruct(YYMAXTOKEN + 1 + yyj, &yyval);)~",
    R"~(@[destructors && locations && !variant]         yydestruct(YYMAXTOKEN + 1 + yyj, &yyval, &yyloc);)~",
    R"~(@[destructors && !locations && variant]         yydestruct(YYMAXTOKEN + 1 + yyj, yyvp + 1);)~",
    R"~(@[destructors && locations && variant]         yydestruct(YYMAXTOKEN + 1 + yyj, yyvp + 1, &yyloc);)~",
    R"~(@[variant]         yyvp[1].yyclear();)~",
    R"~(        goto yyoverflow;)~",
    R"~(    })~",
    R"~(    *++yysp = static_cast<short>(yyst);)~",
    R"~(@[!variant]     *++yyvp = yyval;)~",
    R"~(@[variant]     ++yyvp;)~",
    R"~(@[locations]     *++yylsp = yyloc;)~",
    R"~(    goto yyloop;)~",
    R"~(yyoverflow:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@[!error_args]     yyerror("tarn stack overflow");)~",
    R"~(@[error_args]     yyerror($(ERR)"tarn stack overflow");)~",
    R"~(yyabort:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;)~",
    R"~(@[destructors]     yydiscard();)~",
    R"~(@[variant]     yyclearvalues();)~",
    R"~(    return (1);)~",
    R"~(yyaccept:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;)~",
    R"~(@[variant]     yyclearvalues();)~",
    R"~(    return (0);)~",
    // Without a lookahead in the loop's copy there is none: yylex threw,
    // or an action without one did.
    R"~(@[variant]     })~",
    R"~(@[variant]     catch (...))~",
    R"~(@[variant]     {)~",
    R"~(@[variant]         yystate = yyst; yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@[variant]         if (yytok < 0) yychar = (-1);)~",
    R"~(@[variant]         yydiscard();)~",
    R"~(@[variant]         yyclearvalues();)~",
    R"~(@[variant]         yyerrflag = 0;)~",
    R"~(@[variant]         throw;)~",
    R"~(@[variant]     })~",
    R"~(})~",
    R"~(YYSTYPE*  Parser::getLVal())~",
    R"~( {)~",
    R"~(  return &yylval;)~",
    R"~( })~",
    R"~(@[locations] YYLTYPE*  Parser::getLLoc())~",
    R"~(@[locations]  {)~",
    R"~(@[locations]   return &yylloc;)~",
    R"~(@[locations]  })~",
    // The stacks a growing parser owns, and their growth: each doubles, up
    // to the limit; memory that cannot be had counts as the limit reached.
    R"~(@[growing] )~",
    R"~(@[growing] Parser::~Parser())~",
    R"~(@[growing] {)~",
    R"~(@[variant]     yyclearvalues();)~",
    R"~(@[growing]     delete[] yyss;)~",
    R"~(@[growing]     delete[] yyvs;)~",
    R"~(@[growing && locations]     delete[] yyls;)~",
    R"~(@[growing] })~",
    R"~(@[growing] )~",
    // A move leaves the other parser without stacks, ready for a new parse.
    // The parse parameters are an object's own: the new one starts with a
    // copy of the other's, an assignment keeps those it has.
    R"~(@[growing] Parser::Parser(Parser &&yyother) noexcept$(MOVED))~",
    R"~(@[growing] {)~",
    R"~(@[growing]     yyss = nullptr;)~",
    R"~(@[growing]     yyvs = nullptr;)~",
    R"~(@[growing && locations]     yyls = nullptr;)~",
    R"~(@[growing]     *this = std::move(yyother);)~",
    R"~(@[growing] })~",
    R"~(@[growing] )~",
    R"~(@[growing] Parser &Parser::operator=(Parser &&yyother) noexcept)~",
    R"~(@[growing] {)~",
    R"~(@[growing]     if (this == &yyother) return *this;)~",
    R"~(@[variant]     yyclearvalues();)~",
    R"~(@[growing]     delete[] yyss;)~",
    R"~(@[growing]     delete[] yyvs;)~",
    R"~(@[growing && locations]     delete[] yyls;)~",
    R"~(@[growing]     yydebug = yyother.yydebug;)~",
    R"~(@[growing]     yynerrs = yyother.yynerrs;)~",
    R"~(@[growing]     yyerrflag = yyother.yyerrflag;)~",
    R"~(@[growing]     yychar = yyother.yychar;)~",
    R"~(@[growing && !variant]     yyval = std::move(yyother.yyval);)~",
    R"~(@[growing && !variant]     yylval = std::move(yyother.yylval);)~",
    R"~(@[variant]     yylval.yymove(yyother.yylval);)~",
    R"~(@[growing]     yym = yyother.yym;)~",
    R"~(@[growing]     yyn = yyother.yyn;)~",
    R"~(@[growing]     yystate = yyother.yystate;)~",
    R"~(@[growing]     yys = yyother.yys;)~",
    // The last syntax error's expected tokens go with the parse.
    R"~(@[growing && verbose_errors]     yyexpn = yyother.yyexpn;)~",
    R"~(@[growing && verbose_errors]     for (int yyi = 0; yyi < yyexpn; ++yyi) yyexpset[yyi] = yyother.yyexpset[yyi];)~",
    R"~(@[growing && verbose_errors]     yyerrtop = nullptr;)~",
    R"~(@[growing && verbose_errors]     yyerrsaved = yyerrsavetop = 0;)~",
    R"~(@[growing]     yymaxdepth = yyother.yymaxdepth;)~",
    R"~(@[growing]     yystacksize = yyother.yystacksize;)~",
    R"~(@[growing]     yyss = yyother.yyss;)~",
    R"~(@[growing]     yyssp = yyother.yyssp;)~",
    R"~(@[growing]     yyvs = yyother.yyvs;)~",
    R"~(@[growing]     yyvsp = yyother.yyvsp;)~",
    R"~(@[growing && locations]     yyloc = yyother.yyloc;)~",
    R"~(@[growing && locations]     yylloc = yyother.yylloc;)~",
    R"~(@[growing && locations]     yyls = yyother.yyls;)~",
    R"~(@[growing && locations]     yylsp = yyother.yylsp;)~",
    R"~(@[growing]     yyother.yystacksize = 0;)~",
    R"~(@[growing]     yyother.yyss = yyother.yyssp = nullptr;)~",
    R"~(@[growing]     yyother.yyvs = yyother.yyvsp = nullptr;)~",
    R"~(@[growing && locations]     yyother.yyls = yyother.yylsp = nullptr;)~",
    R"~(@[growing]     return *this;)~",
    R"~(@[growing] })~",
    R"~(@[growing] )~",
    // A limit below the stacks a parser has takes effect at its next parse.
    R"~(@[growing] void Parser::setMaxDepth(std::size_t yydepth))~",
    R"~(@[growing] {)~",
    R"~(@[growing]     yymaxdepth = yydepth > 0 ? yydepth : 1;)~",
    R"~(@[growing] })~",
    R"~(@[growing] )~",
    R"~(@[growing] bool Parser::yygrow())~",
    R"~(@[growing] {)~",
    R"~(@[growing]     if (yystacksize >= yymaxdepth) return false;)~",
    R"~(@[growing]     std::size_t yysize = yystacksize == 0 ? 200 : 2 * yystacksize;)~",
    R"~(@[growing]     if (yysize > yymaxdepth) yysize = yymaxdepth;)~",
    R"~(@[growing && !verbose_errors]     short *yynewss = new (std::nothrow) short[yysize];)~",
    R"~(@[growing && verbose_errors]     short *yynewss = new (std::nothrow) short[3 * yysize + 1];)~",
    R"~(@[growing]     YYSTYPE *yynewvs = new (std::nothrow) YYSTYPE[yysize + 1];)~",
    R"~(@[growing && !locations]     if (!yynewss || !yynewvs))~",
    R"~(@[growing && locations]     YYLTYPE *yynewls = new (std::nothrow) YYLTYPE[yysize];)~",
    R"~(@[growing && locations]     if (!yynewss || !yynewvs || !yynewls))~",
    R"~(@[growing]     {)~",
    R"~(@[growing]         delete[] yynewss;)~",
    R"~(@[growing]         delete[] yynewvs;)~",
    R"~(@[growing && locations]         delete[] yynewls;)~",
    R"~(@[growing]         return false;)~",
    R"~(@[growing]     })~",
    R"~(@[growing]     const std::size_t yydepth = static_cast<std::size_t>(yyssp - yyss);)~",
    R"~(@[growing]     if (yyss))~",
    R"~(@[growing]         for (std::size_t yyi = 0; yyi <= yydepth; ++yyi))~",
    R"~(@[growing]         {)~",
    R"~(@[growing]             yynewss[yyi] = yyss[yyi];)~",
    R"~(@[growing && !variant]             yynewvs[yyi] = std::move(yyvs[yyi]);)~",
    R"~(@[variant]             yynewvs[yyi].yymove(yyvs[yyi]);)~",
    R"~(@[growing && locations]             yynewls[yyi] = yyls[yyi];)~",
    R"~(@[growing]         })~",
    // A reduction's result waits above the top while the stacks grow.
    R"~(@[variant]     if (yyss) yynewvs[yydepth + 1].yymove(yyvs[yydepth + 1]);)~",
    R"~(@[growing && verbose_errors]     if (yyss))~",
    R"~(@[growing && verbose_errors]         for (std::size_t yyi = 0; yyi < yystacksize; ++yyi))~",
    R"~(@[growing && verbose_errors]             yynewss[yysize + 1 + yyi] = yyss[yystacksize + 1 + yyi];)~",
    R"~(@[growing]     delete[] yyss;)~",
    R"~(@[growing]     delete[] yyvs;)~",
    R"~(@[growing && locations]     delete[] yyls;)~",
    R"~(@[growing]     yyss = yynewss;)~",
    R"~(@[growing]     yyvs = yynewvs;)~",
    R"~(@[growing && locations]     yyls = yynewls;)~",
    R"~(@[growing]     yyssp = yyss + yydepth;)~",
    R"~(@[growing]     yyvsp = yyvs + yydepth;)~",
    R"~(@[growing && locations]     yylsp = yyls + yydepth;)~",
    R"~(@[growing]     yystacksize = yysize;)~",
    R"~(@[growing]     return true;)~",
    R"~(@[growing] })~",
    nullptr,
};

// The default span of a rule's result: from the start of its first symbol
// to the end of its last; for an empty rule, the empty span at the end of the
// symbol before it.  Rhs[k] is the location of the k-th symbol, Rhs[0] that
// of the symbol below the first.  A user's YYLTYPE with other fields comes
// with its own YYLLOC_DEFAULT.
const char *const location_defaults[] = {
    R"~(#ifndef YYLLOC_DEFAULT)~",
    R"~(#define YYLLOC_DEFAULT(Current, Rhs, N) \)~",
    R"~(    do \)~",
    R"~(    { \)~",
    R"~(        if (N) \)~",
    R"~(        { \)~",
    R"~(            (Current) = (Rhs)[1]; \)~",
    R"~(            (Current).last_line = (Rhs)[N].last_line; \)~",
    R"~(            (Current).last_column = (Rhs)[N].last_column; \)~",
    R"~(        } \)~",
    R"~(        else \)~",
    R"~(        { \)~",
    R"~(            (Current) = (Rhs)[0]; \)~",
    R"~(            (Current).first_line = (Current).last_line; \)~",
    R"~(            (Current).first_column = (Current).last_column; \)~",
    R"~(        } \)~",
    R"~(    } while (0))~",
    R"~(#endif)~",
    nullptr,
};

// note [conditional lines]: the line "@I" is the place of %initial-action's
// code, which is written there with its directives.  A line that begins
// with "@[" belongs to the runtime a grammar opts into: the condition up to
// the closing bracket says when it is written, and the line's text follows
// the blank after the bracket.  The condition names features joined by
// "&&", all of which must hold; "!" before a name means the opposite.  The
// features:
//   locations       %locations (or @N in an action)
//   destructors     at least one %destructor
//   printers        at least one %printer
//   parse_params    %parse-param or %param
//   lex_args        yylex takes arguments: %lex-param, %param, typed values,
//                   or a pure parser (%define api.pure), whose yylex takes the
//                   lookahead's value and location by pointer first
//   error_args      yyerror takes more than the message (locations or parse
//                   parameters)
//   error_macro     an action or a %{ %} block names YYERROR
//   default_most    %define lr.default-reduction most
//   verbose_errors  %define parse.error verbose (or detailed), %error-verbose
//   growing         %define api.stack growing (or variant)
//   variant         %define api.value.type variant: typed C++ values, whose
//                   yylex takes the lookahead's value and location by
//                   reference first
// A plain grammar thus gets exactly the unmarked lines and those whose
// conditions are all negations.  In a marked line $(LEX), $(ERR), $(PARAMS)
// and $(INITS) stand for the arguments of yylex, the arguments of yyerror
// before the message, the constructor's parameters and its member
// initialisers; $(MOVED) the move constructor's initialisers of the
// parameters (with the colon), or nothing.
namespace {

struct feature {
    std::string_view name;
    bool (*holds)(const Grammar &g);
};

const feature features[] = {
    {"locations", [](const Grammar &g) { return g.locations_used; }},
    {"destructors", [](const Grammar &g) { return !g.destructor_groups.empty(); }},
    {"printers", [](const Grammar &g) { return !g.printer_groups.empty(); }},
    {"parse_params", [](const Grammar &g) { return !g.parse_params.empty(); }},
    {"lex_args", [](const Grammar &g) { return !g.lex_params.empty() || g.pure || g.variant; }},
    {"error_args", [](const Grammar &g) { return g.locations_used || !g.parse_params.empty(); }},
    {"error_macro", [](const Grammar &g) { return g.error_macro_used; }},
    {"default_most", [](const Grammar &g) { return g.default_reduction_most; }},
    {"verbose_errors", [](const Grammar &g) { return g.error_verbose; }},
    {"growing", [](const Grammar &g) { return g.stack_growing; }},
    {"variant", [](const Grammar &g) { return g.variant; }},
};

bool feature_holds(const Grammar &g, std::string_view name) {
    for (const feature &f : features)
        if (name == f.name) return f.holds(g);
    TARN_ASSERT(!"unknown skeleton condition");
    return false;
}

// The condition between "@[" and "]": begin and end point into it.
bool condition_holds(const Grammar &g, const char *begin, const char *end) {
    for (const char *p = begin; p < end;) {
        while (p < end && *p == ' ') ++p;
        bool negated = false;
        if (p < end && *p == '!') {
            negated = true;
            ++p;
        }
        const char *name = p;
        while (p < end && *p != ' ' && *p != '&') ++p;
        if (feature_holds(g, std::string_view(name, static_cast<size_t>(p - name))) == negated) return false;
        while (p < end && *p == ' ') ++p;
        if (p < end) {
            TARN_ASSERT(p + 1 < end && p[0] == '&' && p[1] == '&');
            p += 2;
        }
    }
    return true;
}

}  // namespace

// A parse parameter's declaration as the constructor's parameter, renamed so
// that it does not hide the member it initialises.
static std::string constructor_param(const parse_param &p) {
    return p.decl.substr(0, p.name_at) + "yyarg_" + p.name() + p.decl.substr(p.name_at + p.name_len);
}

static std::string placeholder(const Grammar &g, const std::string &name) {
    const std::vector<parse_param> &params = g.parse_params;
    std::string text;
    if (name == "LEX") {
        if (g.variant)
            text = g.locations_used ? "yylval, yylloc" : "yylval";
        else if (g.pure)
            text = g.locations_used ? "&yylval, &yylloc" : "&yylval";
        for (size_t i = 0; i < g.lex_params.size(); ++i)
            text += (!text.empty() ? ", " : "") + params[g.lex_params[i]].name();
    } else if (name == "ERR") {
        if (g.locations_used) text = g.pure ? "&yylloc, " : "yylloc, ";
        for (const parse_param &p : params) text += p.name() + ", ";
    } else if (name == "PARAMS") {
        for (size_t i = 0; i < params.size(); ++i)
            text += (i > 0 ? ", " : "") + constructor_param(params[i]);
    } else if (name == "MOVED") {
        for (size_t i = 0; i < params.size(); ++i)
            text += (i > 0 ? ", " : " : ") + params[i].name() + "(yyother." + params[i].name() + ")";
    } else if (name == "INITS") {
        for (size_t i = 0; i < params.size(); ++i)
            text += (i > 0 ? ", " : "") + params[i].name() + "(yyarg_" + params[i].name() + ")";
    } else {
        TARN_ASSERT(!"unknown skeleton placeholder");
    }
    return text;
}

static void write_marked_line(CodeWriter &out, const Grammar &g, const char *text) {
    const char *close = strchr(text, ']');
    TARN_ASSERT(text[1] == '[' && close != nullptr && close[1] == ' ');
    if (!condition_holds(g, text + 2, close)) return;
    if (strstr(close + 2, "$(") == nullptr) {
        ++out.outline;
        fputs(close + 2, out.code_file);
        putc('\n', out.code_file);
        return;
    }
    std::string line;
    for (const char *p = close + 2; *p != '\0'; ++p) {
        const char *end;
        if (p[0] == '$' && p[1] == '(' && (end = strchr(p, ')')) != nullptr) {
            line += placeholder(g, std::string(p + 2, end));
            p = end;
            continue;
        }
        line += *p;
    }
    ++out.outline;
    fputs(line.c_str(), out.code_file);
    putc('\n', out.code_file);
}

void write_section_line(CodeWriter &out, const Grammar &g, const char *text) {
    // The place of %initial-action's code.
    if (strcmp(text, "@I") == 0) {
        if (g.initial_action.lineno != 0) code_block_lines(out, g.initial_action);
        return;
    }
    if (text[0] == '@') {
        write_marked_line(out, g, text);
        return;
    }
    ++out.outline;
    fputs(text, out.code_file);
    putc('\n', out.code_file);
}

void write_section(CodeWriter &out, const Grammar &g, const char *const section[]) {
    for (int i = 0; section[i] != nullptr; ++i) write_section_line(out, g, section[i]);
}

// Before any grammar is read, a conditional line is chosen as for a grammar
// that declares none of the runtime options.
void write_section(CodeWriter &out, const char *const section[]) {
    const Grammar plain;
    write_section(out, plain, section);
}

void output_ident_lines(CodeWriter &out, const Grammar &g) {
    fwrite(g.ident_lines.data(), 1, g.ident_lines.size(), out.output_file);
    if (out.output_file == out.code_file) out.outline += g.nident_lines;
}
