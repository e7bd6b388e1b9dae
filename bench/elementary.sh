#!/usr/bin/env bash
# The engine's elementary functions against the C library's: time per call per function and the
# share of slow paths (termulo_elementary_bench), then the cost of a fresh line with either
# (termulo_fresh_line and termulo_fresh_line_glibc, alternately, 5 runs each, median).
#
# Usage: bench/elementary.sh [BUILD_DIR]   (default: the bench preset's build/bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
if [[ $# -eq 0 ]]; then
  (cd "$root" && cmake --preset bench >/dev/null)
fi
cmake --build "$build" --target termulo_elementary_bench termulo_fresh_line \
  termulo_fresh_line_glibc --parallel "$(nproc)" >/dev/null

echo "== termulo_elementary_bench"
"$build/bench/termulo_elementary_bench"
echo
echo "== a fresh engine, one line (median ns of 5 runs each)"
ours=$(mktemp)
library=$(mktemp)
trap 'rm -f "$ours" "$library"' EXIT
for _ in 1 2 3 4 5; do
  "$build/bench/termulo_fresh_line" >>"$ours"
  "$build/bench/termulo_fresh_line_glibc" >>"$library"
done
median() { grep -F -- "$1	" "$2" | cut -f2 | sort -n | sed -n 3p; }
printf '%-24s %10s %12s %6s\n' line engine "C library" ratio
while IFS=$'\t' read -r line _ _; do
  a=$(median "$line" "$ours")
  b=$(median "$line" "$library")
  awk -v line="$line" -v a="$a" -v b="$b" 'BEGIN { printf "%-24s %10s %12s %6.2f\n", line, a, b, a / b }'
done < <(head -2 "$ours")
