#!/bin/sh
# The dialog program ignores SIGXFSZ, so that a save beyond the file-size limit fails with the
# dialog's message instead of the signal ending the program. Reads the disposition that the
# running program shows in /proc.
#
#   ignores_file_size_signal.sh TERMULO
set -u

QT_QPA_PLATFORM=offscreen "$1" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

mask=
for _ in $(seq 100); do
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  # SIGXFSZ is signal 25, bit 24 of the mask.
  if [ -n "$mask" ] && [ $(( (0x$mask >> 24) & 1 )) -eq 1 ]; then
    exit 0
  fi
  sleep 0.1
done
echo "termulo does not ignore SIGXFSZ (SigIgn: ${mask:-none})"
exit 1
