#!/usr/bin/env bash
# Builds and runs the benchmarks (bench/) in build/ with -DSTREAMFLIGHT_BENCH=ON, from
# the runtime directory, under a virtual display when there is none. They print
# figures and never fail the build.
# Usage: scripts/bench.sh [--frames N]   (frames per route of the frame-time benchmark, default 300)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
frames=300
if [ "${1:-}" = "--frames" ]; then frames=$2; fi

bash scripts/install-deps.sh --test
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSTREAMFLIGHT_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target benchmarks

export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
cd "$BUILD_DIR/runtime"
run() { "$root/scripts/with-display.sh" "$@"; }
run ../bench/frame_time_bench --frames "$frames"
run ../bench/game_bench
../bench/tunnel_geometry_bench
