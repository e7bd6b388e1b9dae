#!/usr/bin/env bash
# Fuzzes each target for longer than scripts/test.sh does, one target at a time, and keeps
# what the runs found.
#
# Usage: scripts/fuzz.sh [MINUTES]     minutes per target, 15 when not given
#
# Each target grows its working corpus build/fuzz/corpus-NAME (which scripts/test.sh uses too)
# from the seeds in fuzz/corpus/NAME; it stays there for the next run. Afterwards the fewest
# inputs of the working corpus that reach code the seeds do not reach are merged into
# fuzz/corpus/NAME (libFuzzer's -merge=1, counting code reached rather than how often, which
# keeps the set small), ready to be reviewed and committed; the fuzz replay tests then run them
# in every build.
# An input that crashes, leaks or hangs is kept in build/fuzz/findings-NAME and the script ends
# with status 1: make it a row of the tests and mend the fault.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-15}
if ! [[ $minutes =~ ^[0-9]+$ ]] || [[ $minutes -eq 0 ]]; then
  echo "usage: scripts/fuzz.sh [MINUTES]" >&2
  exit 2
fi

scripts/install-deps.sh --test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_calculate fuzz_load_state fuzz_merge_state

found=0
for target in fuzz_calculate fuzz_load_state fuzz_merge_state; do
  name=${target#fuzz_}
  corpus=build/fuzz/corpus-$name
  findings=build/fuzz/findings-$name
  mkdir -p "$corpus" "$findings"
  dict=()
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  echo "== Fuzzing $target for $minutes minutes"
  status=0
  "build/fuzz/fuzz/$target" "${dict[@]}" -max_total_time=$((minutes * 60)) -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/corpus/$name" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "$target found a fault; the input is in $findings/" >&2
    found=1
  fi
  echo "== Merging new coverage of $target into fuzz/corpus/$name"
  before=$(find "fuzz/corpus/$name" -type f | wc -l)
  "build/fuzz/fuzz/$target" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 \
    "fuzz/corpus/$name" "$corpus" 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true
  after=$(find "fuzz/corpus/$name" -type f | wc -l)
  echo "fuzz/corpus/$name: $before files before, $after after"
done
exit "$found"
