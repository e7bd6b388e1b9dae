#!/usr/bin/env bash
# What the sweep of leftover temporary files costs a save in a folder that many share: the
# median processor time of a save of termulo-cli into a folder with 200,000 temporary names of other
# users, PID namespaces and machines (".termulo-..."), against the same save into an empty
# folder. The difference is what those names cost.
#
# Usage: bench/save_sweep.sh [TERMULO_CLI]   (default: build/release/cli/termulo-cli)
# Environment: BENCH_SWEEP_NAMES (default 200000), BENCH_SWEEP_RUNS (default 31).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/release/cli/termulo-cli}
names=${BENCH_SWEEP_NAMES:-200000}
runs=${BENCH_SWEEP_RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/crowded"

python3 - "$cli" "$work" "$names" "$runs" <<'PY'
import os, statistics, subprocess, sys

cli, work, count, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
crowded = os.path.join(work, "crowded")
# Names of both forms the program has used, with process numbers that have ended here, as
# other users' or other namespaces' saves leave them; owned by another user where root can.
for i in range(count):
    if i % 2:
        name = f".termulo-{i:016x}-{100000 + i}-{i:x}.tmp"
    else:
        name = f".termulo-{4000000 + i}-{i:x}.tmp"
    path = os.path.join(crowded, name)
    os.close(os.open(path, os.O_CREAT | os.O_WRONLY, 0o600))
    if os.geteuid() == 0:
        os.chown(path, 65534, 65534)


def median_save(folder):
    """The median processor time (user and system) of a save, which other programs on the
    machine disturb less than the time on the clock."""
    times = []
    for _ in range(runs):
        process = subprocess.Popen([cli, "-s", os.path.join(folder, "s.tul"), "1"],
                                   stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        if status != 0:
            sys.exit(f"the save failed: {status}")
        times.append(usage.ru_utime + usage.ru_stime)
    return statistics.median(times)


median_save(crowded)  # the folder's names into the cache
empty = median_save(os.path.join(work, "empty"))
full = median_save(crowded)
left = len(os.listdir(crowded)) - 1
print(f"save into an empty folder:            {empty * 1000:8.2f} ms (median of {runs})")
print(f"save beside {count} foreign names: {full * 1000:8.2f} ms (median of {runs})")
print(f"cost of the foreign names:            {(full - empty) * 1000:8.2f} ms; "
      f"{left} of them left")
PY
