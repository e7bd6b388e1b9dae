#!/usr/bin/env bash
# Start-up time of the Windows dialog under Wine against the Qt dialog on Linux: from starting
# the program until its main window is mapped, both on one private X server (Xvfb), side by side
# in the same run. Wine's server is left running between the runs, as it is in a desktop session;
# the first, cold run is reported apart.
#
# Usage: bench/win/startup.sh [WINDOWS_BUILD_DIR] [LINUX_BUILD_DIR]
#        (defaults: build/windows and build/release)
# Environment: BENCH_RUNS (default 11), the runs of each program after the cold one.
set -euo pipefail

# shellcheck source=bench/startup_common.sh
source "$(dirname "$0")/../startup_common.sh"
windows_build=${1:-$root/build/windows}
linux_build=${2:-$root/build/release}
runs=${BENCH_RUNS:-11}

exe=$windows_build/win/termulo.exe
qt=$linux_build/ui/termulo
for program in "$exe" "$qt"; do
  if [[ ! -f $program ]]; then
    echo "startup.sh: no $program (build the target termulo in both builds first)" >&2
    exit 2
  fi
done
for tool in Xvfb xev xwininfo stdbuf wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup.sh: $tool is missing" >&2
    exit 2
  fi
done

extra_cleanup() { WINEPREFIX=$work/wine/prefix wineserver -k 2>/dev/null; }
start_timing_display
export LANG=de_DE.UTF-8 WINEPREFIX=$work/wine/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

echo "Making the Wine prefix..." >&2
mkdir -p "$work/wine"
wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w

watch_windows

wineserver -k 2>/dev/null || true
wineserver -w
cold=$(time_to_window wine "$exe")
# From here on the server stays up between the runs, as in a desktop session.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
# Warm-up: Wine's own services, the font caches and the dynamic loader.
time_to_window wine "$exe" >/dev/null
time_to_window "$qt" >/dev/null

: >"$work/wine.ms"
: >"$work/qt.ms"
for _ in $(seq "$runs"); do
  time_to_window wine "$exe" >>"$work/wine.ms"
  time_to_window "$qt" >>"$work/qt.ms"
done

wine_ms=$(median <"$work/wine.ms")
qt_ms=$(median <"$work/qt.ms")
echo "termulo.exe under Wine, first run with the Wine server starting: $cold ms"
echo "termulo.exe under Wine: median $wine_ms ms of $runs runs ($(sort -n "$work/wine.ms" | tr '\n' ' '))"
echo "termulo (Qt) on Linux:  median $qt_ms ms of $runs runs ($(sort -n "$work/qt.ms" | tr '\n' ' '))"
echo "termulo.exe size: $(stat -c %s "$exe") bytes"
