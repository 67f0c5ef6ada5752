#include "common.h"
// stub
int tokensetsize; core **state_table; short *accessing_symbol; shifts **shift_table; reductions **reduction_table;
short *lookaheads; short *LAruleno; unsigned *LA; short *goto_map; short *from_state; short *to_state;
void lalr() {}
