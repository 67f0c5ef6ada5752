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
    R"~(@M extern const short yydefault[];)~",
    R"~(extern const short yyrsingle[];)~",
    R"~(extern const short yydgoto[];)~",
    R"~(extern const short yysindex[];)~",
    R"~(extern const short yyrindex[];)~",
    R"~(extern const short yygindex[];)~",
    R"~(extern const short yytable[];)~",
    R"~(extern const short yycheck[];)~",
    R"~(@V extern const char *yyname[];)~",
    R"~(#if YYDEBUG)~",
    R"~(@v extern const char *yyname[];)~",
    R"~(extern const char *yyrule[];)~",
    R"~(#endif)~",
    nullptr,
};

const char *const header[] = {
    R"~(/* Header is empty now*/)~",
    R"~(@g #define yystacksize YYSTACKSIZE)~",
    nullptr,
};

const char *const body[] = {
    // An action sees the lookahead in the member yychar (yyclearin), so a
    // jump out of an action takes it back into the loop's own copy.
    R"~(@d #define YYABORT do { yytok = yychar; goto yyabort; } while (0))~",
    R"~(@d #define YYREJECT YYABORT)~",
    R"~(@d #define YYACCEPT do { yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@Dl #define YYABORT do { yysp -= yyj; yyvp -= yyj; yytok = yychar; goto yyabort; } while (0))~",
    R"~(@Dl #define YYREJECT YYABORT)~",
    R"~(@Dl #define YYACCEPT \)~",
    R"~(@Dl     do { yyssp = yysp -= yyj; yyvsp = yyvp -= yyj; yydiscard(); \)~",
    R"~(@Dl          yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@DL #define YYABORT do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyabort; } while (0))~",
    R"~(@DL #define YYREJECT YYABORT)~",
    R"~(@DL #define YYACCEPT \)~",
    R"~(@DL     do { yyssp = yysp -= yyj; yyvsp = yyvp -= yyj; yylsp -= yyj; yydiscard(); \)~",
    R"~(@DL          yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0))~",
    R"~(@dy #define YYERROR do { yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@Dly #define YYERROR do { yysp -= yyj; yyvp -= yyj; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@DLy #define YYERROR do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyerrlab; } while (0))~",
    // The right side's values belong to the action, destructors or not:
    // recovery starts in the state below the rule, as for a syntax error
    // met there, and never reduces by the rule again over popped slots.
    R"~(@Yl #define YYERROR do { yysp -= yyj; yyvp -= yyj; yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@YL #define YYERROR \)~",
    R"~(@YL     do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yyst = *yysp; yytok = yychar; goto yyerrlab; } while (0))~",
    R"~(@p Parser::Parser())~",
    R"~(@P Parser::Parser($(PARAMS)) : $(INITS))~",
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
    R"~(@g     yyssp = yyss;)~",
    R"~(@g     yyvsp = yyvs;)~",
    R"~(@gL     yylsp = yyls;)~",
    R"~(@L     yylloc = yyloc = YYLTYPE();)~",
    R"~(@g     yystate = *yyssp = 0;)~",
    R"~(@V     yyerrlogp = yyerrlog;)~",
    R"~(@V     yyexpn = 0;)~",
    // Growing stacks are allocated by the first parse.
    R"~(@G     yyss = yyssp = nullptr;)~",
    R"~(@G     yyvs = yyvsp = nullptr;)~",
    R"~(@GL     yyls = yylsp = nullptr;)~",
    R"~(@G     yystacksize = 0;)~",
    R"~(@G     yymaxdepth = 10000000;)~",
    R"~(@G     yyval = yylval = YYSTYPE();)~",
    R"~(@G     yym = yyn = yystate = 0;)~",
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
    // than the limit allows.
    R"~(@G     yynerrs = 0;)~",
    R"~(@G     yyerrflag = 0;)~",
    R"~(@G     yychar = (-1);)~",
    R"~(@G     if (yystacksize > yymaxdepth))~",
    R"~(@G     {)~",
    R"~(@G         delete[] yyss;)~",
    R"~(@G         delete[] yyvs;)~",
    R"~(@GL         delete[] yyls;)~",
    R"~(@G         yyss = nullptr;)~",
    R"~(@G         yyvs = nullptr;)~",
    R"~(@GL         yyls = nullptr;)~",
    R"~(@G         yystacksize = 0;)~",
    R"~(@G     })~",
    R"~(@G     yyssp = yyss;)~",
    R"~(@G     yyvsp = yyvs;)~",
    R"~(@GL     yylsp = yyls;)~",
    R"~(@G     if (yystacksize == 0 && !yygrow()))~",
    R"~(@G     {)~",
    R"~(@Ge         yyerror("tarn stack overflow");)~",
    R"~(@GE         yyerror($(ERR)"tarn stack overflow");)~",
    R"~(@G         return (1);)~",
    R"~(@G     })~",
    R"~(@G     yystate = *yyssp = 0;)~",
    R"~(@I)~",
    R"~(    int yyst = yystate;)~",
    R"~(    short *yysp = yyssp;)~",
    R"~(    YYSTYPE *yyvp = yyvsp;)~",
    R"~(    int yytok = yychar;)~",
    R"~(    int yyk = 0, yyj = 0;)~",
    R"~(@V     short *yylogp = yyerrlogp;)~",
    // The last slot of the growing stacks, while they do not grow.
    R"~(@G     short *yytop = yyss + yystacksize - 1;)~",
    R"~(@L     if (yyssp == yyss) *yylsp = yylloc;)~",
    R"~(yyloop:)~",
    R"~(    if ((yyk = yydefred[yyst])) goto yyreduce;)~",
    R"~(    if (yytok < 0))~",
    R"~(    {)~",
    R"~(@x         if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@X         if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@V         yylogp = yyerrlog;)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(        {)~",
    R"~(            yys = 0;)~",
    R"~(            if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(            if (!yys) yys = "illegal-symbol";)~",
    R"~(@r             printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@r                     YYPREFIX, yyst, yytok, yys);)~",
    R"~(@R             printf("%sdebug: state %d, reading %d (%s", YYPREFIX, yyst, yytok, yys);)~",
    R"~(@Rl             if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@RL             if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@R             printf(")\n");)~",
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
    R"~(@g         if (yysp >= yyss + yystacksize - 1))~",
    R"~(@G         if (yysp >= yytop))~",
    R"~(@G         {)~",
    R"~(@G             yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@G             if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@G         })~",
    R"~(@G         if (yysp >= yytop))~",
    R"~(        {)~",
    R"~(            goto yyoverflow;)~",
    R"~(        })~",
    R"~(        yyst = *++yysp = yytable[yyk];)~",
    R"~(        *++yyvp = yylval;)~",
    R"~(@L         *++yylsp = yylloc;)~",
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
    R"~(@M     if ((yyk = yydefault[yyst])) goto yyreduce;)~",
    R"~(    if (yyerrflag) goto yyinrecovery;)~",
    R"~(#if 1)~",
    R"~(    goto yynewerror;)~",
    R"~(#endif)~",
    R"~(yynewerror:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@V     yyerrlogp = yylogp;)~",
    R"~(@ev     yyerror("syntax error");)~",
    R"~(@Ev     yyerror($(ERR)"syntax error");)~",
    R"~(@eV     yyerror(yysyntaxerror());)~",
    R"~(@EV     yyerror($(ERR)yysyntaxerror());)~",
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
    R"~(@g                 if (yysp >= yyss + yystacksize - 1))~",
    R"~(@G                 if (yysp >= yytop))~",
    R"~(@G                 {)~",
    R"~(@G                     yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@G                     if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@G                 })~",
    R"~(@G                 if (yysp >= yytop))~",
    R"~(                {)~",
    R"~(                    goto yyoverflow;)~",
    R"~(                })~",
    R"~(                yyst = *++yysp = yytable[yyk];)~",
    R"~(                *++yyvp = yylval;)~",
    R"~(@L                 *++yylsp = yylloc;)~",
    R"~(@V                 yylogp = yyerrlog;)~",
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
    R"~(@D                 yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@Dl                 yydestruct(yystos[*yysp], yyvp);)~",
    R"~(@DL                 yydestruct(yystos[*yysp], yyvp, yylsp);)~",
    R"~(                --yysp;)~",
    R"~(                --yyvp;)~",
    R"~(@L                 --yylsp;)~",
    R"~(            })~",
    R"~(        })~",
    R"~(    })~",
    R"~(    else)~",
    R"~(    {)~",
    // Only YYERROR comes here with no lookahead: one is read to be
    // discarded, so that an action that fails again and again still
    // consumes the input, and the trace never names a token not read.
    R"~(@Y         if (yytok < 0))~",
    R"~(@Y         {)~",
    R"~(@Yx             if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@YX             if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@Y #if YYDEBUG)~",
    R"~(@Y             if (yydebug))~",
    R"~(@Y             {)~",
    R"~(@Y                 yys = 0;)~",
    R"~(@Y                 if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(@Y                 if (!yys) yys = "illegal-symbol";)~",
    R"~(@Yr                 printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@Yr                         YYPREFIX, yyst, yytok, yys);)~",
    R"~(@YR                 printf("%sdebug: state %d, reading %d (%s", YYPREFIX, yyst, yytok, yys);)~",
    R"~(@YRl                 if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@YRL                 if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@YR                 printf(")\n");)~",
    R"~(@Y             })~",
    R"~(@Y #endif)~",
    R"~(@Y         })~",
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
    R"~(@D         yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@Dl         yydestruct(yytok, &yylval);)~",
    R"~(@DL         yydestruct(yytok, &yylval, &yylloc);)~",
    R"~(        yytok = (-1);)~",
    R"~(        goto yyloop;)~",
    R"~(    })~",
    R"~(yyreduce:)~",
    // The reductions since the lookahead was read, for the expected tokens
    // of a syntax error (note [expected set] in syntax_errors.cpp).
    R"~(@V     if (yylogp < yyerrlog + YYSTACKSIZE) *yylogp++ = static_cast<short>(yyk);)~",
    R"~(@V     else yylogp = yyerrkeep(yysp, yylogp);)~",
    R"~(#if YYDEBUG)~",
    R"~(    if (yydebug))~",
    R"~(        printf("%sdebug: state %d, reducing by rule %d (%s)\n",)~",
    R"~(                YYPREFIX, yyst, yyk, yyrule[yyk]);)~",
    R"~(#endif)~",
    R"~(    yyj = yylen[yyk];)~",
    R"~(    yyval = yyvp[1-yyj];)~",
    R"~(@L     YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);)~",
    R"~(    yyvsp = yyvp; yychar = yytok;)~",
    R"~(    switch (yyk))~",
    R"~(    {)~",
    nullptr,
};

const char *const trailer[] = {
    R"~(    })~",
    R"~(    yytok = yychar;)~",
    R"~(    yysp -= yyj;)~",
    R"~(    yyst = *yysp;)~",
    R"~(    yyvp -= yyj;)~",
    R"~(@L     yylsp -= yyj;)~",
    R"~(    yyj = yylhs[yyk];)~",
    R"~(    if (yyst == 0 && yyj == 0))~",
    R"~(    {)~",
    R"~(#if YYDEBUG)~",
    R"~(        if (yydebug))~",
    R"~(            printf("%sdebug: after reduction, shifting from state 0 to\)~",
    R"~( state %d\n", YYPREFIX, YYFINAL);)~",
    R"~(#endif)~",
    R"~(        yyst = YYFINAL;)~",
    R"~(        *++yysp = YYFINAL;)~",
    R"~(        *++yyvp = yyval;)~",
    R"~(@L         *++yylsp = yyloc;)~",
    R"~(        if (yytok < 0))~",
    R"~(        {)~",
    R"~(@x             if ((yytok = yylex()) < 0) yytok = 0;)~",
    R"~(@X             if ((yytok = yylex($(LEX))) < 0) yytok = 0;)~",
    R"~(@V             yylogp = yyerrlog;)~",
    R"~(#if YYDEBUG)~",
    R"~(            if (yydebug))~",
    R"~(            {)~",
    R"~(                yys = 0;)~",
    R"~(                if (yytok <= YYMAXTOKEN) yys = yyname[yytok];)~",
    R"~(                if (!yys) yys = "illegal-symbol";)~",
    R"~(@r                 printf("%sdebug: state %d, reading %d (%s)\n",)~",
    R"~(@r                         YYPREFIX, YYFINAL, yytok, yys);)~",
    R"~(@R                 printf("%sdebug: state %d, reading %d (%s", YYPREFIX, YYFINAL, yytok, yys);)~",
    R"~(@Rl                 if (yytok > 0) yyprint(yytok, &yylval);)~",
    R"~(@RL                 if (yytok > 0) yyprint(yytok, &yylval, &yylloc);)~",
    R"~(@R                 printf(")\n");)~",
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
    R"~(@g     if (yysp >= yyss + yystacksize - 1))~",
    R"~(@G     if (yysp >= yytop))~",
    R"~(@G     {)~",
    R"~(@G         yyssp = yysp; yyvsp = yyvp;)~",
    R"~(@G         if (yygrow()) { yysp = yyssp; yyvp = yyvsp; yytop = yyss + yystacksize - 1; })~",
    R"~(@G     })~",
    R"~(@G     if (yysp >= yytop))~",
    R"~(    {)~",
    R"~(@D         yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@Dl         yydestruct(YYMAXTOKEN + 1 + yyj, &yyval);)~",
    R"~(@DL         yydestruct(YYMAXTOKEN + 1 + yyj, &yyval, &yyloc);)~",
    R"~(        goto yyoverflow;)~",
    R"~(    })~",
    R"~(    *++yysp = static_cast<short>(yyst);)~",
    R"~(    *++yyvp = yyval;)~",
    R"~(@L     *++yylsp = yyloc;)~",
    R"~(    goto yyloop;)~",
    R"~(yyoverflow:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;)~",
    R"~(@e     yyerror("tarn stack overflow");)~",
    R"~(@E     yyerror($(ERR)"tarn stack overflow");)~",
    R"~(yyabort:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;)~",
    R"~(@D     yydiscard();)~",
    R"~(    return (1);)~",
    R"~(yyaccept:)~",
    R"~(    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;)~",
    R"~(    return (0);)~",
    R"~(})~",
    R"~(YYSTYPE*  Parser::getLVal())~",
    R"~( {)~",
    R"~(  return &yylval;)~",
    R"~( })~",
    R"~(@L YYLTYPE*  Parser::getLLoc())~",
    R"~(@L  {)~",
    R"~(@L   return &yylloc;)~",
    R"~(@L  })~",
    // The stacks a growing parser owns, and their growth: each doubles, up
    // to the limit; memory that cannot be had counts as the limit reached.
    R"~(@G )~",
    R"~(@G Parser::~Parser())~",
    R"~(@G {)~",
    R"~(@G     delete[] yyss;)~",
    R"~(@G     delete[] yyvs;)~",
    R"~(@GL     delete[] yyls;)~",
    R"~(@G })~",
    R"~(@G )~",
    // A move leaves the other parser without stacks, ready for a new parse.
    // The parse parameters are an object's own: the new one starts with a
    // copy of the other's, an assignment keeps those it has.
    R"~(@G Parser::Parser(Parser &&yyother) noexcept$(MOVED))~",
    R"~(@G {)~",
    R"~(@G     yyss = nullptr;)~",
    R"~(@G     yyvs = nullptr;)~",
    R"~(@GL     yyls = nullptr;)~",
    R"~(@G     *this = std::move(yyother);)~",
    R"~(@G })~",
    R"~(@G )~",
    R"~(@G Parser &Parser::operator=(Parser &&yyother) noexcept)~",
    R"~(@G {)~",
    R"~(@G     if (this == &yyother) return *this;)~",
    R"~(@G     delete[] yyss;)~",
    R"~(@G     delete[] yyvs;)~",
    R"~(@GL     delete[] yyls;)~",
    R"~(@G     yydebug = yyother.yydebug;)~",
    R"~(@G     yynerrs = yyother.yynerrs;)~",
    R"~(@G     yyerrflag = yyother.yyerrflag;)~",
    R"~(@G     yychar = yyother.yychar;)~",
    R"~(@G     yyval = std::move(yyother.yyval);)~",
    R"~(@G     yylval = std::move(yyother.yylval);)~",
    R"~(@G     yym = yyother.yym;)~",
    R"~(@G     yyn = yyother.yyn;)~",
    R"~(@G     yystate = yyother.yystate;)~",
    R"~(@G     yys = yyother.yys;)~",
    R"~(@G     yymaxdepth = yyother.yymaxdepth;)~",
    R"~(@G     yystacksize = yyother.yystacksize;)~",
    R"~(@G     yyss = yyother.yyss;)~",
    R"~(@G     yyssp = yyother.yyssp;)~",
    R"~(@G     yyvs = yyother.yyvs;)~",
    R"~(@G     yyvsp = yyother.yyvsp;)~",
    R"~(@GL     yyloc = yyother.yyloc;)~",
    R"~(@GL     yylloc = yyother.yylloc;)~",
    R"~(@GL     yyls = yyother.yyls;)~",
    R"~(@GL     yylsp = yyother.yylsp;)~",
    R"~(@G     yyother.yystacksize = 0;)~",
    R"~(@G     yyother.yyss = yyother.yyssp = nullptr;)~",
    R"~(@G     yyother.yyvs = yyother.yyvsp = nullptr;)~",
    R"~(@GL     yyother.yyls = yyother.yylsp = nullptr;)~",
    R"~(@G     return *this;)~",
    R"~(@G })~",
    R"~(@G )~",
    // A limit below the stacks a parser has takes effect at its next parse.
    R"~(@G void Parser::setMaxDepth(std::size_t yydepth))~",
    R"~(@G {)~",
    R"~(@G     yymaxdepth = yydepth > 0 ? yydepth : 1;)~",
    R"~(@G })~",
    R"~(@G )~",
    R"~(@G bool Parser::yygrow())~",
    R"~(@G {)~",
    R"~(@G     if (yystacksize >= yymaxdepth) return false;)~",
    R"~(@G     std::size_t yysize = yystacksize == 0 ? 200 : 2 * yystacksize;)~",
    R"~(@G     if (yysize > yymaxdepth) yysize = yymaxdepth;)~",
    R"~(@G     short *yynewss = new (std::nothrow) short[yysize];)~",
    R"~(@G     YYSTYPE *yynewvs = new (std::nothrow) YYSTYPE[yysize + 1];)~",
    R"~(@Gl     if (!yynewss || !yynewvs))~",
    R"~(@GL     YYLTYPE *yynewls = new (std::nothrow) YYLTYPE[yysize];)~",
    R"~(@GL     if (!yynewss || !yynewvs || !yynewls))~",
    R"~(@G     {)~",
    R"~(@G         delete[] yynewss;)~",
    R"~(@G         delete[] yynewvs;)~",
    R"~(@GL         delete[] yynewls;)~",
    R"~(@G         return false;)~",
    R"~(@G     })~",
    R"~(@G     const std::size_t yydepth = static_cast<std::size_t>(yyssp - yyss);)~",
    R"~(@G     if (yyss))~",
    R"~(@G         for (std::size_t yyi = 0; yyi <= yydepth; ++yyi))~",
    R"~(@G         {)~",
    R"~(@G             yynewss[yyi] = yyss[yyi];)~",
    R"~(@G             yynewvs[yyi] = std::move(yyvs[yyi]);)~",
    R"~(@GL             yynewls[yyi] = yyls[yyi];)~",
    R"~(@G         })~",
    R"~(@G     delete[] yyss;)~",
    R"~(@G     delete[] yyvs;)~",
    R"~(@GL     delete[] yyls;)~",
    R"~(@G     yyss = yynewss;)~",
    R"~(@G     yyvs = yynewvs;)~",
    R"~(@GL     yyls = yynewls;)~",
    R"~(@G     yyssp = yyss + yydepth;)~",
    R"~(@G     yyvsp = yyvs + yydepth;)~",
    R"~(@GL     yylsp = yyls + yydepth;)~",
    R"~(@G     yystacksize = yysize;)~",
    R"~(@G     return true;)~",
    R"~(@G })~",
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
// code, which is written there with its directives.  Any other line that
// begins with '@' belongs to the
// runtime a grammar opts into.  The letters up to the first blank say when
// it is written, all of them must hold: L with %locations, D with at least
// one destructor, P with parse parameters, X with lex parameters, E when
// yyerror takes more than the message (locations or parse parameters), Y
// when an action or a %{ %} block names YYERROR, M with %define
// lr.default-reduction most, R with a %printer, V with %define parse.error
// verbose, G with %define api.stack growing; the lower-case letter means the
// opposite; X also holds for a pure parser (%define api.pure), whose yylex
// takes the lookahead's value and location by pointer before the lex
// parameters.  A plain grammar thus gets exactly the unmarked lines and the
// lower-case ones.  In a marked line $(LEX),
// $(ERR), $(PARAMS) and $(INITS) stand for the arguments of yylex, the
// arguments of yyerror before the message, the constructor's parameters and
// its member initialisers; $(MOVED) the move constructor's initialisers of
// the parameters (with the colon), or nothing.
static bool holds(const Grammar &g, char letter) {
    const bool locations = g.locations_used;
    const bool params = !g.parse_params.empty();
    switch (letter) {
    case 'L': return locations;
    case 'l': return !locations;
    case 'D': return !g.destructor_groups.empty();
    case 'd': return g.destructor_groups.empty();
    case 'P': return params;
    case 'p': return !params;
    case 'X': return !g.lex_params.empty() || g.pure;
    case 'x': return g.lex_params.empty() && !g.pure;
    case 'E': return locations || params;
    case 'e': return !locations && !params;
    case 'R': return !g.printer_groups.empty();
    case 'r': return g.printer_groups.empty();
    case 'Y': return g.error_macro_used;
    case 'y': return !g.error_macro_used;
    case 'M': return g.default_reduction_most;
    case 'm': return !g.default_reduction_most;
    case 'V': return g.error_verbose;
    case 'v': return !g.error_verbose;
    case 'G': return g.stack_growing;
    case 'g': return !g.stack_growing;
    default: TARN_ASSERT(!"unknown skeleton condition");
    }
}

// A parse parameter's declaration as the constructor's parameter, renamed so
// that it does not hide the member it initialises.
static std::string constructor_param(const parse_param &p) {
    return p.decl.substr(0, p.name_at) + "yyarg_" + p.name() + p.decl.substr(p.name_at + p.name_len);
}

static std::string placeholder(const Grammar &g, const std::string &name) {
    const std::vector<parse_param> &params = g.parse_params;
    std::string text;
    if (name == "LEX") {
        if (g.pure) text = g.locations_used ? "&yylval, &yylloc" : "&yylval";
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
    const char *p = text + 1;
    for (; *p != ' '; ++p)
        if (!holds(g, *p)) return;
    std::string line;
    for (++p; *p != '\0'; ++p) {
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
