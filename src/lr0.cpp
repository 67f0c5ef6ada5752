#include "common.h"
// stub
short **derives; char *nullable; int nstates; core *first_state; shifts *first_shift; reductions *first_reduction;
void set_derives() {}
void set_nullable() {}
void free_derives() {}
void free_nullable() {}
void lr0() {}
