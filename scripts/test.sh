#!/usr/bin/env bash
# Sets up everything and runs all tests: the format check, the release build with every test,
# the benchmarks compiled in their own build folder, the Windows edition under Wine and the
# aarch64 one under qemu-user with the same results as the Linux one on 100,000 random lines and
# the same bits of the elementary functions, every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a short run, and last the Debian package,
# built, checked, installed and removed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
jobs=$(nproc)
fuzz_seconds=${TERMULO_FUZZ_SECONDS:-60}

echo "Checking the format of the C++ files"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset bench
cmake --build --preset bench -j "$jobs"

echo "The Windows edition, cross-compiled and tested under Wine"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# Under load Wine's client now and then fails to reach its server and ends at once with status 1
# and no output, before the program starts; a test that fails for a real fault fails again.
ctest --preset windows -j "$jobs" --repeat until-pass:2
tests/cli/compare_editions.py build/release/cli/termulo-cli \
  "scripts/wine-run.sh $PWD/build/windows/wine build/windows/cli/termulo-cli.exe"

echo "The engine and termulo-cli for aarch64, cross-compiled and tested under qemu-user"
cmake --preset aarch64
cmake --build --preset aarch64 -j "$jobs"
ctest --preset aarch64 -j "$jobs"
aarch64_runner="qemu-aarch64 -L /usr/aarch64-linux-gnu"
tests/cli/compare_editions.py build/release/cli/termulo-cli \
  "$aarch64_runner build/aarch64/cli/termulo-cli" --other aarch64
echo "The elementary functions' bits, the same on x86-64, aarch64 and Windows"
tests/engine/compare_bits.py build/release/tests/engine/termulo_elementary_bits \
  "$aarch64_runner build/aarch64/tests/engine/termulo_elementary_bits" \
  "scripts/wine-run.sh $PWD/build/windows/wine build/windows/tests/engine/termulo_elementary_bits.exe"

echo "The browser edition: its engine under node against the native one, and the page in chromium"
cmake --preset web
cmake --build --preset web -j "$jobs"
tests/cli/compare_editions.py build/release/cli/termulo-cli "node build/web/web/calculate_lines.js" --other WebAssembly
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
node tests/web/page_test.mjs build/web/web/site

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
for target in fuzz_calculate fuzz_load_state fuzz_merge_state fuzz_catalogue; do
  name=${target#fuzz_}
  corpus=build/fuzz/corpus-$name
  mkdir -p "$corpus"
  dict=()
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  echo "Fuzzing $target for $fuzz_seconds seconds"
  "build/fuzz/fuzz/$target" "${dict[@]}" -max_total_time="$fuzz_seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "fuzz/corpus/$name"
done
scripts/check-package.sh
echo "All tests passed."
