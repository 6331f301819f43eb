#!/usr/bin/env bash
# The sanitizer run: builds the game, its content tools and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (-DSTREAMFLIGHT_SANITIZE=ON) in
# build-asan and runs the unit, GL and end-to-end tests there. LeakSanitizer checks
# every test program and every run of the game at its exit (race_repeat_test runs ten
# races in a row first). Kept out of ./test.sh: on two cores it takes long.
# Usage: scripts/sanitize.sh [ctest arguments]   e.g. scripts/sanitize.sh -L unit
# BUILD_DIR overrides the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test

BUILD_DIR=${BUILD_DIR:-build-asan}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTREAMFLIGHT_SANITIZE=ON \
  -DSTREAMFLIGHT_TESTS=ON -DSTREAMFLIGHT_FUZZ=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

# Undefined behaviour stops the program like an address fault does. Leaks inside the
# system's GL driver, X and sound libraries are theirs, not ours: scripts/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# Closing the last GL window unloads Mesa's software driver, and what it still held
# would be reported as leaks of unknown code at exit: keep it loaded for the whole run.
# (A library loaded before the sanitizer runtime needs the link-order check off.)
dri=/usr/lib/$(gcc -dumpmachine)/dri/swrast_dri.so
if [ -z "${LD_PRELOAD:-}" ] && [ -f "$dri" ]; then
  export LD_PRELOAD=$dri
  ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
fi

root=$PWD
cd "$BUILD_DIR"
"$root/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" -L 'unit|gl|e2e' "$@"
