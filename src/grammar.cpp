// The packed grammar's one routine: laying out the name pool.
#include "grammar.h"

#include <cstring>

void Grammar::set_symbol_names(const std::vector<std::string> &names) {
    size_t size = 0;
    for (const std::string &n : names) size += n.size() + 1;
    name_pool.assign(size, '\0');
    symbol_name.assign(names.size(), nullptr);
    char *t = name_pool.data();
    for (size_t i = 0; i < names.size(); i++) {
        memcpy(t, names[i].c_str(), names[i].size() + 1);
        symbol_name[i] = t;
        t += names[i].size() + 1;
    }
}
