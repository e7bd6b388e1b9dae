#!/usr/bin/env bash
# Runs the end-to-end test of the desktop program: the real termulo on an X server of its own
# (Xvfb), in a D-Bus session of its own with the accessibility bus, driven through AT-SPI by
# termulo_e2e.py. Needs no display and no desktop; bounded in time.
#
# Usage: tests/e2e/run_e2e.sh PATH_TO_TERMULO
set -euo pipefail

termulo=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's Python, which has python3-pyatspi; not whatever python3 comes first in PATH.
python=/usr/bin/python3

for tool in Xvfb dbus-run-session xdotool timeout "$python"; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_e2e.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "run_e2e.sh: python3-pyatspi is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/private-display.sh
source "$here/../../scripts/private-display.sh"
start_private_display "$work" 1280x1024

# A clean home, so that no settings of an earlier run count; the state file to load lies there.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The test program may run under a preset that chooses Qt's offscreen platform.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
cd "$work/home"

timeout --kill-after=10 180 dbus-run-session -- "$python" "$here/termulo_e2e.py" "$termulo"
