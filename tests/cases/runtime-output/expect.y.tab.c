/*
 * Runs a table-driven shift-reduce parser for a grammar of one WORD followed by any number of
 * NUMs. yyparse() takes tokens from yylex(), moves between four states by the tables, and keeps
 * states, values and locations on three stacks that grow and shrink together. It works on local
 * copies of the state and value pointers and writes them back before code that reads the members
 * runs. It returns 0 on acceptance; on failure yydiscard() first destroys what the stacks and the
 * lookahead still hold, and the result is 1.
 */
#include <stdlib.h>
#ifndef lint
[[gnu::unused]] static char yysccsid[] = "@(#)tarnpar	1.9 (Halvern) 02/21/93";
#endif
#define YYQUILL 1
#define YYMAJOR 1
#define YYMINOR 9
#define yyclearin (yychar=(-1))
#define yyerrok (yyerrflag=0)
#define YYRECOVERING (yyerrflag!=0)
#define YYPREFIX "yy"
#define Parser yyParser
#line 2 "gram.y"
struct Context;
#line 5 "gram.y"
#line 17 "y.tab.c"
#include "y.tab.h"
#define YYERRCODE 256
static const short yylhs[] = {                                        -1,
    0,    0,
};
static const short yylen[] = {                                         2,
    1,    2,
};
static const short yydefred[] = {                                      0,
    1,    0,    2,
};
static const short yyrsingle[] = {                                     0,
    0,    0,    0,
};
static const short yydgoto[] = {                                       2,
};
/* A state's entry plus the token code gives an index into yycheck and yytable, and 0 means that
   the state shifts nothing. State 0 with WORD gives -257 + 257 = 0, where yycheck holds 257 and
   yytable says state 1; NUM there gives 1, whose yycheck is -1, a syntax error. */
static const short yysindex[] = {                                   -257,
    0, -256,    0,
};
static const short yyrindex[] = {                                      0,
    0,    0,    0,
};
static const short yygindex[] = {                                      0,
};
#define YYTABLESIZE 2
static const short yytable[] = {                                       1,
    0,    3,
};
static const short yycheck[] = {                                     257,
   -1,  258,
};
#define YYFINAL 2
#ifndef YYDEBUG
#define YYDEBUG 0
#endif
#define YYMAXTOKEN 258
#if YYDEBUG
static const char *yyname[] = {
"end-of-file",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"WORD","NUM",
};
static  const char *yyrule[] = {
"$accept : list",
"list : WORD",
"list : list NUM",
};
#endif
#ifndef YYLLOC_DEFAULT
/* With N symbols the span runs from the start of the first to the end of the last. An empty rule
   gets a zero-width span at the end of the entry below it: after a symbol that ends at 3:9 it is
   3:9 to 3:9. */
#define YYLLOC_DEFAULT(Current, Rhs, N) \
    do \
    { \
        if (N) \
        { \
            (Current) = (Rhs)[1]; \
            (Current).last_line = (Rhs)[N].last_line; \
            (Current).last_column = (Rhs)[N].last_column; \
        } \
        else \
        { \
            (Current) = (Rhs)[0]; \
            (Current).first_line = (Current).last_line; \
            (Current).first_column = (Current).last_column; \
        } \
    } while (0)
#endif
/* Gives the symbol that a state on the stack stands for, so that a popped entry is destroyed by
   its kind; 259, YYMAXTOKEN + 1, is list. */
static const short yystos[] = {
    0,  257,  259,  258,
};
/* Header is empty now*/
#define yystacksize YYSTACKSIZE
/* Drops the rule's yyj symbols without destroying them, so an action that leaves this way answers
   for their values itself; yydiscard() sees only the entries below. */
#define YYABORT do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyabort; } while (0)
#define YYREJECT YYABORT
/* yydiscard() works on the members, so the shortened stacks are stored there first and the locals
   reloaded after it; yyaccept would otherwise write the old pointers back. */
#define YYACCEPT \
    do { yyssp = yysp -= yyj; yyvsp = yyvp -= yyj; yylsp -= yyj; yydiscard(); \
         yysp = yyssp; yyvp = yyvsp; yytok = yychar; goto yyaccept; } while (0)
#define YYERROR do { yysp -= yyj; yyvp -= yyj; yylsp -= yyj; yytok = yychar; goto yyerrlab; } while (0)
Parser::Parser(Context *yyarg_ctx, int yyarg_depth) : ctx(yyarg_ctx), depth(yyarg_depth)
 {
    yydebug = 0;
#if YYDEBUG
    if ((yys = getenv("YYDEBUG")))
    {
        yyn = *yys;
        if (yyn >= '0' && yyn <= '9')
            yydebug = yyn - '0';
    }
#endif
    yys = 0;
    yynerrs = 0;
    yyerrflag = 0;
    yychar = (-1);

    yyssp = yyss;
    yyvsp = yyvs;
    yylsp = yyls;
    yylloc = yyloc = YYLTYPE();
    yystate = *yyssp = 0;
}

int Parser::yyparse()
{
    int yyst = yystate;
    short *yysp = yyssp;
    YYSTYPE *yyvp = yyvsp;
    int yytok = yychar;
    int yyk = 0, yyj = 0, yyl = 0;
    /* Gives the bottom entry a location, which an empty rule at the start of the input would take
       as its own. */
    if (yyssp == yyss) *yylsp = yylloc;
yyloop:
    /* A state with a default rule reduces before a token is read: state 1, after WORD, runs rule 1
       without calling yylex(). */
    if ((yyk = yydefred[yyst])) goto yyreduce;
    if (yytok < 0)
    {
        if ((yytok = yylex(depth)) < 0) yytok = 0;
#if YYDEBUG
        if (yydebug)
        {
            yys = 0;
            if (yytok <= YYMAXTOKEN) yys = yyname[yytok];
            if (!yys) yys = "illegal-symbol";
            printf("%sdebug: state %d, reading %d (%s)\n",
                    YYPREFIX, yyst, yytok, yys);
        }
#endif
    }
    if ((yyk = yysindex[yyst]) && (yyk += yytok) >= 0 &&
            yyk <= YYTABLESIZE && yycheck[yyk] == yytok)
    {
#if YYDEBUG
        if (yydebug)
          {
            printf("%sdebug: state %d, shifting to state %d\n",
                    YYPREFIX, yyst, yytable[yyk]);
          }
#endif
        if (yysp >= yyss + yystacksize - 1)
        {
            goto yyoverflow;
        }
        yyst = *++yysp = yytable[yyk];
        *++yyvp = yylval;
        *++yylsp = yylloc;
        /* The value now belongs to the stack; forgetting the token keeps yydiscard() from
           destroying it twice. */
        yytok = (-1);
        if (yyerrflag > 0)  --yyerrflag;
        goto yyloop;
    }
    if ((yyk = yyrindex[yyst]) && (yyk += yytok) >= 0 &&
            yyk <= YYTABLESIZE && yycheck[yyk] == yytok)
    {
        if ((yyj = yyrsingle[yyst])) yyk = yyj;
        else yyk = yytable[yyk];
        goto yyreduce;
    }
    if (yyerrflag) goto yyinrecovery;
#if 1
    goto yynewerror;
#endif
yynewerror:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
    yyerror(yylloc, ctx, depth, "syntax error");
#if 1
    goto yyerrlab;
#endif
yyerrlab:
    ++yynerrs;
yyinrecovery:
    /* Recovery lasts until three tokens have been shifted. A first failure pops states until one
       can shift the error token; a failure with the count still at 3 discards the token instead.
       No state in these tables shifts 256, so here the popping ends at yyabort. */
    if (yyerrflag < 3)
    {
        yyerrflag = 3;
        for (;;)
        {
            if ((yyk = yysindex[*yysp]) && (yyk += YYERRCODE) >= 0 &&
                    yyk <= YYTABLESIZE && yycheck[yyk] == YYERRCODE)
            {
#if YYDEBUG
                if (yydebug)
                    printf("%sdebug: state %d, error recovery shifting\
 to state %d\n", YYPREFIX, *yysp, yytable[yyk]);
#endif
                if (yysp >= yyss + yystacksize - 1)
                {
                    goto yyoverflow;
                }
                yyst = *++yysp = yytable[yyk];
                *++yyvp = yylval;
                *++yylsp = yylloc;
                goto yyloop;
            }
            else
            {
#if YYDEBUG
                if (yydebug)
                    printf("%sdebug: error recovery discarding state %d\n",
                            YYPREFIX, *yysp);
#endif
                if (yysp <= yyss) goto yyabort;
                yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
                yydestruct(yystos[*yysp], yyvp, yylsp);
                --yysp;
                --yyvp;
                --yylsp;
            }
        }
    }
    else
    {
        if (yytok == 0) goto yyabort;
#if YYDEBUG
        if (yydebug)
        {
            yys = 0;
            if (yytok <= YYMAXTOKEN) yys = yyname[yytok];
            if (!yys) yys = "illegal-symbol";
            printf("%sdebug: state %d, error recovery discards token %d (%s)\n",
                    YYPREFIX, yyst, yytok, yys);
        }
#endif
        yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
        yydestruct(yytok, &yylval, &yylloc);
        yytok = (-1);
        goto yyloop;
    }
yyreduce:
#if YYDEBUG
    if (yydebug)
        printf("%sdebug: state %d, reducing by rule %d (%s)\n",
                YYPREFIX, yyst, yyk, yyrule[yyk]);
#endif
    /* Actions read their operands through yyvsp and may change yychar, as yyclearin does, so both
       are stored here and yychar is read back after the switch. */
    yyvsp = yyvp; yychar = yytok;
    switch (yyk)
    {
case 1: yyl = 0; yyj = 1; yyval = yyvp[1-yyj]; YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);
#line 14 "gram.y"
{ yyval.text = yyvsp[0].text; yyloc = yylsp[0]; }
break;
/* The text pointer passes from the old list to the new one; a reduction pops its symbols without
   destroying them. */
case 2: yyl = 0; yyj = 2; yyval = yyvp[1-yyj]; YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);
#line 15 "gram.y"
{ yyval.text = yyvsp[-1].text; (void)yylsp[-3]; }
break;
#line 260 "y.tab.c"
    default:
        yyl = yylhs[yyk]; yyj = yylen[yyk];
        yyval = yyvp[1-yyj];
        YYLLOC_DEFAULT(yyloc, (yylsp - yyj), yyj);
        break;
    }
    yytok = yychar;
    yysp -= yyj;
    yyst = *yysp;
    yyvp -= yyj;
    yylsp -= yyj;
    yyj = yyl;
    /* Reducing to list over state 0 is the point where the end of the input accepts. With a NUM
       next, parsing goes on from state 2: -256 + 258 = 2, shift to state 3, reduce by rule 2, and
       back here. */
    if (yyst == 0 && yyj == 0)
    {
#if YYDEBUG
        if (yydebug)
            printf("%sdebug: after reduction, shifting from state 0 to\
 state %d\n", YYPREFIX, YYFINAL);
#endif
        yyst = YYFINAL;
        *++yysp = YYFINAL;
        *++yyvp = yyval;
        *++yylsp = yyloc;
        if (yytok < 0)
        {
            if ((yytok = yylex(depth)) < 0) yytok = 0;
#if YYDEBUG
            if (yydebug)
            {
                yys = 0;
                if (yytok <= YYMAXTOKEN) yys = yyname[yytok];
                if (!yys) yys = "illegal-symbol";
                printf("%sdebug: state %d, reading %d (%s)\n",
                        YYPREFIX, YYFINAL, yytok, yys);
            }
#endif
        }
        if (yytok == 0) goto yyaccept;
        goto yyloop;
    }
    if ((yyk = yygindex[yyj]) && (yyk += yyst) >= 0 &&
            yyk <= YYTABLESIZE && yycheck[yyk] == yyst)
        yyst = yytable[yyk];
    else
        yyst = yydgoto[yyj];
#if YYDEBUG
    if (yydebug)
        printf("%sdebug: after reduction, shifting from state %d \
to state %d\n", YYPREFIX, *yysp, yyst);
#endif
    if (yysp >= yyss + yystacksize - 1)
    {
        /* The reduced value is not on the stack yet, so yydiscard() would miss it; it is destroyed
           here as symbol 258 + 1 + 0 = 259. */
        yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
        yydestruct(YYMAXTOKEN + 1 + yyj, &yyval, &yyloc);
        goto yyoverflow;
    }
    *++yysp = static_cast<short>(yyst);
    *++yyvp = yyval;
    *++yylsp = yyloc;
    goto yyloop;
yyoverflow:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
    yyerror(yylloc, ctx, depth, "tarn stack overflow");
yyabort:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;
    yydiscard();
    return (1);
yyaccept:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;
    return (0);
}
YYSTYPE*  Parser::getLVal()
 {
  return &yylval;
 }
YYLTYPE*  Parser::getLLoc()
 {
  return &yylloc;
 }
void Parser::yydestruct(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp)
{
    (void)yyvaluep;
    (void)yylocp;
    switch (yysym)
    {
    case 257:
    case 259:
#line 9 "gram.y"
{ release(ctx, (*yyvaluep).text, (*yylocp)); }
#line 350 "y.tab.c"
        break;
    case 258:
#line 10 "gram.y"
{ }
#line 355 "y.tab.c"
        break;
    default:
        break;
    }
}
void Parser::yydiscard()
{
    /* Codes -1 and 0, no token and the end of the input, have nothing to destroy. The loop stops
       above the bottom entry, which holds state 0 and no symbol, and leaves the stacks empty, so a
       second call does nothing. */
    if (yychar > 0) yydestruct(yychar, &yylval, &yylloc);
    yychar = (-1);
    for (; yyssp > yyss; --yyssp, --yyvsp, --yylsp)
        yydestruct(yystos[*yyssp], yyvsp, yylsp);
}
