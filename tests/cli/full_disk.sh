#!/bin/sh
# A save of termulo-cli onto a full file system keeps the old file, leaves no other and says why.
# Needs root to mount a small file system; exits 77 (skipped) where it cannot.
#   full_disk.sh [RUNNER ...] CLI
set -u
[ "$(id -u)" = 0 ] || exit 77
work=$(mktemp -d) || exit 1
mkdir "$work/full"
if ! mount -t tmpfs -o size=4k tmpfs "$work/full" 2>/dev/null; then
  rmdir "$work/full" "$work"
  exit 77
fi
trap 'umount "$work/full"; rm -rf "$work"' EXIT

printf 'old' > "$work/full/state.tul"
# More variables than the file system has room for.
i=0
while [ $i -lt 400 ]; do
  echo "def variable_$i = $i.5"
  i=$((i + 1))
done > "$work/lines"

"$@" --save "$work/full/state.tul" < "$work/lines" > /dev/null 2> "$work/stderr"
status=$?
failed=0
[ "$status" = 2 ] || { echo "exit status $status, expected 2"; failed=1; }
grep -Eq "No space left on device|Disk full" "$work/stderr" || { echo "no reason given:"; cat "$work/stderr"; failed=1; }
[ "$(cat "$work/full/state.tul")" = old ] || { echo "the old file changed"; failed=1; }
left=$(ls -A "$work/full")
[ "$left" = state.tul ] || { echo "left in the folder: $left"; failed=1; }
exit "$failed"
