#include "common.h"
// stub
void transitive_closure(unsigned *, int) {}
void reflexive_transitive_closure(unsigned *, int) {}
