#include "common.h"
// stub
int outline; const char line_format[] = "#line %d \"%s\"\n";
void output() {}
