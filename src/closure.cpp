#include "common.h"
// stub: replaced by the closure module
short *itemset; short *itemsetend; unsigned *ruleset; unsigned *first_derives;
void set_first_derives() {}
void closure(short *, int) {}
void finalize_closure() {}
