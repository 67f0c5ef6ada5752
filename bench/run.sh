#!/usr/bin/env bash
# Builds tarn and the benchmark driver, generates the synthetic grammars and
# prints the benchmark tables: whole runs (wall, user, peak memory, output
# sizes), instruction counts, and the time of each phase with its growth per
# doubling of the grammar.
#
# usage: bench/run.sh [build-dir]      (default: build-bench next to bench/)
# Environment: REPS (runs per measurement, default 11), PHASE_REPS (default 7),
#              NO_VALGRIND=1 to skip the instruction counts,
#              KEEP=dir to keep the generated grammars in dir.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build-bench}"
reps="${REPS:-11}"
phase_reps="${PHASE_REPS:-7}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_BENCH=ON \
      -DTARN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarn tarn_bench >/dev/null
tarn="$build/tarn"
driver="$build/bench/tarn_bench"

if [ -n "${KEEP:-}" ]; then
    work="$KEEP"
    mkdir -p "$work"
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/tarn-grammars.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi
gen() { python3 "$here/gen_grammar.py" --modules "$1" "$2"; }

# The largest grammar of the family that stays within the tool's limits
# (rules, items, states, gotos, table size): bisect on the number of modules.
fits() {
    gen "$1" "$work/probe.y"
    (cd "$work" && "$tarn" probe.y >/dev/null 2>&1)
}
lo=1
hi=2
while fits "$hi"; do lo=$hi; hi=$((hi * 2)); done
while [ $((hi - lo)) -gt 1 ]; do
    mid=$(((lo + hi) / 2))
    if fits "$mid"; then lo=$mid; else hi=$mid; fi
done
gen "$hi" "$work/probe.y"
limit_msg="$(cd "$work" && "$tarn" probe.y 2>&1 >/dev/null || true)"
rm -f "$work"/probe.y "$work"/y.tab.c "$work"/y.tab.h
max=$lo

# Roughly doubling sizes, then the largest; 4 modules is the ~250-rule grammar
# and 26 modules the ~1,300-rule one.
sizes=(1 2 4 8 16 32 "$max")
doubling=()
for m in "${sizes[@]}"; do
    f="$work/m$(printf %03d "$m").y"
    gen "$m" "$f"
    doubling+=("$f")
done
gen 26 "$work/m026.y"
all=("$work"/m*.y)

echo "Largest grammar within the limits: $max modules ($(head -1 "$work/m$(printf %03d "$max").y"))"
echo "One module more: $limit_msg"
echo
"$driver" tool -n "$reps" "$tarn" "${all[@]}"
echo

if [ -z "${NO_VALGRIND:-}" ] && command -v valgrind >/dev/null; then
    echo "Instructions executed by tarn -v (valgrind, exact and repeatable):"
    echo
    printf '%-16s %16s\n' grammar instructions
    for f in "${all[@]}"; do
        n="$(cd "$work" && valgrind --tool=cachegrind --cache-sim=no \
                 --cachegrind-out-file=/dev/null "$tarn" -v "$f" 2>&1 >/dev/null |
             sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' | tr -d ,)"
        printf '%-16s %16s\n' "$(basename "$f")" "$n"
    done
    rm -f "$work"/y.tab.c "$work"/y.tab.h "$work"/y.output
    echo
fi

"$driver" phases -n "$phase_reps" -v "${doubling[@]}"
