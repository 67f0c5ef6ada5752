#!/usr/bin/env bash
# Installs what building and testing tarn needs, when it is missing.
# Debian packages; needs root (or sudo) only when something is missing.
set -euo pipefail

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
command -v clang++ >/dev/null 2>&1 || need+=(clang)
if [ "${TARN_NEED_GTEST:-1}" = 1 ] && [ ! -f /usr/include/gtest/gtest.h ]; then
  need+=(libgtest-dev)
fi
# tarn-explain's pictures are checked by loading them in Graphviz.
command -v dot >/dev/null 2>&1 || need+=(graphviz)
if [ "${TARN_NEED_DOCS:-1}" = 1 ]; then
  command -v groff >/dev/null 2>&1 || need+=(groff)
  command -v man >/dev/null 2>&1 || need+=(man-db)
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${need[@]}"
fi
