#!/usr/bin/env bash
# The conflict explainer on the largest grammars of the benchmark family
# (plain and --shared), with about 150 conflicts added on purpose
# (inject_conflicts.py): prints the automaton's size, the conflicts, the time
# the explanation took against its total budget, the verdict counts, the
# peak memory of the whole process and the progress lines it wrote.
#
# usage: bench/explain.sh [build-dir]      (default: build-bench next to bench/)
# Environment: KEEP=dir to keep the grammars and the explanations in dir;
#              EXPLAIN_ARGS to pass other bounds (e.g. "-T 10").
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

# The largest grammar of a family that tarn itself accepts: bisect on the
# number of modules.
largest() {
    local flag="$1" lo=1 hi=2 mid
    fits() {
        python3 "$here/gen_grammar.py" $flag --modules "$1" "$work/probe.y"
        (cd "$work" && "$tarn" probe.y >/dev/null 2>&1)
    }
    while fits "$hi"; do lo=$hi; hi=$((hi * 2)); done
    while [ $((hi - lo)) -gt 1 ]; do
        mid=$(((lo + hi) / 2))
        if fits "$mid"; then lo=$mid; else hi=$mid; fi
    done
    rm -f "$work"/probe.y "$work"/y.tab.c "$work"/y.tab.h
    echo "$lo"
}

for family in plain shared; do
    flag=""
    [ "$family" = shared ] && flag="--shared"
    m="$(largest "$flag")"
    base="$work/$family-m$m.y"
    python3 "$here/gen_grammar.py" $flag --modules "$m" "$base"
    # About 150 conflicts whatever the number of modules: one dangling else
    # per module, two reduce/reduce conflicts that need more lookahead in
    # two thirds of what is left, two ambiguous type lists in the rest.
    left=$((150 - m)); [ "$left" -lt 0 ] && left=0
    use=$((left / 3)); typelist=$(((left - 2 * use) / 2))
    g="$work/$family-m$m-conflicts.y"
    python3 "$here/inject_conflicts.py" "$base" "$g" "$typelist" "$use"
    echo "== $family family, $m modules: $(head -1 "$base")"
    start=$(date +%s.%N)
    (cd "$work" && /usr/bin/time -f "%M" -o "$work/rss" "$driver" ${EXPLAIN_ARGS:-} "$g" \
        >"$work/$family.report" 2>"$work/$family.err") || true
    end=$(date +%s.%N)
    cat "$work/$family.report"
    printf 'whole process: %.2f s wall, peak resident memory %.1f MB\n' \
        "$(echo "$end - $start" | bc)" "$(echo "$(cat "$work/rss") / 1024" | bc -l)"
    echo "progress lines on stderr: $(grep -c 'conflicts explained' "$work/$family.err" || true)" \
         "(last: $(grep 'conflicts explained' "$work/$family.err" | tail -1))"
    echo
done
