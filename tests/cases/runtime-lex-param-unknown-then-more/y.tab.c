/*
 * Defines version macros and shorthands that reset or test yychar and yyerrflag.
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
