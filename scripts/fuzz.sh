#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz) for a bounded time each, seeded with the shipped
# level, model and game data files and the test fixtures (settings included). The short
# run is part of ./test.sh (5 s each, CTest label fuzz); for a longer search:
#   scripts/fuzz.sh --seconds 600                 # every target, ten minutes each
#   scripts/fuzz.sh --seconds 3600 level          # one target
# Options: --seconds N (default 60), --build-dir DIR (default build), --jobs N (parallel
# fuzzing processes per target, default 1). Findings are written to
# BUILD_DIR/fuzz/findings/TARGET/; the grown corpus stays in BUILD_DIR/fuzz/corpus/TARGET.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

seconds=60
build_dir="$source_dir/build"
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --build-dir) build_dir="$(cd "$2" && pwd)"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(level model_file game_data settings ghost_file)

runtime="$build_dir/runtime"
fuzz_dir="$build_dir/fuzz"
fixtures="$source_dir/tests/fixtures"

seed_dirs() {
  case "$1" in
    level) echo "$runtime/data/levels $fixtures/levels $fixtures/race" ;;
    model_file) echo "$fixtures/models" ;;
    game_data) echo "$fixtures/gamedata" ;;
    settings) echo "$fixtures/settings" ;;
    ghost_file) echo "$fixtures/ghosts" ;;
    *) echo "unknown fuzz target: $1" >&2; return 1 ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  binary="$fuzz_dir/${target}_fuzz"
  if [ ! -x "$binary" ]; then
    echo "$binary is missing: build with clang++-14 installed (scripts/install-deps.sh --test)" >&2
    exit 1
  fi
  seeds=$(mktemp -d "/tmp/sf_fuzz_seeds_${target}_XXXXXX")
  trap 'rm -rf "$seeds"' EXIT
  for dir in $(seed_dirs "$target"); do
    [ -d "$dir" ] && find "$dir" -maxdepth 1 -type f -name '*.txt' -exec cp {} "$seeds/" \;
  done
  # The shipped models and the game data file are seeds too.
  case "$target" in
    model_file) for f in "$runtime"/data/*.txt; do
        head -c 4 "$f" | grep -q MESH && cp "$f" "$seeds/"
      done ;;
    game_data) cp "$source_dir/data/gamedata/gamedata.txt" "$seeds/shipped_gamedata.txt" ;;
    ghost_file) cp "$fixtures"/ghosts/*.ghost "$source_dir"/tests/fuzz/ghost_file_seeds/*.ghost "$seeds/" ;;
  esac
  corpus="$fuzz_dir/corpus/$target"
  findings="$fuzz_dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $target for ${seconds}s ($(ls "$seeds" | wc -l) seeds, corpus $corpus)"
  # The level reader prints a line per point: stdout is closed (-close_fd_mask=1).
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  if ! (cd "$findings" && "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -close_fd_mask=1 -print_final_stats=1 "${parallel[@]}" \
        -dict="$source_dir/tests/fuzz/$target.dict" -artifact_prefix="$findings/" "$corpus" "$seeds"); then
    echo "fuzz target $target found a fault: see $findings" >&2
    status=1
  fi
  rm -rf "$seeds"
  trap - EXIT
done
exit $status
