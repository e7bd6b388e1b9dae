# Sourced by the benchmark scripts of termulo-cli: sets `cli` to the program in the build folder
# `build`, and stops the script when one of the tools it names is missing.
#   require_cli_and_tools TOOL ...
require_cli_and_tools() {
  local script candidate tool
  script=$(basename "$0")
  cli=
  for candidate in "$build/cli/termulo-cli" "$build/termulo-cli"; do
    if [[ -x $candidate ]]; then
      cli=$candidate
      break
    fi
  done
  if [[ -z $cli ]]; then
    echo "$script: no termulo-cli in $build (build the target termulo-cli first)" >&2
    exit 2
  fi
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$script: $tool is missing" >&2
      exit 2
    fi
  done
}
