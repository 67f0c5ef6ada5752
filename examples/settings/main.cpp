// settings: reads layered configuration files and prints the merged result
// as JSON.  Files ending in ".json" are JSON; any other file is in the
// settings format.  Each file is laid over the ones before it: objects merge
// member by member, other values replace.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats.h"

static bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " file...\n";
        return 2;
    }
    Document doc;
    Value *merged = doc.make(Value::Kind::Object);
    std::vector<std::string> errors;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            errors.push_back(name + ": cannot open");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        Value *value = nullptr;
        const bool ok = ends_with(name, ".json") ? read_json(name, text.str(), doc, value, errors)
                                                 : read_settings(name, text.str(), doc, value, errors);
        if (ok) merge(merged, value);
    }
    for (const auto &e : errors) std::cerr << e << "\n";
    if (!errors.empty()) return 1;
    std::cout << to_json(*merged) << "\n";
    return 0;
}
