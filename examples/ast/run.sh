#!/bin/sh
# Generates the parser of the syntax-tree example with tarn, compiles it
# with the driver and runs the sample script.
#   usage: examples/ast/run.sh [tarn [work-directory]]
# The defaults are build/tarn and build/ast, relative to the current
# directory; CXX picks the compiler (default c++).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tarn=$(cd "$(dirname "${1:-build/tarn}")" && pwd)/$(basename "${1:-build/tarn}")
work=${2:-build/ast}
mkdir -p "$work"
cd "$work"
"$tarn" -b ast "$here/ast.y"
# The generated code file is C++ despite its .c suffix.
${CXX:-c++} -std=c++17 -I. -I"$here" -o ast -x c++ ast.tab.c -x none "$here/main.cpp"
cp "$here/sample.txt" sample.txt
./ast sample.txt
