#!/usr/bin/env bash
# The conflict explainer on the largest grammars of the benchmark family
# (plain and --shared) and on a SQL-shaped grammar of the largest size
# measured, with about 150 conflicts added on purpose
# (inject_conflicts.py): prints the automaton's size, the conflicts, the time
# the explanation took against its total budget, the verdict counts and the
# reasons, the peak memory of the whole process and the progress lines it
# wrote.  Each grammar runs twice: with the default bounds, and with a step
# bound too large to stop any search and a total budget of 10 s, so that the
# time limits and the memory bound of the search are what ends the searches.
#
# usage: bench/explain.sh [build-dir]      (default: build-bench next to bench/)
# Environment: KEEP=dir to keep the grammars and the explanations in dir;
#              EXPLAIN_ARGS to pass other bounds to the first run (e.g. "-T 10").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_BENCH=ON \
      -DTARN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 6 --target tarn explain_bench >/dev/null
tarn="$build/tarn"
driver="$build/bench/explain_bench"

if [ -n "${KEEP:-}" ]; then
    work="$KEEP"
    mkdir -p "$work"
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/tarn-explain.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi

# A grammar of the family with M modules and about 150 conflicts: the
# dangling else of up to 50 modules, about 44 from the precedence of '%' left
# out, and what is left in eighths: two eighths for constants that need a
# whole expression of lookahead (one conflict a module), two each for
# ambiguous type lists, USE forms and merged contexts (two conflicts a
# module).  usage: make_grammar FLAG M BASE OUTPUT
make_grammar() {
    local flag="$1" m="$2" else_m left q const
    python3 "$here/gen_grammar.py" $flag --modules "$m" "$3"
    else_m=$((m < 50 ? m : 50))
    left=$((150 - else_m - 44)); [ "$left" -lt 0 ] && left=0
    q=$((left / 8)); const=$((left - 6 * q))
    python3 "$here/inject_conflicts.py" --else "$else_m" --drop-prec "'%'" --typelist "$q" --use "$q" \
        --merge "$q" --const "$const" "$3" "$4"
}

# The largest such grammar that tarn itself accepts: bisect on the number of
# modules.
largest() {
    local flag="$1" lo=1 hi=2 mid
    fits() {
        make_grammar "$flag" "$1" "$work/probe-base.y" "$work/probe.y"
        (cd "$work" && "$tarn" probe.y >/dev/null 2>&1)
    }
    while fits "$hi"; do lo=$hi; hi=$((hi * 2)); done
    while [ $((hi - lo)) -gt 1 ]; do
        mid=$(((lo + hi) / 2))
        if fits "$mid"; then lo=$mid; else hi=$mid; fi
    done
    rm -f "$work"/probe.y "$work"/probe-base.y "$work"/y.tab.c "$work"/y.tab.h
    echo "$lo"
}

run() {
    local name="$1" g="$2"
    shift 2
    start=$(date +%s.%N)
    (cd "$work" && /usr/bin/time -f "%M" -o "$work/rss" "$driver" "$@" "$g" \
        >"$work/$name.report" 2>"$work/$name.err") || true
    end=$(date +%s.%N)
    cat "$work/$name.report"
    printf 'whole process: %.2f s wall, peak resident memory %.1f MB\n' \
        "$(echo "$end - $start" | bc)" "$(echo "$(cat "$work/rss") / 1024" | bc -l)"
    local progress='conflicts explained|to search again|longer searches done'
    echo "progress lines on stderr: $(grep -cE "$progress" "$work/$name.err" || true)" \
         "(last: $(grep -E "$progress" "$work/$name.err" | tail -1))"
}

for family in plain shared; do
    flag=""
    [ "$family" = shared ] && flag="--shared"
    m="$(largest "$flag")"
    base="$work/$family-m$m.y"
    g="$work/$family-m$m-conflicts.y"
    make_grammar "$flag" "$m" "$base" "$g"
    echo "== $family family, $m modules: $(head -1 "$base")"
    echo "-- default bounds ${EXPLAIN_ARGS:-}"
    run "$family" "$g" ${EXPLAIN_ARGS:-}
    echo "-- no step bound, 10 s in total"
    run "$family-timed" "$g" -n 1000000000 -T 10
    echo
done

# The SQL-shaped grammar at the size of the largest SQL grammars measured
# (gen_sql.py: 34 families, about 6,900 states), with about 140 conflicts:
# the precedence of '%' and of OVERLAPS left out.
g="$work/sql-34-conflicts.y"
python3 "$here/gen_sql.py" 34 "$work/sql-34.y"
python3 "$here/inject_conflicts.py" --typelist 0 --use 0 --drop-prec "'%'" --drop-prec OVERLAPS \
    "$work/sql-34.y" "$g"
echo "== SQL-shaped grammar, 34 families: $(grep -c '' "$work/sql-34.y") lines"
echo "-- default bounds ${EXPLAIN_ARGS:-}"
run sql "$g" ${EXPLAIN_ARGS:-}
echo "-- no step bound, 10 s in total"
run sql-timed "$g" -n 1000000000 -T 10
