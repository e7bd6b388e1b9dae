#!/bin/sh
# Runs one golden case of termulo-cli and compares what it did with what the case expects.
#
#   run_case.sh CLI CASE_DIR [TEXT ...]
#
# CASE_DIR holds:
#   args       the arguments, one per line (optional)
#   stdin      the bytes fed to standard input (optional; else nothing)
#   status     the expected exit status
#   stdout     the expected standard output, byte for byte (optional when TEXTs are given)
#   stderr     the expected standard error, byte for byte (optional), or
#   stderr-nonempty  present when standard error must say something, in words of the program's
#              choosing; without either file standard error must stay empty.
# Each TEXT must occur in standard output (for output whose wording is free, like --help).
# For the Windows edition TERMULO_CASE_RUNNER names the emulator that starts CLI, and
# TERMULO_CASE_CRLF=1 says that its text output ends lines with CR LF: the expected files are
# compared with CR LF line ends then.
set -u

cli=$1
case_dir=$2
shift 2

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

input=/dev/null
[ -f "$case_dir/stdin" ] && input=$case_dir/stdin

# The expected texts are kept while the positional parameters are rebuilt from args.
: > "$work/texts"
for text in "$@"; do
  printf '%s\n' "$text" >> "$work/texts"
done

set --
if [ -f "$case_dir/args" ]; then
  while IFS= read -r argument || [ -n "$argument" ]; do
    set -- "$@" "$argument"
  done < "$case_dir/args"
fi

${TERMULO_CASE_RUNNER:-} "$cli" "$@" < "$input" > "$work/stdout" 2> "$work/stderr"
status=$?

# What the case expects, with the line ends of the program under test.
expected() {
  if [ "${TERMULO_CASE_CRLF:-0}" = 1 ]; then
    sed 's/$/\r/' "$case_dir/$1" > "$work/expected-$1"
    # sed gives a last line without LF a CR it must not have.
    if [ -n "$(tail -c 1 "$case_dir/$1")" ]; then
      head -c -1 "$work/expected-$1" > "$work/expected-$1.cut"
      mv "$work/expected-$1.cut" "$work/expected-$1"
    fi
    echo "$work/expected-$1"
  else
    echo "$case_dir/$1"
  fi
}

failed=0
expected_status=$(cat "$case_dir/status")
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi

if [ -f "$case_dir/stdout" ]; then
  expected_stdout=$(expected stdout)
  if ! cmp -s "$work/stdout" "$expected_stdout"; then
    echo "standard output differs (bytes expected <, got >):"
    od -c "$expected_stdout" > "$work/expected.od"
    od -c "$work/stdout" > "$work/actual.od"
    diff "$work/expected.od" "$work/actual.od" | head -40
    failed=1
  fi
elif [ ! -s "$work/texts" ]; then
  echo "the case gives neither stdout nor texts to look for"
  failed=1
fi

while IFS= read -r text; do
  if ! grep -qF -e "$text" "$work/stdout"; then
    echo "standard output lacks: $text"
    failed=1
  fi
done < "$work/texts"

if [ -f "$case_dir/stderr" ]; then
  expected_stderr=$(expected stderr)
  if ! cmp -s "$work/stderr" "$expected_stderr"; then
    echo "standard error differs:"
    diff "$expected_stderr" "$work/stderr"
    failed=1
  fi
elif [ -f "$case_dir/stderr-nonempty" ]; then
  if [ ! -s "$work/stderr" ]; then
    echo "standard error is empty"
    failed=1
  fi
elif [ -s "$work/stderr" ]; then
  echo "unexpected standard error:"
  cat "$work/stderr"
  failed=1
fi

exit "$failed"
