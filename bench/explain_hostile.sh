#!/usr/bin/env bash
# tarn-explain on grammars built to make the search for an ambiguous example
# explode (the same shapes as the hostile-input tests): many nullable
# nonterminals in a row, a deep nullable binary tree, two competing rows of
# nullables, a ladder of operators without precedence and one with
# precedence levels over juxtaposition.  For each grammar and each set of
# bounds it prints the conflicts, the wall time and the peak resident memory
# of the whole process.
#
# usage: bench/explain_hostile.sh [build-dir]   (default: build-bench next to bench/)
# Environment: BOUNDS to replace the sets of bounds tried, one set per line.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_BENCH=ON \
      -DTARN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 6 --target tarn-explain >/dev/null
explain="$build/tarn-explain"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarn-hostile.XXXXXX")"
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]

def nullable_row(n):
    g = "%token T\n%%\ns :" + "".join(f" e{i}" for i in range(n)) + " ;\n"
    return g + "".join(f"e{i} : | T | e{i} T ;\n" for i in range(n))

def nullable_tree(depth):
    g = "%token X\n%%\n"
    g += "".join(f"a{i} : a{i+1} a{i+1} | X | ;\n" for i in range(depth))
    return g + f"a{depth} : X | ;\n"

def competing_rows(n):
    g = "%token A B\n%%\ns : A" + "".join(f" p{i}" for i in range(n)) + " B | A"
    g += "".join(f" q{i}" for i in range(n)) + " B ;\n"
    return g + "".join(f"p{i} : | A ;\nq{i} : | A ;\n" for i in range(n))

def ladder(levels, declared):
    g = "%token X\n" + "".join(("%left O" if declared else "%token O") + f"{i}\n"
                               for i in range(levels))
    return g + "%%\ne : X | e e |" + "".join(f" e O{i} e |" for i in range(levels)) + " ;\n"

grammars = {
    "row150": nullable_row(150),
    "tree25": nullable_tree(25),
    "rows40": competing_rows(40),
    "ops40": ladder(40, False),
    "levels40": ladder(40, True),
}
for name, text in grammars.items():
    with open(f"{work}/{name}.y", "w") as f:
        f.write(text)
EOF

bounds="${BOUNDS:-"-x -a -T 0
-x -a -t 0.5 -T 2
-x -a"}"
while IFS= read -r b; do
    echo "== bounds: ${b:-(defaults)}"
    for name in row150 tree25 rows40 ops40 levels40; do
        start=$(date +%s.%N)
        # shellcheck disable=SC2086
        (cd "$work" && /usr/bin/time -f "%M" -o "$work/rss" "$explain" $b "$name.y" \
            >"$work/out" 2>"$work/err") || true
        end=$(date +%s.%N)
        summary=$(tail -1 "$work/out")
        printf '%-9s %6.2f s  %7.1f MB  %s\n' "$name" "$(echo "$end - $start" | bc)" \
            "$(echo "$(cat "$work/rss") / 1024" | bc -l)" "$summary"
    done
done <<<"$bounds"
