#!/usr/bin/env bash
# One long line in the Windows dialog under Wine: set into the expression field, pasted into the
# emptied field and calculated, for each length given; a line not shown or calculated whole fails.
# A length alone is a line of digits and operators ("1+1+...+1"), "letters:" before it a line
# with a letter every six characters ("e*0+1+...+1").
#
# Usage: bench/win/long_line.sh [WINDOWS_BUILD_DIR] [[letters:]CHARACTERS ...]
#        (defaults: build/windows, and 10000 40000 100000 letters:100000 letters:1000000)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
windows_build=${1:-$root/build/windows}
shift || true
lengths=("$@")
[[ ${#lengths[@]} -gt 0 ]] || lengths=(10000 40000 100000 letters:100000 letters:1000000)

exe=$windows_build/win/termulo.exe
driver=$windows_build/win/tests/termulo-longline.exe
for program in "$exe" "$driver"; do
  if [[ ! -f $program ]]; then
    echo "long_line.sh: no $program (build the targets termulo and termulo-longline first)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  WINEPREFIX=$work/wine/prefix wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/private-display.sh
source "$root/scripts/private-display.sh"
start_private_display "$work" 1280x1024
export LANG=de_DE.UTF-8

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
for length in "${lengths[@]}"; do
  kind=digits
  if [[ $length == letters:* ]]; then
    kind=letters
    length=${length#letters:}
  fi
  "$root/scripts/wine-run.sh" "$work/wine" "$driver" "$(windows_path "$exe")" "$length" "$kind"
done
