/* Defines the parse tables for a grammar of NUM tokens joined by PLUS, with external linkage so
   that parser code elsewhere can use them. The explicit extern matters, since a const array in C++
   is otherwise local to its source file. */
extern const short yylhs[] = {                                        -1,
    0,    0,
};
extern const short yylen[] = {                                         2,
    3,    1,
};
extern const short yydefred[] = {                                      0,
    2,    0,    0,    1,
};
extern const short yyrsingle[] = {                                     0,
    0,    0,    0,    0,
};
extern const short yydgoto[] = {                                       2,
};
/* Base for shifts by state: add the token and check the slot in yycheck. State 3 with NUM gives 0,
   hence state 1. */
extern const short yysindex[] = {                                   -257,
    0, -256, -257,    0,
};
extern const short yyrindex[] = {                                      0,
    0,    0,    0,    0,
};
extern const short yygindex[] = {                                     -2,
};
extern const short yytable[] = {                                       1,
    4,    3,
};
extern const short yycheck[] = {                                     257,
    3,  258,
};
#ifndef YYDEBUG
#define YYDEBUG 0
#endif
#if YYDEBUG
/* Needs no extern, as the pointers themselves are not const. */
const char *yyname[] = {
"end-of-file",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"NUM","PLUS",
};
const char *yyrule[] = {
"$accept : expr",
"expr : expr PLUS expr",
"expr : NUM",
};
#endif
