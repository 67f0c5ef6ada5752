/*
 * Declares a parser class that carries its own fixed-size stacks, sized by YYSTACKSIZE, else
 * YYMAXDEPTH, else 500.
 */
#ifndef gram_VELTA_H
#define gram_VELTA_H
#ifdef YYSTACKSIZE
#undef YYMAXDEPTH
#define YYMAXDEPTH YYSTACKSIZE
#else
#ifdef YYMAXDEPTH
#define YYSTACKSIZE YYMAXDEPTH
#else
#define YYSTACKSIZE 500
#define YYMAXDEPTH 500
#endif
#endif
#define NUM 257
#define PLUS 258
#pragma push_macro("YYSTYPE")
#undef YYSTYPE
#define YYSTYPE xxTYPE
class xxParser{
  private:
    int yydebug;
    int yynerrs;
    int yyerrflag;
    int yychar;
    short *yyssp;
    YYSTYPE *yyvsp;
    YYSTYPE yyval;
    YYSTYPE yylval;
    short yyss[YYSTACKSIZE];
    /* The extra slot keeps yyvsp[1] inside the array when an empty rule is reduced on a full
       stack. */
    YYSTYPE yyvs[YYSTACKSIZE + 1];
    int yym,yyn,yystate;
    const char* yys;
  public:
    xxParser();
    int yyparse();
    YYSTYPE* getLVal();
};
#pragma pop_macro("YYSTYPE")
#endif
