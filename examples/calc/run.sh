#!/bin/sh
# Generates the calculator's parser with tarn, compiles it with the driver
# and runs it on the sample input.
#   usage: examples/calc/run.sh [tarn [work-directory]]
# The defaults are build/tarn and build/calc, relative to the current
# directory; CXX picks the compiler (default c++).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tarn=$(cd "$(dirname "${1:-build/tarn}")" && pwd)/$(basename "${1:-build/tarn}")
work=${2:-build/calc}
mkdir -p "$work"
cd "$work"
"$tarn" -b calc "$here/calc.y"
# The generated code file is C++ despite its .c suffix.
${CXX:-c++} -std=c++17 -I. -o calc -x c++ calc.tab.c "$here/main.cpp"
./calc < "$here/sample.txt"
