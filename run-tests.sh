#!/usr/bin/env bash
# Builds tarn and runs every test.  Usage: ./run-tests.sh [build-dir] [cmake options...]
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
build="${1:-build}"
[ $# -gt 0 ] && shift
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_BUILD_TESTS=ON "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
