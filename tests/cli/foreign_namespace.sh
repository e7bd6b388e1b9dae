#!/usr/bin/env bash
# A save in another PID namespace, as in a container, into a folder that both share on a file
# system without unnamed temporary files (a FUSE mount): while its named temporary file waits
# to be renamed, a save of this namespace goes into the same folder. The other save must keep
# its temporary file and end well. Its process number is made one that has ended here, so that
# only the namespace tells the two apart.
#   foreign_namespace.sh TERMULO_CLI FAULT_INJECTION_LIBRARY
# Needs root for the namespaces and the mount, and bindfs; exits 77 (skipped) without them.
set -euo pipefail
cli=$1
faults=$2
if [[ $(id -u) != 0 ]] || ! command -v bindfs >/dev/null; then
  echo "skipped: needs root and bindfs"
  exit 77
fi
# The mounts of the test stay in a mount namespace of its own.
if [[ -z ${TERMULO_PRIVATE_MOUNTS:-} ]]; then
  exec env TERMULO_PRIVATE_MOUNTS=1 unshare --mount --propagation private "$0" "$@"
fi
work=$(mktemp -d)
cleanup() {
  fusermount -u "$work/shared" 2>/dev/null || umount "$work/shared" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/backing" "$work/shared"
bindfs "$work/backing" "$work/shared"
python3 - "$work/shared" <<'PY'
import os, sys
try:
    os.close(os.open(sys.argv[1], os.O_TMPFILE | os.O_WRONLY, 0o600))
    sys.exit("the FUSE mount takes unnamed temporary files: the test would prove nothing")
except OSError:
    pass
PY

# A process number that has ended here, which the other namespace's save will have.
ended=$(sh -c 'echo $$')
unshare --pid --fork --mount-proc sh -c '
  echo $(('"$ended"' - 1)) > /proc/sys/kernel/ns_last_pid
  LD_PRELOAD="$1" ASAN_OPTIONS=verify_asan_link_order=0 TERMULO_RENAME_WAITS="$2/gate" "$3" -s "$2/shared/theirs.tul" "def there = 1"
  echo "exit $?"' sh "$faults" "$work" "$cli" >"$work/theirs.out" 2>&1 &
theirs=$!
for _ in $(seq 1 1000); do
  [[ -e $work/gate.READY ]] && break
  sleep 0.01
done
in_flight=$(cd "$work/backing" && ls -A | grep '^\.termulo-.*\.tmp$' || true)
if [[ -z $in_flight ]]; then
  echo "FAIL: the other namespace's save has no temporary file in flight"
  cat "$work/theirs.out"
  exit 1
fi
echo "in flight in the other namespace, as process $ended there: $in_flight"

status=0
"$cli" -s "$work/shared/ours.tul" "def here = 2" >/dev/null || status=$?
if [[ $status != 0 ]]; then
  echo "FAIL: the save of this namespace ended with $status"
  status=1
fi
if [[ ! -e $work/backing/$in_flight ]]; then
  echo "FAIL: the save of this namespace removed the other's temporary file"
  status=1
fi
touch "$work/gate"
wait "$theirs"
cat "$work/theirs.out"
if [[ $(tail -n 1 "$work/theirs.out") != "exit 0" ]] || ! grep -q '^there = 1' "$work/backing/theirs.tul"; then
  echo "FAIL: the other namespace's save did not end well"
  status=1
fi
left=$(cd "$work/backing" && ls -A | grep '^\.termulo-' || true)
if [[ -n $left ]]; then
  echo "FAIL: left behind: $left"
  status=1
fi
[[ $status == 0 ]] && echo "the other namespace's save survived"
exit "$status"
