#include "common.h"
// stub
action **parser; short final_state; short *SRconflicts; short *RRconflicts; int SRtotal; int RRtotal;
short *rules_used; short nunused; short *defred;
void make_parser() {}
void free_parser() {}
