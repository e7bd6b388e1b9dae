#!/usr/bin/env bash
# Unpacks the portable archive as a user would and runs its termulo-cli.exe from there: it
# calculates, and finds its German catalogue in the folder it came in.
#   check_archive.sh CMAKE ARCHIVE.zip RUNNER ...
set -euo pipefail
cmake=$1 archive=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

(cd "$work" && "$cmake" -E tar xf "$archive")
program=$(find "$work" -name termulo-cli.exe)
[[ -n $program ]] || { echo "FAILED: no termulo-cli.exe in $archive"; exit 1; }

result=$("$@" "$program" 1+1 | tr -d '\r')
[[ $result == 2 ]] || fail "termulo-cli.exe 1+1 from the archive printed: $result"
help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$@" "$program" --help |
  head -n 1)
[[ $help == "Aufruf: "* ]] || fail "termulo-cli.exe --help in German from the archive began: $help"
[[ $failed == 0 ]] && echo "archive: unpacked, calculated, spoke German"
exit "$failed"
