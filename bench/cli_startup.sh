#!/usr/bin/env bash
# Times the start-up of termulo-cli for one line against `bc -l` for the same line, side by
# side, each run without a shell in between. Further builds of termulo-cli (other link
# choices, say) can be measured in the same run.
#
# Usage: bench/cli_startup.sh [BUILD_DIR [OTHER_TERMULO_CLI ...]]   (default: build/release)
# Environment: BENCH_START_RUNS (runs per round, default 200), BENCH_ROUNDS (default 3).
#
# Other programs load the machine unevenly, so hyperfine runs every command in several rounds,
# in turned order, and the figure of a command is the median of its round medians.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
shift $(($# > 0 ? 1 : 0))
runs=${BENCH_START_RUNS:-200}
rounds=${BENCH_ROUNDS:-3}

# shellcheck source=bench/cli_common.sh
source "$root/bench/cli_common.sh"
require_cli_and_tools hyperfine bc awk

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# bc's `quit` ends it without waiting for standard input.
printf '1+2\nquit\n' >"$work/line.bc"

q() { printf '%q' "$1"; }
names=("termulo-cli 1+2" "bc -l line")
commands=("$(q "$cli") 1+2" "bc -l $(q "$work/line.bc")")
for other in "$@"; do
  names+=("$other 1+2")
  commands+=("$(q "$other") 1+2")
done

for ((round = 0; round < rounds; round++)); do
  arguments=()
  for ((i = 0; i < ${#names[@]}; i++)); do
    j=$(((i + round) % ${#names[@]}))
    arguments+=(-n "${names[j]}" "${commands[j]}")
  done
  hyperfine -N --style basic --warmup 20 --runs "$runs" --export-csv "$work/round$round.csv" \
    "${arguments[@]}" >&2
done

# Column 4 of hyperfine's CSV is the median in seconds.
# The figures are read and printed with a decimal point whatever the locale of the commands.
cat "$work"/round*.csv | LC_ALL=C awk -F, -v rounds="$rounds" -v runs="$runs" '
  $1 != "command" {
    if (!($1 in times)) name[++n] = $1
    times[$1] = times[$1] " " $4
  }
  function median(list,    values, count, i, j, t) {
    count = split(list, values, " ")
    for (i = 1; i <= count; i++)
      for (j = i + 1; j <= count; j++)
        if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
  }
  END {
    printf "\nStart-up for one line (median of %d rounds of %d runs)\n", rounds, runs
    bc = median(times["bc -l line"])
    for (i = 1; i <= n; i++) {
      t = median(times[name[i]])
      printf "  %-40s %7.2f ms  %5.2fx bc -l\n", name[i], t * 1000, t / bc
    }
    printf "  target: termulo-cli at most the time of bc -l (1.00x)\n"
  }'
