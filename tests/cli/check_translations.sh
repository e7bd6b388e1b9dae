#!/bin/sh
# Fails when a text of termulo-cli is missing from a translation, is left untranslated there or
# is marked fuzzy: the texts are taken from the sources as they are now, not from po/termulo.pot.
#   check_translations.sh MSGCMP PO_FILE ... -- XGETTEXT [ARGUMENT ...]
set -u
msgcmp=$1
shift
translations=
while [ "$1" != "--" ]; do
  translations="$translations $1"
  shift
done
shift

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$@" --output="$work/termulo.pot" || exit 1
status=0
for po in $translations; do
  "$msgcmp" "$po" "$work/termulo.pot" || status=1
done
exit "$status"
