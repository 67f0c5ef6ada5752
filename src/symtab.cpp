// The symbol table: every grammar symbol as a `bucket`, found by name through
// 1024 hash chains and kept in one list in order of creation, which is the
// order in which the packing numbers tokens and nonterminals.
#include <cstdlib>
#include <cstring>

#include "symtab.h"
#include "error.h"

bucket **symbol_table;
bucket *first_symbol;
bucket *last_symbol;

enum { TABLE_SIZE = 1024 };

// Symbol numbers are 16-bit: with "$end" and "$accept" added by the packing,
// at most 32765 records can be numbered.  Refusing more here also keeps the
// fixed-size chains short.
enum { MAXBUCKETS = 32767 - 2 };
static int nbuckets;

int hash(const char *name) {
    TARN_ASSERT(name != nullptr && *name != '\0');
    const unsigned char *s = reinterpret_cast<const unsigned char *>(name);
    int k = *s++;
    for (; *s; ++s) k = (31 * k + *s) & (TABLE_SIZE - 1);
    return k;
}

bucket *make_bucket(const char *name) {
    TARN_ASSERT(name != nullptr);
    if (++nbuckets > MAXBUCKETS) fatal("too many symbols");
    bucket *bp = static_cast<bucket *>(allocate(sizeof(bucket)));
    size_t len = strlen(name) + 1;
    bp->name = static_cast<char *>(allocate(len));
    memcpy(bp->name, name, len);
    bp->link = nullptr;
    bp->next = nullptr;
    bp->tag = nullptr;
    bp->value = -1;
    bp->index = 0;
    bp->prec = 0;
    bp->class_ = CLASS_UNKNOWN;
    bp->assoc = ASSOC_NONE;
    return bp;
}

bucket *lookup(const char *name) {
    bucket **link = &symbol_table[hash(name)];
    for (bucket *bp = *link; bp != nullptr; bp = *link) {
        if (strcmp(name, bp->name) == 0) return bp;
        link = &bp->link;
    }
    bucket *bp = make_bucket(name);
    *link = bp;
    last_symbol->next = bp;
    last_symbol = bp;
    return bp;
}

bucket *find_symbol(const char *name) {
    for (bucket *bp = symbol_table[hash(name)]; bp != nullptr; bp = bp->link)
        if (strcmp(name, bp->name) == 0) return bp;
    return nullptr;
}

void create_symbol_table() {
    nbuckets = 0;
    symbol_table = static_cast<bucket **>(allocate(TABLE_SIZE * sizeof(bucket *)));
    bucket *bp = make_bucket("error");
    bp->index = 1;
    bp->class_ = CLASS_TOKEN;
    symbol_table[hash(bp->name)] = bp;
    first_symbol = bp;
    last_symbol = bp;
}

void free_symbol_table() {
    free(symbol_table);
    symbol_table = nullptr;
}

// Names and tags are not released here: by now the names live in the name
// pool and the tags went with the tag table.
void free_symbols() {
    bucket *next;
    for (bucket *bp = first_symbol; bp != nullptr; bp = next) {
        next = bp->next;
        free(bp);
    }
}
