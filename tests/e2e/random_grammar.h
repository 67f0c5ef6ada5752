// What the tests on random grammars share: a small deterministic random
// number generator, the rule of a random grammar, and the #undef lines that
// let the generated files of many grammars follow one another in one
// translation unit (each grammar in a namespace of its own).
#ifndef TARN_RANDOM_GRAMMAR_H
#define TARN_RANDOM_GRAMMAR_H

#include <stdint.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarn_test {

struct Rng {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

// A symbol is a token 0 .. (number of tokens)-1, a nonterminal above them,
// or a negative number for `error`.
struct Rule {
    int lhs;
    std::vector<int> rhs;
};

// The macros a generated file defines, to be undefined before the next.
inline std::string undefines(const std::string &text) {
    static const std::regex define("^[ \\t]*#[ \\t]*define[ \\t]+([A-Za-z_][A-Za-z0-9_]*)");
    std::string out;
    std::istringstream lines(text);
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, m, define)) out += "#undef " + m[1].str() + "\n";
    return out;
}

}  // namespace tarn_test

#endif
