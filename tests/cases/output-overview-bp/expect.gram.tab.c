/*
 * Runs a table-driven shift-reduce parser over sums of NUM tokens, holding the state, look-ahead
 * and stack pointers in the object throughout. The constructor prepares the stacks, and yyparse
 * loops over default reductions, shifts, look-ahead reductions and error recovery until it returns
 * 0 for acceptance or 1 for failure. The switch on the rule number has no cases, so a reduction
 * passes up the value of its first symbol. Macros set ahead of the header and tables give the
 * tables and the class their xx names.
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
#define yylhs xxlhs
#define yylen xxlen
#define yydefred xxdefred
#define yydgoto xxdgoto
#define yysindex xxsindex
#define yyrindex xxrindex
#define yygindex xxgindex
#define yytable xxtable
#define yycheck xxcheck
#define yyname xxname
#define yyrule xxrule
#define YYPREFIX "yy"
/* Has to match the class name in the header, as the member definitions below are written with
   Parser. */
#define Parser xxParser
#include "gram.tab.h"
#undef YYSTYPE
/* The header restores whatever YYSTYPE meant before it was included, so the macro is set again for
   the value types used in this parser. */
#define YYSTYPE xxTYPE
#define YYERRCODE 256
static const short yylhs[] = {                                        -1,
    0,    0,
};
/* The number of entries a reduction takes off both stacks, by rule: three for expr PLUS expr, one
   for NUM. */
static const short yylen[] = {                                         2,
    3,    1,
};
static const short yydefred[] = {                                      0,
    2,    0,    0,    1,
};
static const short yydgoto[] = {                                       2,
};
static const short yysindex[] = {                                   -257,
    0, -256, -257,    0,
};
/* All zero, so no reduction in this grammar depends on the look-ahead; they come from yydefred. */
static const short yyrindex[] = {                                      0,
    0,    0,    0,    0,
};
static const short yygindex[] = {                                     -2,
};
#define YYTABLESIZE 2
/* Shares its slots between shifts and gotos, with yycheck telling them apart. Slots 0 and 2 are
   shifts on tokens 257 and 258, and slot 1 is the goto taken from state 3. */
static const short yytable[] = {                                       1,
    4,    3,
};
static const short yycheck[] = {                                     257,
    3,  258,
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
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"NUM","PLUS",
};
static  const char *yyrule[] = {
"$accept : expr",
"expr : expr PLUS expr",
"expr : NUM",
};
#endif
#ifndef YYSTYPE
typedef int YYSTYPE;
#endif
/* Header is empty now*/
#define yystacksize YYSTACKSIZE
/* Plain jumps are enough because the parser keeps no local copies that would have to be brought up
   to date first. */
#define YYABORT goto yyabort
#define YYREJECT goto yyabort
#define YYACCEPT goto yyaccept
#define YYERROR goto yyerrlab
Parser::Parser()
 {
    yydebug = 0;
#if YYDEBUG
    /* Only the first character counts: a digit sets the trace level, so "12" gives 1, and other
       text leaves tracing off. */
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
    yystate = *yyssp = 0;
}

int Parser::yyparse()
{
yyloop:
    /* Default reductions come before the read, so a finished NUM in state 1 is reduced without
       waiting for another token. */
    if ((yyn = yydefred[yystate])) goto yyreduce;
    if (yychar < 0)
    {
        if ((yychar = yylex()) < 0) yychar = 0;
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
    /* A zero base means the state has no shifts. State 0 with NUM gives -257 + 257 = 0, yycheck[0]
       is 257, and yytable[0] leads to state 1. */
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
    /* While yyerrflag is nonzero an earlier error is still being recovered from, so neither the
       message nor the error count is repeated. */
    if (yyerrflag) goto yyinrecovery;
#if 1
    goto yynewerror;
#endif
yynewerror:
    yyerror("syntax error");
#if 1
    goto yyerrlab;
#endif
yyerrlab:
    ++yynerrs;
yyinrecovery:
    /* A value of 3 means no ordinary token has been shifted since the last recovery, so the token
       itself is dropped instead of popping the stack again. */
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
                /* Pushes the error state but keeps yychar, so the offending token is tried again
                   from there. A value is pushed too, to keep both stacks level. */
                yystate = *++yyssp = yytable[yyn];
                *++yyvsp = yylval;
                goto yyloop;
            }
            else
            {
#if YYDEBUG
                if (yydebug)
                    printf("%sdebug: error recovery discarding state %d\n",
                            YYPREFIX, *yyssp);
#endif
                /* The bottom entry is never popped; reaching it without a match ends the parse. */
                if (yyssp <= yyss) goto yyabort;
                --yyssp;
                --yyvsp;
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
    /* The default value is that of the rule's first symbol: yyvsp[-2] for rule 1, yyvsp[0] for
       rule 2. It must be read before the pop below. */
    yyval = yyvsp[1-yym];
    switch (yyn)
    {
    }
    yyssp -= yym;
    /* The state uncovered by the pop selects the goto. Reducing rule 1 with 0, 2, 3, 4 on the
       stack uncovers 0. */
    yystate = *yyssp;
    yyvsp -= yym;
    /* From here yym holds the left-side symbol rather than the length. */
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
        /* A token already held is used as it is; a new one is read only if none is. Token 0 ends
           the parse here, and others continue from YYFINAL. */
        if (yychar < 0)
        {
            if ((yychar = yylex()) < 0) yychar = 0;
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
    /* With state 0 this index would be -2, so the range test fails and yydgoto is used instead. */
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
        goto yyoverflow;
    }
    *++yyssp = static_cast<short>(yystate);
    *++yyvsp = yyval;
    goto yyloop;
yyoverflow:
    /* The stacks are not unwound after the message; control falls through to the failure return. */
    yyerror("tarn stack overflow");
yyabort:
    return (1);
yyaccept:
    return (0);
}
YYSTYPE*  Parser::getLVal()
 {
  /* Points into the parser object, so it stays usable only as long as that object lives. */
  return &yylval;
 }
