#!/usr/bin/env python3
"""Writes a synthetic grammar of about N rules for the benchmark.

The grammar is shaped like the grammar of a real programming language: one
expression sub-grammar with a precedence ladder of binary operators, and a
number of "modules", each a small block-structured language of its own with
declaration and statement lists, optional (empty-deriving) clauses, nonterminals
with many alternatives, embedded actions that use $n and $<tag>n, literal
tokens and a %union whose tags type every value reference.  Every module has
its own keywords and nonterminals, so the automaton grows with the number of
modules while the expression states are shared, as in a real grammar.

usage: gen_grammar.py [--shared] RULES [OUTPUT]
       gen_grammar.py [--shared] --modules M [OUTPUT]
Writes to standard output without OUTPUT.  With --shared the modules share
their keywords (all but the one that starts a module), so the number of
tokens stays small and the packed table dense: that family reaches larger
automata before the table limit.
"""
import re
import sys

# Binary operators from the loosest to the tightest level, as
# (associativity, [operators]); a quoted name is a literal token.
LADDER = [
    ("%left", ["OROR"]),
    ("%left", ["ANDAND"]),
    ("%left", ["'|'"]),
    ("%left", ["'^'"]),
    ("%left", ["'&'"]),
    ("%nonassoc", ["EQ", "NE"]),
    ("%nonassoc", ["'<'", "'>'", '"<="', '">="']),
    ("%left", ["SHL", "SHR"]),
    ("%left", ["'+'", "'-'"]),
    ("%left", ["'*'", "'/'", "'%'"]),
    ("%right", ["POW"]),
]
UNARY = ["'-'", "'!'", "'~'"]
OPCODE = {'"<="': "1001", '">="': "1002"}
HELPER = re.compile(r"(?<![\w$])([a-z][a-z0-9]*)\(")


class Grammar:
    def __init__(self):
        self.rules = []          # (lhs, [alternatives as text])
        self.nrules = 0
        self.nonterminals = []
        self.embedded = 0
        self.helpers = []

    # Every helper called by an action is declared by the prologue, so that
    # the generated parser compiles.
    def helper(self, m):
        if m.group(1) not in self.helpers:
            self.helpers.append(m.group(1))
        return "n_%s(" % m.group(1)

    def add(self, lhs, *alts):
        if lhs not in self.nonterminals:
            self.nonterminals.append(lhs)
        alts = [HELPER.sub(self.helper, a) for a in alts]
        self.rules.append((lhs, alts))
        embedded = sum(a.count("$<nval>$") for a in alts)
        self.nrules += len(alts) + embedded  # each embedded action adds a rule
        self.embedded += embedded


def core(g):
    g.add("program",
          "/* empty */ { $$ = 0; }",
          "program unit { $$ = cons($1, $2); }")
    binary = []
    for _, ops in LADDER:
        for op in ops:
            binary.append("expr %s expr { $$ = bin(%s, $1, $3); }"
                          % (op, OPCODE.get(op, op)))
    unary = ["%s expr %%prec UMINUS { $$ = un(%d, $2); }" % (op, i)
             for i, op in enumerate(UNARY)]
    g.add("expr", *(binary + unary + [
        "'(' expr ')' { $$ = $2; }",
        "expr '?' expr ':' expr { $$ = cond($1, $3, $5); }",
        "ID { $$ = name($1); }",
        "INT { $$ = num($1); }",
        "STRING { $$ = str($1); }",
        "ID '(' args ')' { $$ = call($1, $3); }",
        "expr '[' expr ']' { $$ = bin('[', $1, $3); }",
        "expr '.' ID { $$ = field($1, $3); }",
    ]))
    g.add("args", "/* empty */ { $$ = 0; }", "argseq { $$ = $1; }")
    g.add("argseq", "expr { $$ = cons(0, $1); }",
          "argseq ',' expr { $$ = cons($1, $3); }")


def module(g, k, shared):
    m = "_%d" % k
    kw = lambda w: w if shared and w != "MODULE" else "%s%s" % (w, m)
    nt = lambda w: "%s%s" % (w, m)
    g.add(nt("unit"),
          "%s ID '{' %s %s '}' { $$ = unit($2, $4, $5); }"
          % (kw("MODULE"), nt("decls"), nt("stmts")))
    g.add(nt("decls"), "/* empty */ { $$ = 0; }",
          "%s %s { $$ = cons($1, $2); }" % (nt("decls"), nt("decl")))
    g.add(nt("decl"),
          "%s %s %s ';' { $$ = var($2, $3); }" % (kw("VAR"), nt("idlist"), nt("opttype")),
          "%s ID '=' expr ';' { $$ = konst($2, $4); }" % kw("CONST"),
          "%s ID '(' %s ')' %s %s { $$ = func($2, $4, $6, $7); }"
          % (kw("FUNC"), nt("params"), nt("opttype"), nt("block")),
          "%s ID '=' %s ';' { $$ = type($2, $4); }" % (kw("TYPE"), nt("type")),
          "%s ID { $<nval>$ = enter($2); } '(' %s ')' %s { $$ = leave($<nval>3, $5, $7); }"
          % (kw("PROC"), nt("params"), nt("block")),
          "%s %s ';' { $$ = $2; }" % (kw("USE"), nt("idlist")))
    g.add(nt("idlist"), "ID { $$ = name($1); }",
          "%s ',' ID { $$ = cons($1, name($3)); }" % nt("idlist"))
    g.add(nt("opttype"), "/* empty */ { $$ = 0; }", "':' %s { $$ = $2; }" % nt("type"))
    g.add(nt("type"),
          "ID { $$ = tname($1); }",
          "%s { $$ = tname(0); }" % kw("INTTYPE"),
          "%s '[' INT ']' { $$ = arr($1, $3); }" % nt("type"),
          "%s %s %%prec UMINUS { $$ = ref($2); }" % (kw("REF"), nt("type")),
          "'(' %s ')' { $$ = $2; }" % nt("typelist"))
    g.add(nt("typelist"), "%s { $$ = cons(0, $1); }" % nt("type"),
          "%s ',' %s { $$ = cons($1, $3); }" % (nt("typelist"), nt("type")))
    g.add(nt("params"), "/* empty */ { $$ = 0; }", "%s { $$ = $1; }" % nt("paramseq"))
    g.add(nt("paramseq"), "%s { $$ = cons(0, $1); }" % nt("param"),
          "%s ',' %s { $$ = cons($1, $3); }" % (nt("paramseq"), nt("param")))
    g.add(nt("param"), "ID ':' %s { $$ = param($1, $3); }" % nt("type"),
          "%s ID ':' %s { $$ = param($2, $4); }" % (kw("VAR"), nt("type")))
    g.add(nt("block"),
          "'{' { $<nval>$ = scope(); } %s %s '}' { $$ = close($<nval>2, $3, $4); }"
          % (nt("decls"), nt("stmts")))
    g.add(nt("stmts"), "/* empty */ { $$ = 0; }",
          "%s %s { $$ = cons($1, $2); }" % (nt("stmts"), nt("stmt")))
    s = nt("stmt")
    g.add(s,
          "expr ';' { $$ = $1; }",
          "ID \":=\" expr ';' { $$ = assign($1, $3); }",
          "IF '(' expr ')' %s %%prec LOWER_THAN_ELSE { $$ = ifs($3, $5, 0); }" % s,
          "IF '(' expr ')' %s ELSE %s { $$ = ifs($3, $5, $7); }" % (s, s),
          "WHILE '(' expr ')' %s { $$ = loop($3, $5); }" % s,
          "%s '(' %s ';' %s ';' %s ')' %s { $$ = loop4($3, $5, $7, $9); }"
          % (kw("FOR"), nt("optexpr"), nt("optexpr"), nt("optexpr"), s),
          "RETURN %s ';' { $$ = ret($2); }" % nt("optexpr"),
          "%s { $$ = $1; }" % nt("block"),
          "%s '(' expr ')' '{' %s '}' { $$ = sw($3, $6); }" % (kw("SWITCH"), nt("cases")),
          "%s ID '(' args ')' ';' { $$ = call($2, $4); }" % kw("CALL"),
          "error ';' { yyerrok; $$ = 0; }")
    g.add(nt("optexpr"), "/* empty */ { $$ = 0; }", "expr { $$ = $1; }")
    g.add(nt("cases"), "%s { $$ = cons(0, $1); }" % nt("case"),
          "%s %s { $$ = cons($1, $2); }" % (nt("cases"), nt("case")))
    g.add(nt("case"), "CASE expr ':' %s { $$ = kase($2, $4); }" % nt("stmts"),
          "DEFAULT ':' %s { $$ = kase(0, $3); }" % nt("stmts"))
    return [kw(w) for w in ("MODULE", "VAR", "CONST", "FUNC", "TYPE", "PROC", "USE",
                            "INTTYPE", "REF", "FOR", "SWITCH", "CALL")]


def build(modules, shared=False):
    g = Grammar()
    core(g)
    units = []
    keywords = []
    for k in range(1, modules + 1):
        keywords += [w for w in module(g, k, shared) if w not in keywords]
        units.append("unit_%d { $$ = $1; }" % k)
    g.add("unit", *units)
    return g, keywords


def rules_of_modules(modules):
    return build(modules)[0].nrules


def modules_for(rules):
    m = 1
    while abs(rules_of_modules(m + 1) - rules) < abs(rules_of_modules(m) - rules):
        m += 1
    return m


def wrap(words, lead, width=76):
    lines, cur = [], lead
    for w in words:
        if len(cur) + 1 + len(w) > width and cur != lead:
            lines.append(cur)
            cur = lead
        cur += " " + w
    lines.append(cur)
    return "\n".join(lines) + "\n"


def text(modules, shared):
    g, keywords = build(modules, shared)
    out = []
    out.append("/* synthetic grammar: %d modules, %d rules, %d embedded actions */\n"
               % (modules, g.nrules, g.embedded))
    out.append("%%{\n#include <cstdio>\nstruct node;\n"
               "%s"
               "int yylex();\nvoid yyerror(const char *);\n%%}\n"
               % "".join("node *n_%s(...);\n" % h for h in g.helpers))
    out.append("%union {\n    int ival;\n    char *sval;\n    node *nval;\n}\n")
    out.append("%token <ival> INT\n%token <sval> ID STRING\n")
    out.append("%token IF ELSE WHILE RETURN CASE DEFAULT\n")
    out.append(wrap(keywords, "%token"))
    out.append("%nonassoc LOWER_THAN_ELSE\n%nonassoc ELSE\n")
    out.append("%right '?' ':'\n")
    for assoc, ops in LADDER:
        out.append("%s %s\n" % (assoc, " ".join(ops)))
    out.append("%right UMINUS\n%left '[' '.'\n")
    out.append(wrap(g.nonterminals, "%type <nval>"))
    out.append("%start program\n%%\n")
    for lhs, alts in g.rules:
        out.append("%s\n    : %s\n" % (lhs, alts[0]))
        for a in alts[1:]:
            out.append("    | %s\n" % a)
        out.append("    ;\n")
    out.append("%%\n/* user code */\nint yylex() { return 0; }\n"
               "void yyerror(const char *s) { std::fprintf(stderr, \"%s\\n\", s); }\n")
    return "".join(out)


def main(argv):
    shared = len(argv) >= 2 and argv[1] == "--shared"
    if shared:
        argv = argv[:1] + argv[2:]
    if len(argv) >= 2 and argv[1] == "--modules":
        modules = int(argv[2])
        rest = argv[3:]
    elif len(argv) >= 2:
        modules = modules_for(int(argv[1]))
        rest = argv[2:]
    else:
        sys.stderr.write(__doc__)
        return 1
    data = text(modules, shared)
    if rest:
        with open(rest[0], "w") as f:
            f.write(data)
    else:
        sys.stdout.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
