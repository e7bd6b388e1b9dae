#!/usr/bin/env bash
# Installs the Debian packages that Termulo needs, and does nothing when all of them are there.
# This is the only place that lists them.
#   scripts/install-deps.sh          build and start the program (scripts/run.sh)
#   scripts/install-deps.sh --test   also what the tests need (scripts/test.sh)
#   scripts/install-deps.sh --bench  also what the benchmarks and the screenshots need
set -euo pipefail

# Build and start; the toolkit's own dialogs speak German only with its translations.
packages=(g++ cmake pkg-config bison qt6-base-dev qt6-translations-l10n fonts-dejavu-core)
packages+=(libedit-dev librsvg2-bin)
# The catalogues of termulo-cli's texts are built with msgfmt.
packages+=(gettext)
german_locale=false
for option in "$@"; do
  case $option in
    --test)
      # The test suites, the fuzz targets (clang with libFuzzer), the format check, and the
      # benchmark libraries, since the tests also compile the benchmarks.
      packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev clang-format)
      packages+=(libbenchmark-dev libmuparser-dev)
      # termulo-cli through pipes and a pseudo-terminal, and its manual pages; a save killed at
      # its rename (strace) and the peak memory of a load (GNU time).
      packages+=(python3 man-db groff-base strace time)
      # termulo-cli in German: the locale, and the C library's own German texts.
      packages+=(locales libc-l10n)
      german_locale=true
      # Building, checking, installing and starting the Debian package.
      packages+=(dpkg-dev file lintian appstream desktop-file-utils xvfb xdotool x11-utils)
      packages+=(openbox wmctrl)
      # The type of the state files in the system's database, and the program that opens them.
      packages+=(shared-mime-info xdg-utils)
      # The end-to-end test: the window on an X server of its own, driven through AT-SPI.
      packages+=(dbus-x11 at-spi2-core python3-pyatspi)
      # The Windows edition: cross-compiled with mingw-w64 and GoogleTest's sources, tested
      # under Wine, packed with NSIS.
      packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 nsis)
      # The elementary functions checked against MPFR, and the engine built for aarch64 and run
      # under qemu-user.
      packages+=(libmpfr-dev g++-aarch64-linux-gnu qemu-user)
      # A shared folder without unnamed temporary files, for saves from two PID namespaces.
      packages+=(bindfs)
      # The browser edition: emscripten builds it, terser and zopflipng make its scripts and
      # icons small, node runs its engine and npm installs the page test's driver, which runs
      # Debian's chromium headless.
      packages+=(emscripten terser zopfli nodejs chromium)
      # Debian's node comes without npm; a node from elsewhere may bring its own.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    --bench)
      packages+=(libbenchmark-dev libmuparser-dev)
      packages+=(hyperfine bc speedcrunch xvfb xauth xdotool x11-utils imagemagick)
      ;;
    *)
      echo "usage: scripts/install-deps.sh [--test] [--bench]" >&2
      exit 2
      ;;
  esac
done

# The German locale that the tests of termulo-cli run under; generated once.
ensure_german_locale() {
  $german_locale || return 0
  locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && return 0
  echo "Generating the locale de_DE.UTF-8"
  "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
}

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
ensure_german_locale
