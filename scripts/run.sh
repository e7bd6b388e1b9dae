#!/usr/bin/env bash
# Sets up what building and starting Termulo needs, builds both programs and starts the window.
# Afterwards `cmake --install build/release` installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target termulo termulo-cli
exec build/release/ui/termulo "$@"
