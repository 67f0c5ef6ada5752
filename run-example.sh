#!/usr/bin/env bash
# Builds tarn, generates the calculator parser of examples/calc and the
# syntax-tree parser of examples/ast, compiles each with its driver and runs
# it on its sample input.
set -euo pipefail
cd "$(dirname "$0")"
TARN_NEED_GTEST=0 TARN_NEED_DOCS=0 bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target tarn
echo "--- examples/calc/sample.txt:"
cat examples/calc/sample.txt
echo "--- calculator output:"
bash examples/calc/run.sh build/tarn build/calc
echo "--- examples/ast/sample.txt:"
cat examples/ast/sample.txt
echo "--- output of the syntax-tree example (its three mistakes go to the error stream):"
bash examples/ast/run.sh build/tarn build/ast || test $? -eq 1
