/*
 * Parses sums of NUM tokens by shifting and reducing under static tables, and adds up their
 * values. The constructor puts state 0 at the bottom of the stack; yyparse then works on local
 * copies of the state, stack pointers and look-ahead, writing them back to the object where an
 * action or yyerror may need them and on return. Each round takes the state's default reduction if
 * it has one, and otherwise gets a token and shifts, reduces or enters error recovery. The result
 * is 0 on acceptance and 1 on failure.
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
#include <stdio.h>
#line 16 "y.tab.c"
#include "y.tab.h"
#define YYERRCODE 256
static const short yylhs[] = {                                        -1,
    0,    0,
};
static const short yylen[] = {                                         2,
    3,    1,
};
/* A nonzero entry is a rule to reduce by without consulting the token: rule 2 in state 1, rule 1
   in state 4. Reducing at once in state 4 makes PLUS group to the left. */
static const short yydefred[] = {                                      0,
    2,    0,    0,    1,
};
static const short yyrsingle[] = {                                     0,
    0,    0,    0,    0,
};
static const short yydgoto[] = {                                       2,
};
/* Added to the token number to index yytable, and valid only if yycheck holds that token there.
   State 2 with PLUS gives -256 + 258 = 2, where yycheck has 258 and yytable names state 3. */
static const short yysindex[] = {                                   -257,
    0, -256, -257,    0,
};
static const short yyrindex[] = {                                      0,
    0,    0,    0,    0,
};
static const short yygindex[] = {                                     -2,
};
/* The last valid index, not the number of entries, which is why the range tests use <=. */
#define YYTABLESIZE 2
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
#line 11 "gram.y"
int yylex();
#line 76 "y.tab.c"
/* These work only inside yyparse, as yytok is its local. Loading it from yychar keeps a change
   made by the action, such as yyclearin, because the exit labels copy yytok back. */
#define YYABORT do { yytok = yychar; goto yyabort; } while (0)
#define YYREJECT YYABORT
#define YYACCEPT do { yytok = yychar; goto yyaccept; } while (0)
#define YYERROR do { yytok = yychar; goto yyerrlab; } while (0)
Parser::Parser()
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

    /* Only the constructor resets the stacks, so a second yyparse call on the same object goes on
       from the state the first one left. */
    yyssp = yyss;
    yyvsp = yyvs;
    yystate = *yyssp = 0;
}

int Parser::yyparse()
{
    int yyst = yystate;
    short *yysp = yyssp;
    YYSTYPE *yyvp = yyvsp;
    int yytok = yychar;
    int yyk = 0, yyj = 0, yyl = 0;
yyloop:
    if ((yyk = yydefred[yyst])) goto yyreduce;
    /* A negative yytok means no token is held. A negative result from yylex is turned into 0, the
       end marker, so it can't be mistaken for that. */
    if (yytok < 0)
    {
        if ((yytok = yylex()) < 0) yytok = 0;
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
        /* Tested before the push, so the highest slot used is yystacksize - 1. */
        if (yysp >= yyss + yystacksize - 1)
        {
            goto yyoverflow;
        }
        yyst = *++yysp = yytable[yyk];
        *++yyvp = yylval;
        yytok = (-1);
        /* Counts down the three shifts that must succeed after an error before yyerror is called
           for a new one. */
        if (yyerrflag > 0)  --yyerrflag;
        goto yyloop;
    }
    if ((yyk = yyrindex[yyst]) && (yyk += yytok) >= 0 &&
            yyk <= YYTABLESIZE && yycheck[yyk] == yytok)
    {
        /* A nonzero yyrsingle entry names the rule directly; otherwise it comes from yytable. */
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
    yyerror("syntax error");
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
            /* Looks for a state that can shift the error token, popping states that can't. No
               state here can: state 2 gives -256 + 256 = 0, but yycheck[0] is 257. A syntax error
               thus empties the stack down to state 0 and returns 1. */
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
                --yysp;
                --yyvp;
            }
        }
    }
    else
    {
        /* The end marker can't be discarded, or recovery would keep asking for tokens past the
           end. */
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
        yytok = (-1);
        goto yyloop;
    }
yyreduce:
#if YYDEBUG
    if (yydebug)
        printf("%sdebug: state %d, reducing by rule %d (%s)\n",
                YYPREFIX, yyst, yyk, yyrule[yyk]);
#endif
    /* The action reads its operands through the member yyvsp and may change yychar, so both must
       be current before the switch. */
    yyvsp = yyvp; yychar = yytok;
    switch (yyk)
    {
/* The left side and length are constants here that must agree with yylhs and yylen. yyval starts
   as the first operand, yyvp[-2], until the action replaces it with the sum. */
case 1: yyl = 0; yyj = 3; yyval = yyvp[1-yyj];
#line 7 "gram.y"
{ yyval = yyvsp[-2] + yyvsp[0]; }
break;
#line 228 "y.tab.c"
case 2: yyl = 0; yyj = 1; yyval = yyvp[1-yyj]; break;
    default:
        yyl = yylhs[yyk]; yyj = yylen[yyk];
        yyval = yyvp[1-yyj];
        break;
    }
    /* Picks up a yychar changed by the action; without this yyclearin would have no effect. */
    yytok = yychar;
    yysp -= yyj;
    yyst = *yysp;
    yyvp -= yyj;
    yyj = yyl;
    /* A start symbol reduced over state 0 goes straight to YYFINAL. The next token is needed to
       decide: 0 accepts, while PLUS goes back to the loop and extends the sum. */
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
        if (yytok < 0)
        {
            if ((yytok = yylex()) < 0) yytok = 0;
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
    /* Finds the state to enter after the reduction. Over state 3, -2 + 3 = 1 and yycheck[1] is 3,
       so yytable gives state 4; where the check fails, yydgoto supplies the default. */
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
        goto yyoverflow;
    }
    *++yysp = static_cast<short>(yyst);
    *++yyvp = yyval;
    goto yyloop;
yyoverflow:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok;
    yyerror("tarn stack overflow");
yyabort:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;
    return (1);
yyaccept:
    yystate = yyst; yyssp = yysp; yyvsp = yyvp; yychar = yytok; yyn = yyk; yym = yyj;
    return (0);
}
YYSTYPE*  Parser::getLVal()
 {
  /* A shift copies yylval onto the value stack, so a token's value must be stored through this
     pointer before yylex returns. */
  return &yylval;
 }
