#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all: the engine and state file benchmarks, the
# memory run of ten million lines, and termulo-cli against bc.
#
# Usage: bench/run.sh [BUILD_DIR [BENCHMARK_FLAG ...]]
#   Without BUILD_DIR the bench preset is configured and built (build/bench). A BUILD_DIR that
#   holds no configured build is configured as a Release build; either way the benchmarks are
#   switched on in it. The flags go to termulo_bench, e.g. --benchmark_repetitions=5.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --bench
if [[ $# -ge 1 ]]; then
  build=$1
  shift
  fresh=()
  [[ -f $build/CMakeCache.txt ]] || fresh=(-DCMAKE_BUILD_TYPE=Release)
  cmake -S "$root" -B "$build" "${fresh[@]}" -DTERMULO_BUILD_BENCH=ON >/dev/null
else
  build=$root/build/bench
  (cd "$root" && cmake --preset bench >/dev/null)
fi
cmake --build "$build" --target termulo_bench termulo-cli --parallel "$(nproc)" >/dev/null

echo "== termulo_bench $*"
"$build/bench/termulo_bench" "$@"
echo
echo "== termulo_bench --memory"
"$build/bench/termulo_bench" --memory
echo
echo "== bench/cli_vs_bc.sh $build"
"$root/bench/cli_vs_bc.sh" "$build"
