#!/bin/sh
# Generates the interpreter's parser with tarn, compiles it with the driver
# and runs the sample script.
#   usage: examples/interp/run.sh [tarn [work-directory]]
# The defaults are build/tarn and build/interp, relative to the current
# directory; CXX picks the compiler (default c++).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tarn=$(cd "$(dirname "${1:-build/tarn}")" && pwd)/$(basename "${1:-build/tarn}")
work=${2:-build/interp}
mkdir -p "$work"
cd "$work"
"$tarn" -b interp "$here/interp.y"
# The generated code file is C++ despite its .c suffix.
${CXX:-c++} -std=c++17 -I. -o interp -x c++ interp.tab.c "$here/main.cpp"
cp "$here/sample.txt" sample.txt
./interp sample.txt
