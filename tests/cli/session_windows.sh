#!/bin/sh
# Sessions of the Windows edition on one file: side by side they keep every definition and what
# the file holds beyond the state; a read-only file is refused before the first line.
#   session_windows.sh [RUNNER ...] CLI
set -u
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

printf '; Notizen\r\n[Variablen]\r\nold = 1\r\n[Allgemein]\r\nVersion = 0.52\r\n[Konto]\r\nNummer = 4711\r\n' > s.tul
i=1
while [ $i -le 10 ]; do
  "$@" -S s.tul "def v$i = $i" > "out$i" 2>&1 &
  i=$((i + 1))
done
wait
i=1
while [ $i -le 10 ]; do
  [ "$(tr -d '\r' < "out$i")" = "$i" ] || { echo "session $i:"; cat "out$i"; failed=1; }
  grep -q "^v$i = $i.000000000000000" s.tul || { echo "v$i lost"; failed=1; }
  i=$((i + 1))
done
for kept in '; Notizen' 'old = 1' 'Nummer = 4711'; do
  grep -q "^$kept" s.tul || { echo "'$kept' lost:"; cat s.tul; failed=1; }
done

chmod 444 s.tul
"$@" -S s.tul "def z = 1" > out 2> err
status=$?
[ "$status" = 2 ] || { echo "read-only file: exit status $status, expected 2"; failed=1; }
[ ! -s out ] || { echo "read-only file: a line was calculated"; failed=1; }
grep -q "s.tul: Access denied" err || { echo "read-only file: no reason:"; cat err; failed=1; }
exit "$failed"
