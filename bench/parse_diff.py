#!/usr/bin/env python3
"""Differential run of the parsers two builds of tarn generate.

usage: parse_diff.py OLD_TARN NEW_TARN [GRAMMARS [INPUTS]]

Both tarns generate a parser for each of GRAMMARS (default 120) random
grammars and for the rule sections of the grammars given in GRAMMAR_FILES
(whitespace-separated paths: their declarations of tokens and precedence are
kept, their code is replaced); each parser is compiled with tracing and run
on INPUTS (default 40) sentences derived from its grammar, most of them then
mutated (a token dropped, added or changed).  The random grammars have error
rules, precedence, and actions that end in YYERROR, YYABORT or YYACCEPT, or
use yyclearin and yyerrok, on chosen reductions; some have a destructor,
locations or a small stack.  Everything the runs print (the trace, every
action, destructor call and syntax error, the result of yyparse) must be the
same for both parsers; the first difference is shown and the status is 1.
Environment: CXX (default g++), SEED (default 1).
"""
import os
import random
import re
import subprocess
import sys
import tempfile

TOKENS = "abcde"

DRIVER = r'''
%%
static const char *input;
static const char *next_char;
static yyParser *parser;
int yylex() {
    while (*next_char == ' ') ++next_char;
    if (*next_char == '\0') return 0;
    int c = *next_char++;
    *parser->getLVal() = static_cast<int>(next_char - input);
LOCATION_LEX
    return c;
}
void yyerror(YYERROR_PARAMS const char *message) { printf("yyerror: %s\n", message); }
int main(int argc, char **argv) {
    setenv("YYDEBUG", "1", 1);
    for (int i = 1; i < argc; ++i) {
        input = next_char = argv[i];
        printf("input \"%s\"\n", argv[i]);
        parser = new yyParser;
        int r = parser->yyparse();
        printf("result %d\n", r);
        delete parser;
    }
    return 0;
}
'''


def random_grammar(rng):
    nonterminals = 2 + rng.randrange(4)
    rules = []
    for i in range(nonterminals):
        for a in range(1 + rng.randrange(3)):
            rhs = []
            for _ in range(rng.randrange(3 if a == 0 else 4)):
                if a == 0:
                    later = nonterminals - 1 - i
                    pick = rng.randrange(len(TOKENS) + later)
                    rhs.append("'%s'" % TOKENS[pick] if pick < len(TOKENS) else "n%d" % (i + 1 + pick - len(TOKENS)))
                elif rng.random() < 0.15:
                    rhs.append("error")
                else:
                    pick = rng.randrange(len(TOKENS) + nonterminals)
                    rhs.append("'%s'" % TOKENS[pick] if pick < len(TOKENS) else "n%d" % (pick - len(TOKENS)))
            rules.append(("n%d" % i, rhs))
    if not any("error" in r for _, r in rules):
        rules.append(("n%d" % rng.randrange(nonterminals), ["error", "'%s'" % rng.choice(TOKENS)]))
    return rules


def action(rng, number):
    code = 'printf("action %d: %%d\\n", nreduce); ++nreduce; $$ = %d;' % (number, number)
    r = rng.random()
    k = rng.randrange(2, 9)
    if r < 0.25:
        code += " if (nreduce %% %d == 0) YYERROR;" % k
    elif r < 0.32:
        code += " if (nreduce %% %d == 0) YYABORT;" % (k + 5)
    elif r < 0.38:
        code += " if (nreduce %% %d == 0) YYACCEPT;" % (k + 5)
    elif r < 0.48:
        code += " if (nreduce %% %d == 0) yyclearin;" % k
    elif r < 0.58:
        code += " yyerrok;"
    return "{ " + code + " }"


def grammar_text(rng, rules, decls, options):
    t = "%{\n#include <stdio.h>\n#include <stdlib.h>\n#define YYSTYPE int\nint yylex();\n"
    if options["locations"]:
        t += "struct YYLTYPE;\nvoid yyerror(const YYLTYPE &, const char *);\n"
    else:
        t += "void yyerror(const char *);\n"
    if options["stack"]:
        t += "#define YYSTACKSIZE %d\n" % options["stack"]
    t += "static int nreduce;\n%}\n" + decls
    if options["locations"]:
        t += "%locations\n"
    if options["destructor"]:
        t += '%destructor { printf("destroy %d\\n", $$); } ' + " ".join(sorted(options["symbols"])) + "\n"
    t += "%%\n"
    for number, (lhs, rhs) in enumerate(rules):
        t += "%s : %s %s ;\n" % (lhs, " ".join(rhs), action(rng, number) if options["actions"] else "")
    driver = DRIVER.replace("LOCATION_LEX", "    parser->getLLoc()->first_line = 1;" if options["locations"] else "")
    driver = driver.replace("YYERROR_PARAMS", "const YYLTYPE &," if options["locations"] else "")
    return t + driver


def heights(rules):
    """By nonterminal, the height of its shallowest derivation of a sentence."""
    h = {}
    changed = True
    while changed:
        changed = False
        for lhs, rhs in rules:
            if all(not s[0].isalpha() or s == "error" or s in h for s in rhs if s != "%prec"):
                v = 1 + max([h.get(s, 0) for s in rhs], default=0)
                if v < h.get(lhs, 1 << 30):
                    h[lhs] = v
                    changed = True
    return h


def derive(rules, rng, sym, depth, out, h):
    if sym == "error":
        out.extend(rng.choice(TOKENS) for _ in range(rng.randrange(3)))
        return
    if sym.startswith("'"):
        out.append(sym[1])
        return
    alternatives = [r for l, r in rules if l == sym]
    if not alternatives:
        return
    if depth < 6 and len(out) <= 24:
        rhs = rng.choice(alternatives)
    else:  # the way out: the alternative of the shallowest derivation
        rhs = min(alternatives, key=lambda r: max([h.get(s, 0) for s in r], default=0))
    for s in rhs:
        derive(rules, rng, s, depth + 1, out, h)


def inputs(rules, rng, start, alphabet, count):
    h = heights(rules)
    out = [""]
    for _ in range(count - 1):
        tokens = []
        derive(rules, rng, start, 0, tokens, h)
        for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
            at = rng.randrange(len(tokens) + 1)
            kind = rng.randrange(3)
            if kind == 0 and at < len(tokens):
                del tokens[at]
            elif kind == 1 and at < len(tokens):
                tokens[at] = rng.choice(alphabet)
            else:
                tokens.insert(at, rng.choice(alphabet))
        out.append(" ".join(tokens))
    return out


def from_file(path):
    """The rules of a grammar file with its tokens renamed to letters, and its
    token and precedence declarations."""
    text = open(path).read()
    parts = text.split("%%")
    decls, body = parts[0], parts[1]
    decls = re.sub(r"%\{.*?%\}", "", decls, flags=re.S)
    kept, names = [], []
    for line in decls.splitlines():
        m = re.match(r"\s*%(token|left|right|nonassoc)\b(.*)", line)
        if m:
            words = [w for w in re.sub(r"<[^>]*>", "", m.group(2)).split()]
            names += [w for w in words if not w.startswith("'")]
            kept.append((m.group(1), words))
    body = re.sub(r"\{[^{}]*(\{[^{}]*\}[^{}]*)*\}", " ", body)
    rules = []
    for stmt in body.split(";"):
        if ":" not in stmt:
            continue
        lhs, rest = stmt.split(":", 1)
        for alt in rest.split("|"):
            rhs = [w for w in alt.split() if not w.startswith("%prec") and w not in ("",)]
            prec = None
            words = alt.split()
            if "%prec" in words:
                prec = words[words.index("%prec") + 1]
                rhs = [w for w in words if w != "%prec" and w != prec]
            rules.append((lhs.strip(), rhs, prec))
    # Every token becomes a one-letter literal, so the driver's lexer fits.
    tokens = sorted({w for _, rhs, _ in rules for w in rhs if w.startswith("'")} |
                    {"'%s'" % n for n in names})
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    lit = {}
    for t in tokens:
        lit[t] = "'%s'" % letters[len(lit)]
    rename = lambda w: lit.get(w, lit.get("'%s'" % w, w))
    nonterminals = {l for l, _, _ in rules}
    decl_text = ""
    for kind, words in kept:
        words = [rename(w) for w in words if w not in nonterminals]
        if kind != "token" and words:
            decl_text += "%%%s %s\n" % (kind, " ".join(words))
    out_rules = []
    for lhs, rhs, prec in rules:
        rhs = [rename(w) for w in rhs]
        if prec:
            rhs += ["%prec", rename(prec)]
        out_rules.append((lhs, rhs))
    alphabet = [v[1] for v in lit.values()] or list(TOKENS)
    return out_rules, decl_text, alphabet


def build(tarn, directory, text):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "g.y"), "w") as f:
        f.write(text)
    r = subprocess.run([tarn, "g.y"], cwd=directory, capture_output=True, text=True)
    if r.returncode != 0:
        return r.stderr
    cxx = os.environ.get("CXX", "g++")
    r = subprocess.run([cxx, "-O1", "-DYYDEBUG=1", "-I.", "-o", "p", "-x", "c++", "y.tab.c"],
                       cwd=directory, capture_output=True, text=True)
    return None if r.returncode == 0 else r.stderr


# A run that goes on and on (a grammar whose actions keep an error alive)
# is cut after this many bytes of output, the same for both parsers.
OUTPUT_LIMIT = 4 << 20


def run(directory, sentences):
    p = subprocess.Popen(["./p"] + sentences, cwd=directory, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
    out = p.stdout.read(OUTPUT_LIMIT)
    cut = len(out) == OUTPUT_LIMIT
    if cut:
        p.kill()
    p.stdout.close()
    status = p.wait()
    text = out.decode("latin-1")
    return text + ("output cut\n" if cut else "status %d\n" % status)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    old, new = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    count = int(argv[3]) if len(argv) > 3 else 120
    ninputs = int(argv[4]) if len(argv) > 4 else 40
    rng = random.Random(int(os.environ.get("SEED", "1")))
    cases = []
    for path in os.environ.get("GRAMMAR_FILES", "").split():
        rules, decls, alphabet = from_file(path)
        cases.append((path, rules, decls, alphabet, {"locations": False, "destructor": False,
                                                     "stack": 0, "actions": False, "symbols": []}))
    for i in range(count):
        rules = random_grammar(rng)
        decls = ""
        if rng.random() < 0.3:
            decls = "%%left '%s' '%s'\n%%right '%s'\n" % tuple(rng.sample(TOKENS, 3))
        symbols = {l for l, _ in rules} | {w for _, r in rules for w in r if w.startswith("'")}
        options = {"locations": rng.random() < 0.25, "destructor": rng.random() < 0.5,
                   "stack": rng.choice([0, 0, 0, 6, 9]), "actions": rng.random() < 0.9,
                   "symbols": symbols}
        cases.append(("random %d" % i, rules, decls, list(TOKENS), options))
    compared = sentences_run = 0
    with tempfile.TemporaryDirectory() as work:
        for index, (name, rules, decls, alphabet, options) in enumerate(cases):
            text = grammar_text(rng, rules, decls, options)
            sentences = inputs(rules, rng, rules[0][0], alphabet, ninputs)
            outputs = []
            for which, tarn in (("old", old), ("new", new)):
                directory = os.path.join(work, "%d-%s" % (index, which))
                error = build(tarn, directory, text)
                if error is not None:
                    sys.stdout.write("%s: %s tarn's parser does not build\n%s\n%s" % (name, which, text, error))
                    return 1
                outputs.append(run(directory, sentences))
            if outputs[0] != outputs[1]:
                sys.stdout.write("%s: the parsers differ\n--- grammar\n%s\n" % (name, text))
                a, b = outputs[0].splitlines(), outputs[1].splitlines()
                for k in range(max(len(a), len(b))):
                    x = a[k] if k < len(a) else "<end>"
                    y = b[k] if k < len(b) else "<end>"
                    if x != y:
                        sys.stdout.write("line %d\n  old: %s\n  new: %s\n" % (k + 1, x, y))
                        break
                return 1
            compared += 1
            sentences_run += len(sentences)
    sys.stdout.write("%d grammars, %d sentences: the same output from both parsers "
                     "(traces, actions, destructor calls, errors, results)\n"
                     % (compared, sentences_run))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
