#!/usr/bin/env bash
# The long GL-error soak: a thousand frames in every game state (./test.sh runs a
# hundred in each race state), each state in its own process, two at a time.
# Usage: scripts/soak.sh [FRAMES]   (default 1000; BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
BUILD_DIR=${BUILD_DIR:-build}
[ -x "$BUILD_DIR/tests/gl_error_soak_test" ] || { echo "build the tests first (./test.sh)" >&2; exit 1; }
export SF_SOAK_FRAMES=${1:-1000}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
cd "$BUILD_DIR"
"$root/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" -R '^GlErrorSoak\.'
