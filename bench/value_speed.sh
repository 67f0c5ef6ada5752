#!/usr/bin/env bash
# Parse speed of typed values against raw pointers: one statement language
# (value_driver.h) parsed into an AST that is built and freed, in the classic
# mode with raw pointers in %union and new/delete (value_raw.y), the same with
# %define api.stack growing, and with %define api.value.type variant:
# std::unique_ptr nodes, std::string names, std::vector lists (value_typed.y).
# The tokens are made in memory before the clock starts; each run prints the
# median time per token of yyparse (the lexer making the values, the actions
# and the freeing of the tree included) over REPS parses.  The parsers run in
# turn, round after round, so that they compare under the same load.  Then,
# for each compiler: the medians and the fastest parses, the typed mode's time over the classic
# mode's, the instructions of yyparse per token (callgrind, independent of the
# load; with valgrind only) and the bytes of one stack slot (the value and the
# state; the benchmark has no locations).
#
# usage: bench/value_speed.sh [TARN]
#        without TARN, builds tarn from this tree in build-bench and uses it.
# Environment: TOKENS (default 3000000), REPS (parses per run, default 7),
#              ROUNDS (runs per parser, default 5), COMPILERS (default
#              "g++ clang++"), CXXFLAGS (default -O2), PIN (a core to run the
#              parsers on with taskset, default none), IR_TOKENS (tokens of
#              the instruction count, default 300000; 0 skips it),
#              VARIANTS (default "raw growing typed").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
tokens="${TOKENS:-3000000}"
reps="${REPS:-7}"
rounds="${ROUNDS:-5}"
compilers="${COMPILERS:-g++ clang++}"
cxxflags="${CXXFLAGS:--O2}"
ir_tokens="${IR_TOKENS:-300000}"
pin=()
[ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")
command -v valgrind >/dev/null || ir_tokens=0

if [ $# -eq 0 ]; then
    build="$root/build-bench"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 3 --target tarn >/dev/null
    set -- "$build/tarn"
fi
tarn="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarn-value-speed.XXXXXX")"
trap 'rm -rf "$work"' EXIT

read -r -a variants <<<"${VARIANTS:-raw growing typed}"
declare -A label=([raw]="raw pointers" [growing]="raw pointers, growing stacks"
                  [typed]="typed values")

# Generates the three grammars once and compiles each with every compiler.
for v in "${variants[@]}"; do
    dir="$work/$v"
    mkdir -p "$dir"
    cp "$here/value_driver.h" "$here/bench_driver.h" "$dir/"
    case "$v" in
        raw) cp "$here/value_raw.y" "$dir/value.y" ;;
        growing) { echo "%define api.stack growing"; cat "$here/value_raw.y"; } >"$dir/value.y" ;;
        typed) cp "$here/value_typed.y" "$dir/value.y" ;;
    esac
    (cd "$dir" && "$tarn" value.y)
    for cxx in $compilers; do
        # shellcheck disable=SC2086
        (cd "$dir" && $cxx $cxxflags -I. -o "parse-$cxx" -x c++ y.tab.c)
    done
done

echo "$cxxflags, $tokens tokens, $reps parses per run, $rounds runs per parser${PIN:+, on core $PIN}"
for cxx in $compilers; do
    for round in $(seq 1 "$rounds"); do
        for v in "${variants[@]}"; do
            line="$("${pin[@]}" "$work/$v/parse-$cxx" "$tokens" "$reps")"
            echo "$line" >>"$work/$v/runs-$cxx"
            echo "$cxx, round $round, ${label[$v]}: $line"
        done
    done
done

median() {
    sed -n 's/.*median \([0-9.]*\) ns.*/\1/p' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The fastest parse of all the runs: on a loaded machine the least disturbed.
fastest() {
    sed -n 's/.*(min \([0-9.]*\),.*/\1/p' "$1" | sort -n | head -1
}

# Instructions of yyparse (inclusive: the lexer, the actions and the freeing
# too) per token.
ir_per_token() {
    local dir="$1" cxx="$2" out
    out="$dir/callgrind-$cxx.out"
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "./parse-$cxx" \
         "$ir_tokens" 1 >/dev/null 2>&1)
    callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
        awk -v n="$ir_tokens" '/yyParser::yyparse\(\)/ { gsub(",", "", $1); printf "%.1f", $1 / n; exit }'
}

echo
for cxx in $compilers; do
    echo "$cxx $cxxflags: median of the runs' medians and fastest parse, ns per token$([ "$ir_tokens" != 0 ] && echo "; instructions of yyparse per token"); bytes per stack slot"
    declare -A ns=() ir=() min=()
    for v in "${variants[@]}"; do
        ns[$v]="$(median "$work/$v/runs-$cxx")"
        min[$v]="$(fastest "$work/$v/runs-$cxx")"
        value="$(sed -n 's/.*value \([0-9]*\) bytes.*/\1/p' "$work/$v/runs-$cxx" | head -1)"
        extra=""
        if [ "$ir_tokens" != 0 ]; then
            ir[$v]="$(ir_per_token "$work/$v" "$cxx")"
            extra="  ${ir[$v]} Ir/token"
        fi
        printf '  %-30s %7s ns (fastest %s)%s  slot %d bytes (value %d + state 2)\n' \
            "${label[$v]}" "${ns[$v]}" "${min[$v]}" "$extra" $((value + 2)) "$value"
    done
    [ -n "${ns[typed]:-}" ] && [ -n "${ns[raw]:-}" ] || { unset ns ir min; continue; }
    ratio="$(awk -v a="${ns[typed]}" -v b="${ns[raw]}" 'BEGIN { printf "%.3f", a / b }')"
    fast="$(awk -v a="${min[typed]}" -v b="${min[raw]}" 'BEGIN { printf "%.3f", a / b }')"
    line="  typed / raw pointers: $ratio in time ($fast for the fastest parses)"
    [ "$ir_tokens" != 0 ] &&
        line="$line, $(awk -v a="${ir[typed]}" -v b="${ir[raw]}" 'BEGIN { printf "%.3f", a / b }') in instructions"
    echo "$line"
    unset ns ir min
done
