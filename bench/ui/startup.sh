#!/usr/bin/env bash
# Start-up time of the desktop program: from starting `termulo` until its main window is mapped,
# under Xvfb, side by side with Debian's speedcrunch in the same run. Prints the median of
# several runs of each and their ratio (the goal: termulo takes at most half of speedcrunch's).
#
# Usage: bench/ui/startup.sh [BUILD_DIR]      (default: build/release)
# Environment: BENCH_RUNS (default 11), the runs of each program after one warm-up run.
set -euo pipefail

# shellcheck source=bench/startup_common.sh
source "$(dirname "$0")/../startup_common.sh"
build=${1:-$root/build/release}
runs=${BENCH_RUNS:-11}

termulo=$build/ui/termulo
if [[ ! -x $termulo ]]; then
  echo "startup.sh: no $termulo (build the target termulo first)" >&2
  exit 2
fi
for tool in Xvfb xdotool xev xwininfo stdbuf speedcrunch; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup.sh: $tool is missing" >&2
    exit 2
  fi
done

start_timing_display
for _ in $(seq 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done
watch_windows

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
