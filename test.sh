#!/usr/bin/env bash
# Builds Streamflight and runs every test with ctest, under a virtual display
# that it starts itself when none is there. Exits non-zero on any failure.
# Arguments are passed to ctest (for example: ./test.sh -L unit).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh --test

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSTREAMFLIGHT_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # -noreset: a server that resets whenever its last client leaves refuses the next
  # test program that connects in that moment.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "the virtual display did not start" >&2; exit 1; }
fi
# No sound hardware on test machines: OpenAL mixes into nothing.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

cd "$BUILD_DIR"
# One more test than cores: the end-to-end tests spend most of their time waiting for
# the game in real time.
ctest --output-on-failure -j"$(($(nproc) + 1))" "$@"
