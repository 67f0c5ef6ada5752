// Item closure: the items of an LR(0) state from its kernel.  closure owns
// first_derives and the scratch sets itemset and ruleset, which lr0 reads
// right after each call; nothing else uses them.
#ifndef TARN_CLOSURE_H
#define TARN_CLOSURE_H

#include "common.h"

// The closure of the last call, item numbers in ascending order.
extern short *itemset;
extern short *itemsetend;
extern unsigned *ruleset;
// Row per nonterminal: the rules whose left side it derives leftmost.
extern unsigned *first_derives;

void set_first_derives();
void closure(short *nucleus, int n);
void finalize_closure();

#endif
