#!/usr/bin/env bash
# Times termulo-cli against `bc -l` in one run: a million lines through standard input, and the
# start-up for a single line (bench/cli_startup.sh). Also checks that what the CLI prints for
# the million lines is byte-identical to the line-by-line result.
#
# Usage: bench/cli_vs_bc.sh [BUILD_DIR]       (default: build/release)
# Environment: BENCH_LINES (default 1000000), BENCH_RUNS (default 5), BENCH_START_RUNS (200).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
lines=${BENCH_LINES:-1000000}
runs=${BENCH_RUNS:-5}
start_runs=${BENCH_START_RUNS:-200}

# shellcheck source=bench/cli_common.sh
source "$root/bench/cli_common.sh"
require_cli_and_tools hyperfine bc awk xargs cmp

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) print i "*3+7/2" }' >"$work/lines.txt"

# Output check. The reference computes the same double arithmetic and prints it with the CLI's
# format; the argument batches calculate the same lines through the engine without the
# standard-input path.
check=ok
if ! "$cli" <"$work/lines.txt" >"$work/stdin.out"; then
  echo "termulo-cli reported a failed line on standard input" >&2
  check=failed
fi
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "%.15g\n", i * 3 + 7 / 2 }' \
  >"$work/reference.out"
if ! xargs -d '\n' -n 10000 "$cli" <"$work/lines.txt" >"$work/arguments.out"; then
  echo "termulo-cli reported a failed line among its arguments" >&2
  check=failed
fi
if ! cmp -s "$work/stdin.out" "$work/reference.out"; then
  echo "MISMATCH: termulo-cli's output differs from the reference:" >&2
  cmp "$work/stdin.out" "$work/reference.out" >&2 || true
  check=failed
fi
if ! cmp -s "$work/stdin.out" "$work/arguments.out"; then
  echo "MISMATCH: standard input and argument batches give different output:" >&2
  cmp "$work/stdin.out" "$work/arguments.out" >&2 || true
  check=failed
fi

q_cli=$(printf '%q' "$cli")
q_lines=$(printf '%q' "$work/lines.txt")
hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$work/throughput.csv" \
  -n termulo-cli "$q_cli < $q_lines > /dev/null" \
  -n "bc -l" "bc -l < $q_lines > /dev/null" >&2

# Median seconds of a command from hyperfine's CSV (command,mean,stddev,median,...): on a busy
# machine the median is not pulled up by the odd descheduled run.
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$1"; }

cli_time=$(median "$work/throughput.csv" termulo-cli)
bc_time=$(median "$work/throughput.csv" "bc -l")

awk -v n="$lines" -v runs="$runs" -v c="$cli_time" -v b="$bc_time" 'BEGIN {
  printf "\n%d lines `i*3+7/2` through standard input, output to /dev/null (median of %d runs)\n", n, runs
  printf "  termulo-cli  %8.3f s  %12.0f lines/s\n", c, n / c
  printf "  bc -l        %8.3f s  %12.0f lines/s\n", b, n / b
  printf "  termulo-cli: %.2fx the lines per second of bc -l (target: at least 10x)\n", b / c
}'
BENCH_START_RUNS=$start_runs "$root/bench/cli_startup.sh" "$build"
if [[ $check == ok ]]; then
  echo "Output of the $lines lines: byte-identical to the reference and to the argument batches"
else
  echo "Output of the $lines lines: MISMATCH (see above)"
  exit 1
fi
