#!/usr/bin/env bash
# Measures how much CPU the game burns while it sits in the main menu: CPU time
# (user + system, all threads) per second of wall time, read from /proc.
#
#   bench/menu_cpu.sh [RUNTIME_DIR] [SECONDS] [RUNS]
#
# RUNTIME_DIR defaults to build/runtime; the binary is RUNTIME_DIR/streamflight
# unless STREAMFLIGHT_BINARY names another one (to compare two builds on the same
# data). Needs xdotool; starts its own virtual display when none is reachable.
# Prints one line per run and the median; 1.0 means one whole core.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
runtime=$(cd "${1:-$here/build/runtime}" && pwd)
seconds=${2:-10}
runs=${3:-3}
binary=${STREAMFLIGHT_BINARY:-$runtime/streamflight}
[ -x "$binary" ] || { echo "no game binary at $binary (build the streamflight target first)" >&2; exit 1; }

xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "${log:-}"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of the whole process, in clock ticks (fields 14 and 15; the
# command name in field 2 may hold spaces, so cut at its closing parenthesis).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }

log=$(mktemp)
results=()
for run in $(seq "$runs"); do
  (cd "$runtime" && exec "$binary") >"$log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --pid "$game_pid" --onlyvisible --name Streamflight 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its window opened" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no game window after 30 s" >&2; exit 1; }
  # The window opens early in start-up; the background picture is the last thing
  # loaded before the main loop. On a busy machine that can take many seconds.
  for _ in $(seq 600); do
    grep -q 'data\\bg\.png' "$log" && break
    sleep 0.1
  done
  sleep 1
  t0=$(now)
  c0=$(cpu_ticks "$game_pid")
  sleep "$seconds"
  c1=$(cpu_ticks "$game_pid")
  t1=$(now)
  share=$(awk -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.3f", c / hz / (t1 - t0) }')
  echo "run $run: $share cores in the main menu over ${seconds} s"
  results+=("$share")
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 60 ctrl+alt+Escape
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
done
median=$(printf '%s\n' "${results[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "main menu CPU: median $median cores (CPU seconds per wall second, $runs runs)"
