# shellcheck shell=bash
# Sourced by the start-up benchmarks (bench/ui/startup.sh, bench/win/startup.sh): a private X
# server, an empty home, and the timing of a program until it maps its window.
#   source bench/startup_common.sh; start_timing_display   (needs Xvfb, xev, xwininfo, stdbuf)
# Sets `work` (a scratch folder) and DISPLAY; on exit ends what it started and removes `work`.
# A caller that starts more redefines `extra_cleanup`, which runs first.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
xvfb_pid=
events_pid=
extra_cleanup() { :; }
cleanup() {
  extra_cleanup || true
  [[ -n $events_pid ]] && kill "$events_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The X server, an empty home that no earlier run has left settings in, and the stream of the
# windows mapped on the screen.
start_timing_display() {
  # shellcheck source=scripts/private-display.sh
  source "$root/scripts/private-display.sh"
  start_private_display "$work" 1280x1024
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# The X server reports every window mapped on the screen; with no window manager the programs'
# main windows are children of the root window. Event-driven, so no polling competes with the
# program for the processor.
watch_windows() {
  coproc EVENTS { exec stdbuf -oL xev -root -event substructure; }
  events_pid=$EVENTS_PID
  sleep 0.3
}

# Skips what earlier programs left in the event stream.
drain_events() {
  while read -r -t 0.2 _ <&"${EVENTS[0]}"; do :; done
}

# Milliseconds from the start of the program until it maps a window of its own: not a menu or
# tooltip (which set override-redirect), nor one of Wine's invisible helper windows.
time_to_window() {
  local start end pid line details window width
  drain_events
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  while read -r line <&"${EVENTS[0]}"; do
    [[ $line == MapNotify* ]] || continue
    read -r details <&"${EVENTS[0]}"
    [[ $details == *"override NO"* ]] || continue
    window=$(sed -n 's/.*window \(0x[0-9a-f]*\).*/\1/p' <<<"$details")
    width=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/ *Width: //p')
    [[ ${width:-0} -gt 100 ]] && break
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}
