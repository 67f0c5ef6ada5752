#include "common.h"
// stub
const char *const banner[] = {nullptr}; const char *const tables[] = {nullptr};
const char *const header[] = {nullptr}; const char *const body[] = {nullptr}; const char *const trailer[] = {nullptr};
void write_section(const char *const *) {}
