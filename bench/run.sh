#!/usr/bin/env bash
# Builds tarn and the benchmark driver, generates the synthetic grammars and
# prints the benchmark tables: whole runs (wall, user, peak memory, output
# sizes), instruction counts, and the time of each phase with its growth per
# doubling of the grammar.
#
# Two families of grammars: gen_grammar.py's block-structured languages, and
# gen_sql.py's SQL-shaped grammars, whose keyword-heavy identifier rows make
# tables from about 30,000 to 135,000 slots (32 families: 3,350 rules, 6,536
# states, 129,354 slots), and with --wide the wider rows of the largest real
# grammars, up to 306,000 slots and 568 tokens (29 families: 3,596 rules, 547
# tokens, 6,511 states, 245,606 slots).  The growth of pack_table per
# doubling of the table is taken from 30,000 to 306,000 slots: the smallest
# SQL-shaped grammar, then the wide ones.
#
# usage: bench/run.sh [build-dir]      (default: build-bench next to bench/)
# Environment: REPS (runs per measurement, default 11), PHASE_REPS (default 7),
#              NO_VALGRIND=1 to skip the instruction counts,
#              KEEP=dir to keep the generated grammars in dir,
#              BASELINE=path/to/tarn: a build of an earlier commit, also run
#              on every grammar (whole runs, instructions and the instructions
#              of pack_table), for before-and-after figures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build-bench}"
reps="${REPS:-11}"
phase_reps="${PHASE_REPS:-7}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_BENCH=ON \
      -DTARN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarn tarn_bench >/dev/null
build="$(cd "$build" && pwd)"  # the runs below work in other directories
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
gen_sql() { python3 "$here/gen_sql.py" "$1" "$2"; }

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
sql=()
for f in 2 6 12 24 32 34; do
    g="$work/s$(printf %03d "$f").y"
    gen_sql "$f" "$g"
    sql+=("$g")
done
wide=()
for f in 4 8 16 29 36; do
    g="$work/w$(printf %03d "$f").y"
    python3 "$here/gen_sql.py" --wide "$f" "$g"
    wide+=("$g")
done
growth=("${sql[0]}" "${wide[@]}")
all=("$work"/m*.y "${sql[@]}" "${wide[@]}")

echo "Largest grammar within the limits: $max modules ($(head -1 "$work/m$(printf %03d "$max").y"))"
echo "One module more: $limit_msg"
echo
"$driver" tool -n "$reps" "$tarn" "${all[@]}"
echo
if [ -n "${BASELINE:-}" ]; then
    echo "The baseline, $BASELINE (a grammar it cannot handle shows as failed):"
    echo
    "$driver" tool -n "$reps" "$BASELINE" "${all[@]}" || true
    echo
fi

if [ -z "${NO_VALGRIND:-}" ] && command -v valgrind >/dev/null; then
    echo "Instructions executed by tarn -v and by its pack_table (valgrind, exact and"
    echo "repeatable)${BASELINE:+, and by the baseline; - where the baseline fails}:"
    echo
    # Total instructions of a run and those inside pack_table.
    counts() {
        local total packed
        total="$(cd "$work" && valgrind --tool=cachegrind --cache-sim=no \
                     --cachegrind-out-file=/dev/null "$1" -v "$2" 2>&1 >/dev/null |
                 sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' | tr -d ,)"
        (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/count.out" \
             --toggle-collect='TablePacker::pack_table()' "$1" -v "$2" >/dev/null 2>&1) ||
            { echo "- -"; return; }
        packed="$(sed -n 's/^summary: //p' "$work/count.out")"
        echo "$total $packed"
    }
    if [ -n "${BASELINE:-}" ]; then
        printf '%-16s %14s %14s | %14s %14s | %8s %8s\n' grammar instructions pack_table \
            "base instr" "base pack" "ratio" "pack"
    else
        printf '%-16s %14s %14s\n' grammar instructions pack_table
    fi
    growth_rows="$work/pack-growth.txt"
    : >"$growth_rows"
    for f in "${all[@]}"; do
        read -r n p <<<"$(counts "$tarn" "$f")"
        case " ${growth[*]} " in
        *" $f "*) echo "$(basename "$f") $(sed -n 's/^#define YYTABLESIZE //p' "$work/y.tab.c") $p" \
                      >>"$growth_rows" ;;
        esac
        if [ -n "${BASELINE:-}" ]; then
            read -r bn bp <<<"$(counts "$BASELINE" "$f")"
            ratio() { [ "$2" = - ] && echo - || awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
            printf '%-16s %14s %14s | %14s %14s | %8s %8s\n' "$(basename "$f")" "$n" "$p" \
                "$bn" "$bp" "$(ratio "$n" "$bn")" "$(ratio "$p" "$bp")"
        else
            printf '%-16s %14s %14s\n' "$(basename "$f")" "$n" "$p"
        fi
    done
    rm -f "$work"/count.out
    rm -f "$work"/y.tab.c "$work"/y.tab.h "$work"/y.output
    echo
    echo "Instructions of pack_table per doubling of the table (SQL-shaped grammars),"
    echo "(n2/n1)^(1/log2(slots2/slots1)):"
    echo
    python3 - "$growth_rows" <<'PY'
import math, sys
rows = [line.split() for line in open(sys.argv[1])]
print("%-16s %8s %14s %9s" % ("grammar", "slots", "pack_table", "growth"))
for i, r in enumerate(rows):
    g = ""
    if i > 0:
        a = rows[i - 1]
        g = "%9.2f" % ((int(r[2]) / int(a[2])) ** (1 / math.log2(int(r[1]) / int(a[1]))))
    print("%-16s %8s %14s %s" % (r[0], r[1], r[2], g))
if len(rows) > 2:
    a, b = rows[0], rows[-1]
    print("%-16s %8s %14s %9.2f" % ("first to last", "", "",
          (int(b[2]) / int(a[2])) ** (1 / math.log2(int(b[1]) / int(a[1])))))
PY
    echo
fi

"$driver" phases -n "$phase_reps" -v "${doubling[@]}"
echo
"$driver" phases -n "$phase_reps" -v "${sql[@]}"
echo
"$driver" phases -n "$phase_reps" -v "${growth[@]}"

# Instructions per phase: the inclusive count of each phase's function, each
# called once a run.  A large grammar's report runs on a thread of its own,
# beside the packing and the code, so the phases are not cut by time.
if [ -z "${NO_VALGRIND:-}" ] && command -v valgrind >/dev/null; then
    phases=(reader lr0 lalr make_parser verbose pack_tables TablePacker::pack_table output)
    echo
    echo "Instructions per phase of tarn -v (valgrind, exact and repeatable; pack_tables"
    echo "includes pack_table; the total includes start-up and exit):"
    echo
    table="$work/phase-instructions.txt"
    : >"$table"
    for f in "${doubling[@]}" "${sql[@]}" "${wide[@]}"; do
        (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
             "$tarn" -v "$f" >/dev/null 2>&1)
        rules="$(sed -n 's/^\([0-9]*\) grammar rules.*/\1/p' "$work/y.output")"
        callgrind_annotate --inclusive=yes --threshold=100 "$work/cg.out" >"$work/cg.txt" 2>/dev/null
        counts=()
        for p in "${phases[@]}"; do
            counts+=("$(awk -v fn="$p(" '{ i = index($0, ":" fn); if (i && $1 ~ /^[0-9,]+$/) { gsub(",", "", $1); print $1; exit } }' "$work/cg.txt")")
        done
        counts+=("$(sed -n 's/^summary: //p' "$work/cg.out")")
        echo "$(basename "$f") $rules ${counts[*]}" >>"$table"
        rm -f "$work"/cg.out "$work"/cg.txt
    done
    rm -f "$work"/y.tab.c "$work"/y.tab.h "$work"/y.output
    python3 - "$table" <<'PY'
import math, sys
# Per row: grammar, rules, then the inclusive counts of reader, lr0, lalr,
# make_parser, verbose, pack_tables, pack_table and output, and the total.
cols = ["reader", "lr0", "lalr", "make_parser", "verbose", "pack_tables", "(pack_table)",
        "output", "total"]
def values(r):
    return [int(x) for x in r[2:]]
rows = [line.split() for line in open(sys.argv[1])]
head = "%-10s %6s" % ("grammar", "rules") + "".join(" %12s" % n for n in cols)
print(head)
for r in rows:
    print("%-10s %6s" % (r[0], r[1]) + "".join(" %12d" % x for x in values(r)))
print("\nGrowth per doubling of the rules, (n2/n1)^(1/log2(rules2/rules1)):\n")
print(head)
for a, b in zip(rows, rows[1:]):
    d = math.log2(int(b[1]) / int(a[1]))
    print("%-10s %6s" % (b[0], b[1]) +
          "".join(" %12.2f" % ((y / x) ** (1 / d)) for x, y in zip(values(a), values(b))))
PY
fi
