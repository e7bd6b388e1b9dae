#!/usr/bin/env bash
# termulo-cli.exe speaks the language that the environment names, else the language of the
# user's Windows, from the catalogue beside it; without a whole catalogue it speaks English.
#   language_windows.sh CLI CATALOGUE RUNNER ...
set -u
program=$1
catalogue=$2
shift 2
runner=("$@")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# Whether `program --help`, run with only the locale variables given, begins with EXPECTED.
#   help_begins EXPECTED [VARIABLE=VALUE ...]
help_begins() {
  expected=$1
  shift
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" "${runner[@]}" "$program" --help \
    > "$work/help" 2> "$work/help-errors"
  status=$?
  line=$(head -n 1 "$work/help" | tr -d '\r')
  case $line in
    "$expected"*) ;;
    *) fail "$program --help with ${*:-no locale} began: $line" ;;
  esac
  [ "$status" = 0 ] || fail "$program --help with $* exited $status"
  [ ! -s "$work/help-errors" ] || fail "$program --help with $* said: $(cat "$work/help-errors")"
}

for locale in "LANG=de_DE.UTF-8" "LC_ALL=de_DE.UTF-8" "LANG=C.UTF-8 LC_MESSAGES=de_DE.UTF-8" \
  "LANG=C.UTF-8 LANGUAGE=fr:de" "LANG=de_AT.UTF-8" "LANG=de"; do
  read -ra variables <<<"$locale"
  help_begins "Aufruf: " "${variables[@]}"
done
for locale in "LANG=de_DE.UTF-8 LC_MESSAGES=C" "LC_ALL=C LANGUAGE=de" "LANG=C" \
  "LANG=fr_FR.UTF-8" "LANG=C.UTF-8 LANGUAGE=C:de" "LANG=C.UTF-8 LANGUAGE=x/../de"; do
  read -ra variables <<<"$locale"
  help_begins "Usage: " "${variables[@]}"
done

# Without any of the variables the language of Windows counts, which Wine takes from its own
# LANG: the command interpreter removes the variable before it starts the program.
for pair in "de_DE.UTF-8 Aufruf: " "C.UTF-8 Usage: "; do
  locale=${pair%% *}
  expected=${pair#* }
  line=$(cd "$(dirname "$program")" &&
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "${runner[@]}" cmd /c \
      "set LANG=&& $(basename "$program") --help" | head -n 1 | tr -d '\r')
  case $line in
    "$expected"*) ;;
    *) fail "--help on a Windows of $locale began: $line" ;;
  esac
done

# The reason of a failed load in words of the program's own, in either language.
printf '[Allgemein]\nVersion = 0.52\nhello\n' > "$work/text.tul"
for pair in 'C line 3: no "=" in the line' 'de_DE.UTF-8 Zeile 3: kein "=" in der Zeile'; do
  locale=${pair%% *}
  reason=${pair#* }
  (cd "$work" && LC_ALL=$locale "${runner[@]}" "$program" -l text.tul 1+1 > stdout 2> stderr)
  status=$?
  printf 'Der Zustand von MathEngine() konnte nicht geladen werden !\r\n' > "$work/expected"
  printf 'termulo-cli: text.tul: %s\r\n' "$reason" >> "$work/expected"
  cmp -s "$work/stderr" "$work/expected" || fail "load under $locale said: $(cat "$work/stderr")"
  [ "$status" = 2 ] || fail "load under $locale exited $status"
  [ ! -s "$work/stdout" ] || fail "load under $locale printed: $(cat "$work/stdout")"
done

# A copy of the program in a folder whose name only the wide interfaces hold, with a whole
# catalogue, a cut one, an empty one, one of another kind of file and a crafted one.
folder="$work/Zähler Ordner"
mkdir -p "$folder/share/locale/de/LC_MESSAGES"
cp "$program" "$folder/"
program="$folder/$(basename "$program")"
copy="$folder/share/locale/de/LC_MESSAGES/termulo.mo"
cp "$catalogue" "$copy"
help_begins "Aufruf: " LANG=de_DE.UTF-8
head -c 1000 "$catalogue" > "$copy"
help_begins "Usage: " LANG=de_DE.UTF-8
: > "$copy"
help_begins "Usage: " LANG=de_DE.UTF-8
printf '[Allgemein]\nVersion = 0.52\n' > "$copy"
help_begins "Usage: " LANG=de_DE.UTF-8
# A crafted one: a million entries whose texts all lie in one run of a megabyte, each a longer
# end of it than the one before, so that comparing each with the one before reads the run
# over and over. It must give English at once, not after minutes.
python3 - "$copy" <<'PY'
import struct, sys
count = 1_000_000
texts = 28 + 8 * count
entries = b"".join(struct.pack("<II", length, texts + count - length)
                   for length in range(1, count + 1))
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<7I", 0x950412DE, 0, count, 28, 28, 0, 0))
    out.write(entries + b"a" * count + b"\0")
PY
runner_before=("${runner[@]}")
runner=(timeout 60 "${runner[@]}")
help_begins "Usage: " LANG=de_DE.UTF-8
runner=("${runner_before[@]}")

[ "$failed" = 0 ] && echo "language: German and English as asked, English without a catalogue"
exit "$failed"
