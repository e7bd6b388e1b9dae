#!/usr/bin/env bash
# Sets up everything, builds Termulo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target termulo
exec build/release/ui/termulo "$@"
