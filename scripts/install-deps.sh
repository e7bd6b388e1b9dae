#!/usr/bin/env bash
# Installs the Debian packages that Termulo needs, and does nothing when all of them are there.
# This is the only place that lists them.
#   scripts/install-deps.sh          build and test
#   scripts/install-deps.sh --bench  also what the benchmarks and the screenshots need
set -euo pipefail

packages=(
  g++ cmake bison clang libclang-rt-14-dev clang-format
  # The program: Qt and the German texts of Qt's own dialogs.
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  # The end-to-end test: the window on an X server of its own, driven through AT-SPI.
  xvfb dbus-x11 at-spi2-core python3-pyatspi xdotool
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(hyperfine bc speedcrunch xvfb xauth xdotool x11-utils imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
