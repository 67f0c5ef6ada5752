#include "common.h"
// stub: replaced by the grammar reader
char *line; char *cptr; int lineno; char *cache; int cinc, cache_size; int ntags; char unionized;
int nsyms, ntokens, nvars, start_symbol, nrules, nitems;
char **symbol_name; short *symbol_value; short *symbol_prec; char *symbol_assoc;
short *ritem; short *rlhs; short *rrhs; short *rprec; char *rassoc; char *name_pool; int name_pool_size;
void reader() {}
void print_grammar() {}
