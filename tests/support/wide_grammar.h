// A conflict-free grammar whose packed table is as large as wanted, built
// the way keyword-heavy grammars grow: `name` is an identifier or any of
// `keywords` keywords with adjacent token values, and each of `contexts`
// statement kinds expects a name or a token of its own.  The state after
// each statement's keyword shifts on the whole keyword run plus its own
// token, so every such row needs slots of its own: the table holds at least
// contexts * keywords slots.  Also builds random sentences with the rules
// of their derivation.
#ifndef TARN_WIDE_GRAMMAR_H
#define TARN_WIDE_GRAMMAR_H

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace wide_grammar {

struct Rule {
    std::string lhs;
    std::vector<std::string> rhs;
};

struct Grammar {
    std::vector<std::string> tokens;  // named tokens in declaration order
    std::vector<int> values;          // their explicit values
    std::vector<Rule> rules;          // user rules; rule i + 1 in the tables

    int value(const std::string &token) const {
        if (token.size() == 3 && token[0] == '\'') return static_cast<unsigned char>(token[1]);
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i] == token) return values[i];
        return -1;
    }
    bool is_token(const std::string &s) const { return value(s) >= 0; }
    std::vector<int> alternatives(const std::string &lhs) const {
        std::vector<int> alts;
        for (size_t i = 0; i < rules.size(); ++i)
            if (rules[i].lhs == lhs) alts.push_back(static_cast<int>(i));
        return alts;
    }
};

inline Grammar make(int keywords, int contexts) {
    Grammar g;
    int v = 257;
    auto token = [&](const std::string &name) {
        g.tokens.push_back(name);
        g.values.push_back(v++);
    };
    token("ID");
    token("NUM");
    for (int k = 0; k < keywords; ++k) token("KW" + std::to_string(k));
    for (int c = 0; c < contexts; ++c) token("C" + std::to_string(c));
    for (int c = 0; c < contexts; ++c) token("X" + std::to_string(c));
    auto rule = [&](const std::string &lhs, std::vector<std::string> rhs) {
        g.rules.push_back({lhs, std::move(rhs)});
    };
    rule("program", {"stmts"});
    rule("stmts", {"stmt"});
    rule("stmts", {"stmts", "';'", "stmt"});
    for (int c = 0; c < contexts; ++c) {
        std::string n = std::to_string(c);
        rule("stmt", {"C" + n, "target" + n, "'='", "expr"});
        rule("target" + n, {"name"});
        rule("target" + n, {"name", "'.'", "name"});
        rule("target" + n, {"X" + n, "'('", "args", "')'"});
    }
    rule("args", {});
    rule("args", {"arglist"});
    rule("arglist", {"expr"});
    rule("arglist", {"arglist", "','", "expr"});
    rule("expr", {"expr", "'+'", "term"});
    rule("expr", {"expr", "'-'", "term"});
    rule("expr", {"term"});
    rule("term", {"term", "'*'", "factor"});
    rule("term", {"factor"});
    rule("factor", {"NUM"});
    rule("factor", {"name"});
    rule("factor", {"'('", "expr", "')'"});
    rule("factor", {"'-'", "factor"});
    rule("name", {"ID"});
    for (int k = 0; k < keywords; ++k) rule("name", {"KW" + std::to_string(k)});
    return g;
}

// The grammar file: every rule reports its number, R(n), in its action.
// `declarations` go after the prologue.
inline std::string text(const Grammar &g, const std::string &prologue,
                        const std::string &epilogue, const std::string &declarations = "") {
    std::ostringstream o;
    o << "%{\n" << prologue << "%}\n" << declarations;
    for (size_t i = 0; i < g.tokens.size(); ++i)
        o << "%token " << g.tokens[i] << ' ' << g.values[i] << '\n';
    o << "%%\n";
    for (size_t i = 0; i < g.rules.size(); ++i) {
        o << g.rules[i].lhs << " :";
        for (const std::string &s : g.rules[i].rhs) o << ' ' << s;
        o << " { R(" << i + 1 << "); } ;\n";
    }
    o << "%%\n" << epilogue;
    return o.str();
}

struct Sentence {
    std::vector<int> tokens;  // token values, without the end marker
    std::vector<int> rules;   // the rules in the order an LR parser reduces them
};

// A random derivation from `program`: the rules come out in post-order, the
// order of a bottom-up parse.  Deep in the tree only the way out of the
// expression rules is taken, so every sentence is finite.
class Deriver {
public:
    Deriver(const Grammar &g, unsigned seed) : g_(g), rng_(seed) {}

    Sentence sentence(int statements) {
        Sentence s;
        // program : stmts ; stmts : stmt | stmts ';' stmt
        for (int i = 0; i < statements; ++i) {
            if (i > 0) s.tokens.push_back(';');
            derive("stmt", 0, s);
            s.rules.push_back(i == 0 ? 2 : 3);
        }
        s.rules.push_back(1);
        return s;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // The way out of the expression rules: expr to term to factor to NUM.
    static bool exit_rule(const Rule &r) {
        static const char *const exits[][2] = {
            {"expr", "term"}, {"term", "factor"}, {"factor", "NUM"}, {"arglist", "expr"}};
        if (r.lhs == "args") return r.rhs.empty();
        for (const auto &e : exits)
            if (r.lhs == e[0]) return r.rhs.size() == 1 && r.rhs[0] == e[1];
        return true;
    }

    void derive(const std::string &symbol, int depth, Sentence &s) {
        if (g_.is_token(symbol)) {
            s.tokens.push_back(g_.value(symbol));
            return;
        }
        std::vector<int> alts = g_.alternatives(symbol);
        std::vector<int> ways;
        if (depth > 6)
            for (int a : alts)
                if (exit_rule(g_.rules[a])) ways.push_back(a);
        if (ways.empty()) ways = alts;
        int a = ways[pick(0, static_cast<int>(ways.size()) - 1)];
        for (const std::string &x : g_.rules[a].rhs) derive(x, depth + 1, s);
        s.rules.push_back(a + 1);
    }

    const Grammar &g_;
    std::mt19937 rng_;
};

}  // namespace wide_grammar

#endif
