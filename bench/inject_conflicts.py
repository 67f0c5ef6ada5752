#!/usr/bin/env python3
"""Adds conflicts on purpose to a grammar written by gen_grammar.py.

usage: inject_conflicts.py INPUT OUTPUT [TYPELIST_MODULES [USE_MODULES]]

Three kinds, as a grammar author makes them:
- the dangling else of every module (the precedence that settles it is
  dropped): one ambiguous shift/reduce conflict per module;
- in the first TYPELIST_MODULES modules (default 20) a bare ID as a type
  list, which is also a type: two ambiguous reduce/reduce conflicts each;
- in the first USE_MODULES modules (default all) two USE forms that only
  the token after a right-recursive list of identifiers tells from each
  other and from the identifier list: two reduce/reduce conflicts each that
  no ambiguity explains, on which the unifying search runs to its bound.
"""
import re
import sys


def inject(text, typelist_modules, use_modules):
    text = text.replace("%nonassoc LOWER_THAN_ELSE\n%nonassoc ELSE\n", "%token LOWER_THAN_ELSE\n")

    def typelist(m):
        extra = "    | ID { $$ = 0; }\n" if int(m.group(2)) <= typelist_modules else ""
        return m.group(1) + extra
    text = re.sub(r"(typelist_(\d+)\n    : [^\n]*\n)", typelist, text)

    modules = [int(k) for k in re.findall(r"^decl_(\d+)\n", text, re.M)]

    modules = [k for k in modules if use_modules < 0 or k <= use_modules]

    def decl(m):
        k = int(m.group(2))
        if k not in modules:
            return m.group(1)
        # The --shared family has one USE keyword for all modules.
        use = "USE_%d" % k if ("USE_%d " % k) in text else "USE"
        return (m.group(1) + "    | %s xa_%d ',' ids_%d INT ';' { $$ = 0; }\n"
                "    | %s xb_%d ',' ids_%d STRING ';' { $$ = 0; }\n" % (use, k, k, use, k, k))
    text = re.sub(r"(decl_(\d+)\n    : [^\n]*\n)", decl, text)
    rules = "".join("xa_%d : ID { $$ = 0; } ;\nxb_%d : ID { $$ = 0; } ;\n"
                    "ids_%d : { $$ = 0; } | ID ids_%d { $$ = $2; } ;\n" % ((k,) * 4) for k in modules)
    text = text.replace("%%\n/* user code */", rules + "%%\n/* user code */")
    types = "%type <nval> " + " ".join("xa_%d xb_%d ids_%d" % (k, k, k) for k in modules) + "\n"
    return text.replace("%start program\n", types + "%start program\n")


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 1
    with open(argv[1]) as f:
        text = f.read()
    with open(argv[2], "w") as f:
        f.write(inject(text, int(argv[3]) if len(argv) > 3 else 20,
                       int(argv[4]) if len(argv) > 4 else -1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
