/*
 * Declares the parser's token codes, its value and location types and its class, whose stacks are
 * fixed arrays inside the object, sized by YYSTACKSIZE.
 */
#ifndef y_VELTA_H
#define y_VELTA_H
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
#define WORD 257
#define NUM 258
typedef union { char *text; int n; } YYSTYPE;
#ifndef YYLTYPE
struct YYLTYPE
{
    int first_line;
    int first_column;
    int last_line;
    int last_column;
};
#define YYLTYPE YYLTYPE
#endif
class yyParser{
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
    /* One entry more than the states: the default value of an empty rule is read at yyvp[1], above
       the top, which for a full stack of 500 is yyvs[500]. */
    YYSTYPE yyvs[YYSTACKSIZE + 1];
    int yym,yyn,yystate;
    const char* yys;
    YYLTYPE *yylsp;
    YYLTYPE yyloc;
    YYLTYPE yylloc;
    YYLTYPE yyls[YYSTACKSIZE];
    void yydestruct(int yysym, YYSTYPE *yyvaluep, YYLTYPE *yylocp);
    void yydiscard();
  public:
    Context *ctx;
    int depth;
    yyParser(Context *ctx, int depth);
    int yyparse();
    YYSTYPE* getLVal();
    YYLTYPE* getLLoc();
};
#endif
