#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, made on first use:
#   scripts/wine-run.sh WINE_FOLDER PROGRAM.exe [ARGUMENT ...]
# The build's tests use it as their emulator; tests that run at once share the prefix.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
export WINEPREFIX=$folder/prefix WINEDEBUG=-all
# No offer to download Mono or Gecko: nothing here needs them. No menu entries or file types of
# installed programs in the desktop of the user who runs the tests.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's own windows open on a private display when the caller gives one; without it Wine
# still runs console programs.
{
  flock 9
  if [[ ! -f $WINEPREFIX/.termulo-ready ]]; then
    wineboot -i >"$folder/wineboot.log" 2>&1
    wineserver -w
    touch "$WINEPREFIX/.termulo-ready"
  fi
} 9>"$folder/prefix.lock"
# A server that outlives this run keeps none of the caller's pipes open.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
