// The verbose report: with -v, the states, their items and actions and the
// conflicts, after the rule listing the reader writes.  It only reads the
// tables of lr0, lalr and mkpar.
#ifndef TARN_VERBOSE_H
#define TARN_VERBOSE_H

void verbose();

#endif
