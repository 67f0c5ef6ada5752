// Runs the script named on the command line: parses it into a tree
// (ast.y), then runs the statements that parsed, in order.  A statement
// whose run fails (an undefined variable, a division by zero, an unknown
// function) is reported at the place of the fault and skipped.  Exits with
// 1 when the script had an error of either kind.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>

#include "ast.h"

namespace {

struct RunError {
    Place at;
    std::string message;
};

using Variables = std::map<std::string, double>;

double eval(const Expr &e, const Variables &vars) {
    switch (e.kind) {
    case Expr::Number:
        return e.number;
    case Expr::Variable: {
        auto found = vars.find(e.name);
        if (found == vars.end()) throw RunError{e.at, "undefined variable " + e.name};
        return found->second;
    }
    case Expr::Call: {
        if (e.name != "max" && e.name != "min") throw RunError{e.at, "unknown function " + e.name};
        double result = eval(*e.args[0], vars);
        for (size_t i = 1; i < e.args.size(); ++i) {
            double v = eval(*e.args[i], vars);
            result = e.name == "max" ? std::max(result, v) : std::min(result, v);
        }
        return result;
    }
    case Expr::Negate:
        return -eval(*e.left, vars);
    case Expr::Binary:
        break;
    }
    double a = eval(*e.left, vars), b = eval(*e.right, vars);
    switch (e.op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    }
    if (b == 0) throw RunError{e.at, "division by zero"};
    return a / b;
}

void run(const Stmt &s, Variables &vars) {
    if (s.kind == Stmt::Let) {
        vars[s.name] = eval(*s.values[0], vars);
        return;
    }
    std::string line;
    for (const auto &value : s.values) {
        char number[32];
        snprintf(number, sizeof number, "%g", eval(*value, vars));
        line += (line.empty() ? "" : " ") + std::string(number);
    }
    printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s script\n", argv[0]);
        return 2;
    }
    FILE *f = fopen(argv[1], "r");
    if (f == nullptr) {
        perror(argv[1]);
        return 2;
    }
    std::string text;
    for (int c; (c = getc(f)) != EOF;) text += static_cast<char>(c);
    fclose(f);

    Program program;
    int errors = parse(argv[1], text.c_str(), program);
    Variables vars;
    for (const auto &statement : program) {
        try {
            run(*statement, vars);
        } catch (const RunError &e) {
            fprintf(stderr, "%s:%d:%d: %s\n", argv[1], e.at.line, e.at.column, e.message.c_str());
            ++errors;
        }
    }
    return errors != 0;
}
