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
static const short yydgoto[] = {                                       2,
};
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
static const short yystos[] = {
    0,  257,  259,  258,
};
/* Header is empty now*/
#define yystacksize YYSTACKSIZE
#define YYABORT do { yyssp -= yym; yyvsp -= yym; yylsp -= yym; goto yyabort; } while (0)
#define YYREJECT YYABORT
#define YYACCEPT \
    do { yyssp -= yym; yyvsp -= yym; yylsp -= yym; yydiscard(); goto yyaccept; } while (0)
#define YYERROR do { yyssp -= yym; yyvsp -= yym; yylsp -= yym; goto yyerrlab; } while (0)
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
    if (yyssp == yyss) *yylsp = yylloc;
yyloop:
    if ((yyn = yydefred[yystate])) goto yyreduce;
    if (yychar < 0)
    {
        if ((yychar = yylex(depth)) < 0) yychar = 0;
#if YYDEBUG
        if (yydebug)
        {
            yys = 0;
            if (yychar <= YYMAXTOKEN) yys = yyname[yychar];
            if (!yys) yys = "illegal-symbol";
            printf("%sdebug: state %d, reading %d (%s)\n",
                    YYPREFIX, yystate, yychar, yys);
        }
#endif
    }
    if ((yyn = yysindex[yystate]) && (yyn += yychar) >= 0 &&
            yyn <= YYTABLESIZE && yycheck[yyn] == yychar)
    {
#if YYDEBUG
        if (yydebug)
          {
            printf("%sdebug: state %d, shifting to state %d\n",
                    YYPREFIX, yystate, yytable[yyn]);
          }
#endif
        if (yyssp >= yyss + yystacksize - 1)
        {
            goto yyoverflow;
        }
        yystate = *++yyssp = yytable[yyn];
        *++yyvsp = yylval;
        *++yylsp = yylloc;
        yychar = (-1);
        if (yyerrflag > 0)  --yyerrflag;
        goto yyloop;
    }
    if ((yyn = yyrindex[yystate]) && (yyn += yychar) >= 0 &&
            yyn <= YYTABLESIZE && yycheck[yyn] == yychar)
    {
        yyn = yytable[yyn];
        goto yyreduce;
    }
    if (yyerrflag) goto yyinrecovery;
#if 1
    goto yynewerror;
#endif
yynewerror:
    yyerror(yylloc, ctx, depth, "syntax error");
#if 1
    goto yyerrlab;
#endif
yyerrlab:
    ++yynerrs;
yyinrecovery:
    if (yyerrflag < 3)
    {
        yyerrflag = 3;
        for (;;)
        {
            if ((yyn = yysindex[*yyssp]) && (yyn += YYERRCODE) >= 0 &&
                    yyn <= YYTABLESIZE && yycheck[yyn] == YYERRCODE)
            {
#if YYDEBUG
                if (yydebug)
                    printf("%sdebug: state %d, error recovery shifting\
 to state %d\n", YYPREFIX, *yyssp, yytable[yyn]);
#endif
                if (yyssp >= yyss + yystacksize - 1)
                {
                    goto yyoverflow;
                }
                yystate = *++yyssp = yytable[yyn];
                *++yyvsp = yylval;
                *++yylsp = yylloc;
                goto yyloop;
            }
            else
            {
#if YYDEBUG
                if (yydebug)
                    printf("%sdebug: error recovery discarding state %d\n",
                            YYPREFIX, *yyssp);
#endif
                if (yyssp <= yyss) goto yyabort;
                yydestruct(yystos[*yyssp], yyvsp, yylsp);
                --yyssp;
                --yyvsp;
                --yylsp;
            }
        }
    }
    else
    {
        if (yychar == 0) goto yyabort;
#if YYDEBUG
        if (yydebug)
        {
            yys = 0;
            if (yychar <= YYMAXTOKEN) yys = yyname[yychar];
            if (!yys) yys = "illegal-symbol";
            printf("%sdebug: state %d, error recovery discards token %d (%s)\n",
                    YYPREFIX, yystate, yychar, yys);
        }
#endif
        yydestruct(yychar, &yylval, &yylloc);
        yychar = (-1);
        goto yyloop;
    }
yyreduce:
#if YYDEBUG
    if (yydebug)
        printf("%sdebug: state %d, reducing by rule %d (%s)\n",
                YYPREFIX, yystate, yyn, yyrule[yyn]);
#endif
    yym = yylen[yyn];
    yyval = yyvsp[1-yym];
    YYLLOC_DEFAULT(yyloc, (yylsp - yym), yym);
    switch (yyn)
    {
case 1:
#line 14 "gram.y"
{ yyval.text = yyvsp[0].text; yyloc = yylsp[0]; }
break;
case 2:
#line 15 "gram.y"
{ yyval.text = yyvsp[-1].text; (void)yylsp[-3]; }
break;
#line 249 "y.tab.c"
    }
    yyssp -= yym;
    yystate = *yyssp;
    yyvsp -= yym;
    yylsp -= yym;
    yym = yylhs[yyn];
    if (yystate == 0 && yym == 0)
    {
#if YYDEBUG
        if (yydebug)
            printf("%sdebug: after reduction, shifting from state 0 to\
 state %d\n", YYPREFIX, YYFINAL);
#endif
        yystate = YYFINAL;
        *++yyssp = YYFINAL;
        *++yyvsp = yyval;
        *++yylsp = yyloc;
        if (yychar < 0)
        {
            if ((yychar = yylex(depth)) < 0) yychar = 0;
#if YYDEBUG
            if (yydebug)
            {
                yys = 0;
                if (yychar <= YYMAXTOKEN) yys = yyname[yychar];
                if (!yys) yys = "illegal-symbol";
                printf("%sdebug: state %d, reading %d (%s)\n",
                        YYPREFIX, YYFINAL, yychar, yys);
            }
#endif
        }
        if (yychar == 0) goto yyaccept;
        goto yyloop;
    }
    if ((yyn = yygindex[yym]) && (yyn += yystate) >= 0 &&
            yyn <= YYTABLESIZE && yycheck[yyn] == yystate)
        yystate = yytable[yyn];
    else
        yystate = yydgoto[yym];
#if YYDEBUG
    if (yydebug)
        printf("%sdebug: after reduction, shifting from state %d \
to state %d\n", YYPREFIX, *yyssp, yystate);
#endif
    if (yyssp >= yyss + yystacksize - 1)
    {
        yydestruct(YYMAXTOKEN + 1 + yym, &yyval, &yyloc);
        goto yyoverflow;
    }
    *++yyssp = static_cast<short>(yystate);
    *++yyvsp = yyval;
    *++yylsp = yyloc;
    goto yyloop;
yyoverflow:
    yyerror(yylloc, ctx, depth, "tarn stack overflow");
yyabort:
    yydiscard();
    return (1);
yyaccept:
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
#line 329 "y.tab.c"
        break;
    case 258:
#line 10 "gram.y"
{ }
#line 334 "y.tab.c"
        break;
    default:
        break;
    }
}
void Parser::yydiscard()
{
    if (yychar > 0) yydestruct(yychar, &yylval, &yylloc);
    yychar = (-1);
    for (; yyssp > yyss; --yyssp, --yyvsp, --yylsp)
        yydestruct(yystos[*yyssp], yyvsp, yylsp);
}
