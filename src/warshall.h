// Warshall's algorithm over a bit matrix of n rows, in place; used by closure
// and lalr on matrices they own.
#ifndef TARN_WARSHALL_H
#define TARN_WARSHALL_H

void transitive_closure(unsigned *R, int n);
void reflexive_transitive_closure(unsigned *R, int n);

#endif
