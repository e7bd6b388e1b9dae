#!/usr/bin/env bash
# Installs Termulo silently under Wine, in a prefix of its own, checks what the installation
# left, calculates with the installed termulo-cli.exe, uninstalls silently and checks that
# nothing of it is left.
#   check_installer.sh SETUP.exe WINE_RUN WINE_FOLDER START_PROGRAM
set -euo pipefail
setup=$1 wine_run=$2 folder=$3 start_program=$4

rm -rf "$folder"
mkdir -p "$folder"
export WINEPREFIX=$folder/prefix WINEDEBUG=-all
# A file started by path under Wine needs its run bit.
cp "$setup" "$folder/setup.exe"
chmod +x "$folder/setup.exe"

install_dir="$WINEPREFIX/drive_c/Program Files/Termulo"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Termulo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Termulo'
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

"$wine_run" "$folder" "$folder/setup.exe" /S
wineserver -w

for file in termulo-cli.exe "$start_program" termulo.ico LICENSE.txt uninstall.exe \
  share/locale/de/LC_MESSAGES/termulo.mo; do
  [[ -f $install_dir/$file ]] || fail "not installed: $file"
done
[[ -f $shortcut ]] || fail "no Start menu entry Termulo"
entry=$("$wine_run" "$folder" reg query "$key" 2>/dev/null | tr -d '\r') || true
for value in "DisplayName    REG_SZ    Termulo" "Publisher    REG_SZ    die Termulo-Autoren" \
  "DisplayVersion    REG_SZ    " "DisplayIcon    REG_SZ    C:\\Program Files\\Termulo\\termulo.ico" \
  "EstimatedSize    REG_DWORD    0x" "UninstallString    REG_SZ"; do
  grep -qF -e "$value" <<<"$entry" || fail "uninstall key lacks: $value"
done

result=$("$wine_run" "$folder" "$install_dir/termulo-cli.exe" 1+1 | od -c | tr -s ' ')
[[ $result == *"2 \r \n"* ]] || fail "installed termulo-cli.exe 1+1 printed: $result"
# The catalogue beside the installed program.
help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 \
  "$wine_run" "$folder" "$install_dir/termulo-cli.exe" --help | head -n 1)
[[ $help == "Aufruf: "* ]] || fail "installed termulo-cli.exe --help in German began: $help"

"$wine_run" "$folder" "$install_dir/uninstall.exe" /S
wineserver -w

[[ ! -e $install_dir ]] || fail "left after uninstalling: $(ls -A "$install_dir")"
[[ ! -e $shortcut ]] || fail "Start menu entry left after uninstalling"
if "$wine_run" "$folder" reg query "$key" >/dev/null 2>&1; then
  fail "uninstall key left after uninstalling"
fi
wineserver -k || true
[[ $failed == 0 ]] && echo "installer: installed, ran, uninstalled"
exit "$failed"
