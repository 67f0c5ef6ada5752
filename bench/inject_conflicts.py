#!/usr/bin/env python3
"""Adds conflicts on purpose to a grammar written by gen_grammar.py.

usage: inject_conflicts.py [--else N] [--typelist N] [--use N] [--const N]
                           [--merge N] [--drop-prec OP]... INPUT OUTPUT

The kinds, as a grammar author makes them; each option but --drop-prec
names how many modules (the first N) get it:
- --else N: the dangling else of the first N modules (default all: the
  precedence that settles it is dropped): one ambiguous shift/reduce
  conflict per module;
- --drop-prec OP (may be repeated): the operator OP (as the grammar writes
  it, e.g. "'%'") left out of its precedence line: ambiguous shift/reduce
  conflicts in the expression states that all modules share, about two per
  binary operator.  This kind also fits the grammars of gen_sql.py;
- --typelist: a bare ID as a type list, which is also a type: two ambiguous
  reduce/reduce conflicts each (default 20 modules);
- --use: two USE forms that the second token after the first identifier
  tells from each other and from the identifier list: two reduce/reduce
  conflicts each that no ambiguity explains; the search ends quickly
  (default all modules);
- --const: a constant whose name is a nonterminal of its own and which the
  token after a whole expression tells from the plain constant: one
  shift/reduce conflict each that no ambiguity explains, on which the
  unifying search runs to its step bound (default none);
- --merge: two names of one token after two different keywords, each
  followed by the tokens the other takes after the other keyword: two
  reduce/reduce conflicts each that only merging states with equal cores
  makes (default none).
"""
import re
import sys


def inject(text, typelist_modules=20, use_modules=-1, const_modules=0, merge_modules=0,
           drop_prec=None, else_modules=-1):
    if else_modules < 0:
        text = text.replace("%nonassoc LOWER_THAN_ELSE\n%nonassoc ELSE\n", "%token LOWER_THAN_ELSE\n")
    else:
        # IF has no precedence: the rule that names it has none either.
        def dangling(m):
            return m.group(1) + ("IF" if int(m.group(2)) <= else_modules else "LOWER_THAN_ELSE")
        text = re.sub(r"(    \| IF '\(' expr '\)' stmt_(\d+) %prec )LOWER_THAN_ELSE", dangling, text)

    for op in drop_prec or []:
        def drop(m):
            ops = [o for o in m.group(2).split(" ") if o != op]
            if len(ops) == len(m.group(2).split(" ")):
                return m.group(0)
            line = m.group(1) + " ".join(ops) + "\n" if ops else ""
            return line + "%token " + op + "\n"
        text = re.sub(r"^(%(?:left|right|nonassoc) )([^\n]*)\n", drop, text, flags=re.M)

    def typelist(m):
        extra = "    | ID { $$ = 0; }\n" if int(m.group(2)) <= typelist_modules else ""
        return m.group(1) + extra
    text = re.sub(r"(typelist_(\d+)\n    : [^\n]*\n)", typelist, text)

    all_modules = [int(k) for k in re.findall(r"^decl_(\d+)\n", text, re.M)]
    use = [k for k in all_modules if use_modules < 0 or k <= use_modules]
    const = [k for k in all_modules if k <= const_modules]
    merge = [k for k in all_modules if k <= merge_modules]

    def keyword(name, k):
        # The --shared family has one keyword of each kind for all modules.
        return "%s_%d" % (name, k) if ("%s_%d " % (name, k)) in text else name

    def decl(m):
        k = int(m.group(2))
        out = m.group(1)
        if k in use:
            u = keyword("USE", k)
            out += ("    | %s xa_%d ',' ids_%d INT ';' { $$ = 0; }\n"
                    "    | %s xb_%d ',' ids_%d STRING ';' { $$ = 0; }\n" % (u, k, k, u, k, k))
        if k in const:
            out += ("    | %s cname_%d '=' expr ':' type_%d ';' { $$ = 0; }\n"
                    % (keyword("CONST", k), k, k))
        if k in merge:
            v = keyword("VAR", k)
            out += ("    | %s MERGE_A mx_%d INT ';' { $$ = 0; }\n"
                    "    | %s MERGE_A my_%d STRING ';' { $$ = 0; }\n"
                    "    | %s MERGE_B mx_%d STRING ';' { $$ = 0; }\n"
                    "    | %s MERGE_B my_%d INT ';' { $$ = 0; }\n" % (v, k, v, k, v, k, v, k))
        return out
    text = re.sub(r"(decl_(\d+)\n    : [^\n]*\n)", decl, text)

    rules = "".join("xa_%d : ID { $$ = 0; } ;\nxb_%d : ID { $$ = 0; } ;\n"
                    "ids_%d : { $$ = 0; } | ID ids_%d { $$ = $2; } ;\n" % ((k,) * 4) for k in use)
    rules += "".join("cname_%d : ID { $$ = 0; } ;\n" % k for k in const)
    rules += "".join("mx_%d : '#' { $$ = 0; } ;\nmy_%d : '#' { $$ = 0; } ;\n" % (k, k) for k in merge)
    text = text.replace("%%\n/* user code */", rules + "%%\n/* user code */")
    typed = ["xa_%d xb_%d ids_%d" % (k, k, k) for k in use] + ["cname_%d" % k for k in const]
    typed += ["mx_%d my_%d" % (k, k) for k in merge]
    decls = "%type <nval> " + " ".join(typed) + "\n" if typed else ""
    if merge:
        decls = "%token MERGE_A MERGE_B '#'\n" + decls
    return text.replace("%start program\n", decls + "%start program\n")


def main(argv):
    opts = {}
    names = {"--else": "else_modules", "--typelist": "typelist_modules", "--use": "use_modules", "--const": "const_modules",
             "--merge": "merge_modules", "--drop-prec": "drop_prec"}
    args = argv[1:]
    while len(args) >= 2 and args[0] in names:
        if args[0] == "--drop-prec":
            opts.setdefault("drop_prec", []).append(args[1])
        else:
            opts[names[args[0]]] = int(args[1])
        args = args[2:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 1
    with open(args[0]) as f:
        text = f.read()
    with open(args[1], "w") as f:
        f.write(inject(text, **opts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
