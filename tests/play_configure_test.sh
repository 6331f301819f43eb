#!/usr/bin/env bash
# Configures a fresh build directory the way ./play.sh does on a machine that has
# only the game's packages: GoogleTest, Google Benchmark and the X11 headers are
# made unfindable. The game must configure, and no test may be part of that build.
# Arguments: source directory, scratch build directory, CMake generator.
set -euo pipefail
src=$1 dir=$2 generator=$3

rm -rf "$dir"
if ! cmake -S "$src" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_GMock=TRUE \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_X11=TRUE >"$dir.log" 2>&1; then
  cat "$dir.log"
  echo "FAIL: the game does not configure without the test packages" >&2
  exit 1
fi
targets=$(cmake --build "$dir" --target help)
grep -qw streamflight <<<"$targets" || { echo "FAIL: no streamflight target" >&2; exit 1; }
if grep -q '_test\b' <<<"$targets"; then
  echo "FAIL: test programs are part of a build without GoogleTest" >&2
  exit 1
fi
rm -rf "$dir" "$dir.log"
echo "configured without the test packages"
