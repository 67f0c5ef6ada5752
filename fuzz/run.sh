#!/usr/bin/env bash
# Coverage-guided fuzzing of the real tool on grammar files with AFL++.
#
#   fuzz/run.sh [minutes] [jobs] [tarn|tarn-explain]
#
# Builds the program (default tarn) with AFL++'s instrumentation and the
# address and undefined-behaviour sanitizers, seeds the corpus with the
# project's own test grammars, runs `jobs` fuzzer instances for `minutes`,
# then replays every crash and hang it found against a plain sanitizer build
# and checks that no work file was left in the fuzzing TMPDIR.  tarn-explain
# runs with small bounds (-n 2000 -t 0.5 -T 3) and must also end within them
# plus a margin, and write no file at all.  Every replay must stay below 2 GB
# of peak memory.
# FUZZ_WORK names the work directory (default build-fuzz), FUZZ_BUILD_JOBS the
# parallel jobs of the two builds (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-10}"
jobs="${2:-4}"
program="${3:-tarn}"
case "$program" in
  tarn) flags=(-v); findings=findings; replay_limit=300 ;;
  tarn-explain) flags=(-x -a -n 2000 -t 0.5 -T 3); findings=findings-explain; replay_limit=30 ;;
  *) echo "usage: fuzz/run.sh [minutes] [jobs] [tarn|tarn-explain]" >&2; exit 1 ;;
esac
# The replay's peak memory (sanitizer build, whose shadow memory counts).
replay_memory_kb=$((2 << 20))
work="${FUZZ_WORK:-$root/build-fuzz}"
build_jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

if ! command -v afl-fuzz >/dev/null 2>&1 || [ ! -x /usr/bin/time ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q afl++ clang time
fi

# Instrumented build, and a plain sanitizer build for replaying.
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 CC=afl-clang-fast CXX=afl-clang-fast++ \
  cmake -S "$root" -B "$work/afl" -DTARN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$work/afl" -j "$build_jobs" --target "$program" >/dev/null
cmake -S "$root" -B "$work/replay" -DTARN_BUILD_TESTS=OFF -DTARN_SANITIZE=ON >/dev/null
cmake --build "$work/replay" -j "$build_jobs" --target "$program" >/dev/null

# Seeds: every grammar of the test fixtures and examples, small ones only.
seeds="$work/seeds"
rm -rf "$seeds"; mkdir -p "$seeds"
n=0
while IFS= read -r -d '' f; do
  if [ "$(stat -c %s "$f")" -le 16384 ]; then
    cp "$f" "$seeds/seed$n.y"; n=$((n + 1))
  fi
done < <(find "$root/tests" "$root/examples" -name '*.y' -print0)
[ "$n" -gt 0 ] || printf '%%token A\n%%%%\ns : A ;\n' > "$seeds/seed0.y"

out="$work/$findings"
tmp="$work/tmp"
run="$work/run"
mkdir -p "$out" "$tmp" "$run"
rm -f "$tmp"/tarn.* 2>/dev/null || true

export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export TMPDIR="$tmp"
seconds=$((minutes * 60))
resume="-i $seeds"
[ -d "$out/main/queue" ] && resume="-i -"

pids=()
for j in $(seq 1 "$jobs"); do
  role="-S s$j"; name="s$j"
  [ "$j" = 1 ] && { role="-M main"; name=main; }
  mkdir -p "$run/$name"
  (cd "$run/$name" && afl-fuzz $resume -o "$out" $role -x "$root/fuzz/grammar.dict" \
     -m none -t 5000 -V "$seconds" -- "$work/afl/$program" "${flags[@]}" @@ > "$run/$name.log" 2>&1) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

total=0
for s in "$out"/*/fuzzer_stats; do
  e=$(awk -F: '/^execs_done/ {gsub(/ /, "", $2); print $2}' "$s")
  total=$((total + e))
done
echo "fuzzed for $minutes minutes with $jobs instances: $total executions"

# Replay every crash and hang against the sanitizer build, each in a TMPDIR
# of its own that must be empty afterwards.  A "hang" is often only a large
# report (the -v report grows with the square of a rule's length), so the
# replay allows far more time than the fuzzer did.
status=0
for f in "$out"/*/crashes/id:* "$out"/*/hangs/id:*; do
  [ -e "$f" ] || continue
  d=$(mktemp -d)
  mkdir "$d/tmp"
  set +e
  (cd "$d" && TMPDIR="$d/tmp" /usr/bin/time -f %M -o "$d.kb" \
     timeout "$replay_limit" "$work/replay/$program" "${flags[@]}" "$f" >/dev/null 2>"$d/err")
  rc=$?
  set -e
  kb=$(tail -1 "$d.kb"); rm -f "$d.kb"
  if [ "$rc" -gt 2 ] || grep -q -e 'Sanitizer' -e 'runtime error' "$d/err"; then
    echo "FAULT (status $rc): $f"; grep -v '^.*: w - ' "$d/err" | head -5; status=1
  elif [ "$kb" -gt "$replay_memory_kb" ]; then
    echo "FAULT (peak memory $((kb / 1024)) MB): $f"; status=1
  elif [ -n "$(ls -A "$d/tmp")" ]; then
    echo "FAULT (work files left): $f"; status=1
  elif [ "$program" = tarn-explain ] && [ "$(ls -A "$d" | grep -v -x -e tmp -e err)" ]; then
    echo "FAULT (file written): $f"; status=1
  else
    echo "replayed cleanly (status $rc): $f"
  fi
  rm -rf "$d"
done
# Runs that the fuzzer itself killed on its timeout (SIGKILL) cannot clean
# up; every other run must have removed its work files.
left=$(find "$tmp" -name 'tarn.*' | wc -l)
killed=0
for s in "$out"/*/fuzzer_stats; do
  k=$(awk -F: '/^saved_hangs/ {gsub(/ /, "", $2); print $2}' "$s")
  killed=$((killed + ${k:-0}))
done
echo "work files left in the fuzzing TMPDIR: $left (hangs saved, whose runs were killed: $killed)"
if [ "$left" -gt 0 ] && [ "$killed" -eq 0 ]; then
  echo "work files left although no run was killed"; status=1
fi
rm -f "$tmp"/tarn.* 2>/dev/null || true
[ "$status" = 0 ] && echo "no crash, hang or leftover work file reproduced"
exit "$status"
