#!/usr/bin/env bash
# Builds Streamflight (Release) and starts it from its runtime directory.
# Arguments go to the game: ./play.sh -f starts full screen.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target streamflight

cd build/runtime
exec ./streamflight "$@"
