// The syntax tree of the example language: what ast.y builds and main.cpp
// runs.  Every node owns its children through std::unique_ptr, so a tree
// (or a part of one the parser throws away) frees itself.
#ifndef AST_H
#define AST_H

#include <memory>
#include <string>
#include <vector>

// Where a node starts in the script.
struct Place {
    int line = 0;
    int column = 0;
};

struct Expr {
    enum Kind { Number, Variable, Call, Negate, Binary } kind;
    Place at;
    double number = 0;                         // Number
    std::string name;                          // Variable, Call
    char op = 0;                               // Binary: + - * /
    std::unique_ptr<Expr> left, right;         // Binary (and Negate: left)
    std::vector<std::unique_ptr<Expr>> args;   // Call

    Expr(Kind k, Place p) : kind(k), at(p) {}
};

using ExprList = std::vector<std::unique_ptr<Expr>>;

struct Stmt {
    enum Kind { Let, Print } kind;
    Place at;
    std::string name;   // Let: the variable
    ExprList values;    // Let: one value; Print: the values to print

    Stmt(Kind k, Place p) : kind(k), at(p) {}
};

using Program = std::vector<std::unique_ptr<Stmt>>;

// Parses the script `text` (named `file` in messages) into `program`,
// reporting each syntax error on the standard error stream as
// file:line:column.  Returns the number of errors.
int parse(const char *file, const char *text, Program &program);

#endif
