#!/usr/bin/env bash
# Start-up time of the desktop program: from starting `termulo` until its main window is mapped,
# under Xvfb, side by side with Debian's speedcrunch in the same run. Prints the median of
# several runs of each and their ratio (the goal: termulo takes at most half of speedcrunch's).
#
# Usage: bench/ui/startup.sh [BUILD_DIR]      (default: build/release)
# Environment: BENCH_RUNS (default 11), the runs of each program after one warm-up run.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${BENCH_RUNS:-11}

termulo=$build/ui/termulo
if [[ ! -x $termulo ]]; then
  echo "startup.sh: no $termulo (build the target termulo first)" >&2
  exit 2
fi
for tool in Xvfb xdotool xev stdbuf speedcrunch; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup.sh: $tool is missing" >&2
    exit 2
  fi
done

work=$(mktemp -d)
xvfb_pid=
events_pid=
cleanup() {
  [[ -n $events_pid ]] && kill "$events_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/private-display.sh
source "$root/scripts/private-display.sh"
start_private_display "$work" 1280x1024
for _ in $(seq 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done

# Both programs get the same empty home, so neither reads settings left by an earlier run.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The X server reports every window mapped on the screen; with no window manager the programs'
# main windows are children of the root window. Event-driven, so no polling competes with the
# program for the processor.
coproc EVENTS { exec stdbuf -oL xev -root -event substructure; }
events_pid=$EVENTS_PID
sleep 0.3

# Skips what earlier programs left in the event stream.
drain_events() {
  while read -r -t 0.2 _ <&"${EVENTS[0]}"; do :; done
}

# Milliseconds from the start of the program until it maps a window of its own (not a menu or
# tooltip, which set override-redirect).
time_to_window() {
  local start end pid line details
  drain_events
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  while read -r line <&"${EVENTS[0]}"; do
    if [[ $line == MapNotify* ]]; then
      read -r details <&"${EVENTS[0]}"
      [[ $details == *"override NO"* ]] && break
    fi
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# Warm-up: font caches, the dynamic loader, and speedcrunch's first-start files.
time_to_window "$termulo" >/dev/null
time_to_window speedcrunch >/dev/null

: >"$work/termulo.ms"
: >"$work/speedcrunch.ms"
for _ in $(seq "$runs"); do
  time_to_window "$termulo" >>"$work/termulo.ms"
  time_to_window speedcrunch >>"$work/speedcrunch.ms"
done

termulo_ms=$(median <"$work/termulo.ms")
speedcrunch_ms=$(median <"$work/speedcrunch.ms")
echo "termulo:     median $termulo_ms ms of $runs runs ($(sort -n "$work/termulo.ms" | tr '\n' ' '))"
echo "speedcrunch: median $speedcrunch_ms ms of $runs runs ($(sort -n "$work/speedcrunch.ms" | tr '\n' ' '))"
awk -v t="$termulo_ms" -v s="$speedcrunch_ms" \
  'BEGIN { printf "ratio termulo / speedcrunch: %.2f (goal: at most 0.50)\n", t / s }'
