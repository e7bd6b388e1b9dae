#!/usr/bin/env bash
# Runs the end-to-end driver of termulo.exe under Wine, on an X server and in a Wine prefix of
# the test's own, with German as the system's language.
#   run_driver.sh TERMULO_DRIVER_EXE TERMULO_EXE WORK_FOLDER [SCENARIO]
set -euo pipefail
driver=$1
termulo=$2
work=$3
scenario=${4:-}
root=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$work/scratch${scenario:+-$scenario}
mkdir -p "$work"
rm -rf "$scratch"
mkdir -p "$scratch"
xvfb_pid=
cleanup() {
  # Only the wine server of this test's own prefix, with whatever it still runs.
  WINEPREFIX=$work/wine/prefix wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# shellcheck source=scripts/private-display.sh
source "$root/scripts/private-display.sh"
start_private_display "$work" 1280x1024
export LANG=de_DE.UTF-8

# Wine sees the machine's files under drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
"$root/scripts/wine-run.sh" "$work/wine" "$driver" "$(windows_path "$termulo")" \
  "$(windows_path "$scratch")" ${scenario:+"$scenario"}
