// The packing of a read grammar into the Grammar (grammar.h): the name pool,
// the check for undefined symbols, the numbering of symbols and their token
// codes, the rules as ritem/rlhs/rrhs with their precedences, and the rest of
// the line of the second "%%" that the code generator copies first.
#include <algorithm>
#include <cstring>

#include "reader_state.h"
#include "error.h"

void GrammarReader::keep_trailer() {
    if (line == nullptr) return;
    g.has_trailer = true;
    g.trailer_lineno = lineno;
    g.trailer_line = rest_of_line();
}

// "$accept" at 0 and "$end" at 8, then the names of the records in list
// order; each record's name then points at its copy in the pool.
void GrammarReader::pack_names() {
    size_t size = 13;
    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) size += strlen(bp->name) + 1;
    g.name_pool.assign(size, '\0');
    char *pool = g.name_pool.data();
    strcpy(pool, "$accept");
    strcpy(pool + 8, "$end");
    char *t = pool + 13;
    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) {
        size_t len = strlen(bp->name) + 1;
        memcpy(t, bp->name, len);
        bp->name = t;
        bp->own_name.reset();
        t += len;
    }
}

void GrammarReader::check_symbols() {
    if (goal->class_ == CLASS_UNKNOWN) undefined_goal(goal->name);
    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) {
        if (bp->class_ == CLASS_UNKNOWN) {
            undefined_symbol_warning(bp->name);
            bp->class_ = CLASS_TOKEN;
        }
    }
}

void GrammarReader::pack_symbols() {
    int nsyms = 2;
    int ntokens = 1;
    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) {
        ++nsyms;
        if (bp->class_ == CLASS_TOKEN) ++ntokens;
    }
    TARN_ASSERT(nsyms <= MAXSHORT);
    const int start_symbol = ntokens;
    g.nsyms = nsyms;
    g.ntokens = ntokens;
    g.start_symbol = start_symbol;
    g.nvars = nsyms - ntokens;

    g.symbol_name.assign(nsyms, nullptr);
    g.symbol_value.assign(nsyms, 0);
    g.symbol_prec.assign(nsyms, 0);
    g.symbol_assoc.assign(nsyms, 0);
    std::vector<bucket *> v(nsyms);

    int i = 1;
    int j = start_symbol + 1;
    for (bucket *bp = symtab.first_symbol; bp != nullptr; bp = bp->next) {
        if (bp->class_ == CLASS_TOKEN)
            v[i++] = bp;
        else
            v[j++] = bp;
    }
    TARN_ASSERT(i == ntokens && j == nsyms);

    for (i = 1; i < ntokens; ++i) v[i]->index = static_cast<short>(i);

    goal->index = static_cast<short>(start_symbol + 1);
    int k = start_symbol + 2;
    int value = 1;
    for (i = start_symbol + 1; i < nsyms; ++i) {
        if (v[i] == goal) continue;
        v[i]->index = static_cast<short>(k++);
        v[i]->value = static_cast<short>(value++);
    }
    goal->value = 0;

    // Automatic codes run from 257 and step over every explicit code above
    // 256; explicit codes of 256 or less are not avoided.
    std::vector<short> taken(ntokens);
    int ntaken = 0;
    for (i = 1; i < ntokens; ++i)
        if (v[i]->value > 256) taken[ntaken++] = v[i]->value;
    std::sort(taken.begin(), taken.begin() + ntaken);
    if (v[1]->value == -1) v[1]->value = 256;
    int n = 257;
    int t = 0;
    for (i = 2; i < ntokens; ++i) {
        if (v[i]->value != -1) continue;
        while (t < ntaken && taken[t] == n) {
            while (t < ntaken && taken[t] == n) ++t;
            ++n;
        }
        // Codes are 16-bit like every other token value.
        if (n > MAXSHORT) fatal("too many tokens");
        v[i]->value = static_cast<short>(n++);
    }

    g.symbol_name[0] = g.name_pool.data() + 8;
    g.symbol_value[0] = 0;
    g.symbol_prec[0] = 0;
    g.symbol_assoc[0] = ASSOC_NONE;
    g.token_alias.assign(ntokens, std::string());
    for (i = 1; i < ntokens; ++i) {
        if (v[i]->alias != nullptr) g.token_alias[i] = v[i]->alias;
        g.symbol_name[i] = v[i]->name;
        g.symbol_value[i] = v[i]->value;
        g.symbol_prec[i] = v[i]->prec;
        g.symbol_assoc[i] = v[i]->assoc;
    }
    g.symbol_name[start_symbol] = g.name_pool.data();
    g.symbol_value[start_symbol] = -1;
    g.symbol_prec[start_symbol] = 0;
    g.symbol_assoc[start_symbol] = ASSOC_NONE;
    for (i = start_symbol + 1; i < nsyms; ++i) {
        int s = v[i]->index;
        g.symbol_name[s] = v[i]->name;
        g.symbol_value[s] = v[i]->value;
        g.symbol_prec[s] = v[i]->prec;
        g.symbol_assoc[s] = v[i]->assoc;
    }
    if (g.variant) pack_value_types(v);
}

// The typed-value mode's types, in the order of the symbols that first name
// them, and the type of every token code.  A value's kind is one byte.
void GrammarReader::pack_value_types(const std::vector<bucket *> &v) {
    std::vector<std::string> &types = g.value_types;
    const auto type_of = [&types](const char *tag) {
        if (tag == nullptr) return 0;
        size_t k = 0;
        while (k < types.size() && types[k] != tag) ++k;
        if (k == types.size()) types.push_back(tag);
        return static_cast<int>(k) + 1;
    };
    const int ntokens = g.ntokens;
    int max = 0;
    for (int i = 1; i < ntokens; ++i) max = std::max(max, static_cast<int>(v[i]->value));
    g.token_types.assign(static_cast<size_t>(max) + 1, 0);
    for (int i = 1; i < ntokens; ++i) g.token_types[static_cast<size_t>(v[i]->value)] = type_of(v[i]->tag);
    for (int i = g.start_symbol + 1; i < g.nsyms; ++i) type_of(v[i]->tag);
    if (types.size() > 255) fatal("too many value types");
}

// Rules 0 and 1 are placeholders and rule 2 is "$accept : goal $end"; a
// rule without %prec takes the precedence of its last token.
void GrammarReader::pack_grammar() {
    g.nrules = nrules;
    g.nitems = nitems;
    g.ntags = ntags;
    std::vector<short> &ritem = g.ritem;
    std::vector<short> &rlhs = g.rlhs;
    std::vector<short> &rrhs = g.rrhs;
    ritem.assign(nitems, 0);
    rlhs.assign(nrules, 0);
    rrhs.assign(nrules + 1, 0);
    rprec.resize(nrules);
    rassoc.resize(nrules);
    rule_line.resize(nrules);

    ritem[0] = -1;
    ritem[1] = goal->index;
    ritem[2] = 0;
    ritem[3] = -2;
    rlhs[0] = 0;
    rlhs[1] = 0;
    rlhs[2] = static_cast<short>(g.start_symbol);
    rrhs[0] = 0;
    rrhs[1] = 0;
    rrhs[2] = 1;
    rprec[0] = rprec[1] = rprec[2] = 0;
    rule_line[0] = rule_line[1] = rule_line[2] = 0;
    rassoc[0] = rassoc[1] = rassoc[2] = ASSOC_NONE;

    int j = 4;
    for (int i = 3; i < nrules; ++i) {
        rlhs[i] = plhs[i]->index;
        rrhs[i] = static_cast<short>(j);
        short level = 0;
        char assoc = ASSOC_NONE;
        for (; pitem[j] != nullptr; ++j) {
            bucket *bp = pitem[j];
            ritem[j] = bp->index;
            if (bp->class_ == CLASS_TOKEN) {
                level = bp->prec;
                assoc = bp->assoc;
            }
        }
        ritem[j++] = static_cast<short>(-i);
        if (rprec[i] == -1) {
            rprec[i] = level;
            rassoc[i] = assoc;
        }
    }
    TARN_ASSERT(j == nitems);
    rrhs[nrules] = static_cast<short>(j);

    g.rprec = std::move(rprec);
    g.rassoc = std::move(rassoc);
    g.rule_line = std::move(rule_line);
}
