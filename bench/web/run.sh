#!/usr/bin/env bash
# Builds the browser edition and the native termulo-cli and runs web_bench.mjs on the 100,000
# random lines of compare_editions.py and the 100,000 that its generator makes after them.
# Usage: bench/web/run.sh [ROUNDS]   (visits of each page at start-up, 41 unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target termulo-cli >/dev/null
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
python3 -c '
import random, sys
sys.path.insert(0, "tests/cli")
import compare_editions
rng = random.Random(20261216)
print("\n".join(compare_editions.expression(rng) for _ in range(200000)))' >"$lines"
node bench/web/web_bench.mjs build/web/web/site build/release/cli/termulo-cli "$lines" "${1:-41}"
