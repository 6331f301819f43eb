#!/usr/bin/env bash
# Flies every shipped level with the pilot and writes its author run into
# data/ghosts/author/ (commit them). Run it after a level changed: a test fails while a
# level's author run is of an older version of its course.
# Usage: scripts/make_author_runs.sh [BUILD_DIR] [LEVEL...]   (BUILD_DIR default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target streamflight gen_author_runs -j2
mkdir -p "$root/data/ghosts/author"
cd "$build/runtime"
ALSOFT_DRIVERS=null "$root/scripts/with-display.sh" "$build/tools/gen_author_runs" "$root/data/ghosts/author" "$@"
