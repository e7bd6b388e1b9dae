#!/usr/bin/env bash
# Installs Termulo silently under Wine, in a prefix of its own, once for all users (/ALLUSERS) and
# once for the user alone (/CURRENTUSER), each with termulo-cli on the search path (/PATH);
# checks what each installation left (files, Start menu entry, file type, uninstall key, search
# path), calculates with the installed termulo-cli.exe, uninstalls silently and checks that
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

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
wine_run() { "$wine_run" "$folder" "$@"; }
# The data of a registry value, or nothing; the name (Default) stands for the key's own value.
value() {
  local name=(/v "$2")
  [[ $2 == '(Default)' ]] && name=(/ve)
  wine_run reg query "$1" "${name[@]}" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p" || true
}
key_exists() { wine_run reg query "$1" >/dev/null 2>&1; }

machine_path='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_path='HKCU\Environment'
machine_path_before=$(value "$machine_path" Path)

# check_mode SWITCH ROOT PATH_KEY
check_mode() {
  local switch=$1 root=$2 path_key=$3
  local key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Termulo"
  local classes="$root\\Software\\Classes"
  local path_before
  path_before=$(value "$path_key" Path)

  wine_run "$folder/setup.exe" /S "$switch" /PATH
  wineserver -w

  local location
  location=$(value "$key" InstallLocation)
  [[ -n $location ]] || fail "$switch: no uninstall key $key"
  local install_dir
  install_dir=$(wine_run winepath -u "$location" 2>/dev/null | tr -d '\r')
  case $switch in
    /ALLUSERS) [[ $location == 'C:\Program Files\Termulo' ]] || fail "$switch into $location" ;;
    /CURRENTUSER) [[ $location == *'\AppData\Local\Programs\Termulo' ]] ||
      fail "$switch into $location" ;;
  esac
  for file in termulo-cli.exe "$start_program" termulo.ico LICENSE.txt uninstall.exe \
    share/locale/de/LC_MESSAGES/termulo.mo; do
    [[ -f $install_dir/$file ]] || fail "$switch: not installed: $file"
  done
  local shortcut
  shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Termulo.lnk' | head -n 1)
  case $switch in
    /ALLUSERS) [[ $shortcut == */ProgramData/* ]] || fail "$switch: Start menu entry: $shortcut" ;;
    /CURRENTUSER) [[ $shortcut == */users/*/AppData/Roaming/* ]] ||
      fail "$switch: Start menu entry: $shortcut" ;;
  esac
  local entry
  entry=$(wine_run reg query "$key" 2>/dev/null | tr -d '\r') || true
  for expected in "DisplayName    REG_SZ    Termulo" "Publisher    REG_SZ    die Termulo-Autoren" \
    "DisplayVersion    REG_SZ    " "DisplayIcon    REG_SZ    $location\\termulo.ico" \
    "EstimatedSize    REG_DWORD    0x" "UninstallString    REG_SZ"; do
    grep -qF -e "$expected" <<<"$entry" || fail "$switch: uninstall key lacks: $expected"
  done

  # The file type: .tul files are Termulo-Zustand, shown with its icon, opened by it.
  [[ $(value "$classes\\.tul" '(Default)') == Termulo.Zustand ]] ||
    fail "$switch: .tul is '$(value "$classes\\.tul" '(Default)')'"
  [[ $(value "$classes\\Termulo.Zustand" '(Default)') == Termulo-Zustand ]] ||
    fail "$switch: the file type's name"
  [[ $(value "$classes\\Termulo.Zustand\\DefaultIcon" '(Default)') == "$location\\termulo.ico" ]] ||
    fail "$switch: the file type's icon"
  [[ $(value "$classes\\Termulo.Zustand\\shell\\open\\command" '(Default)') == \
    "\"$location\\$start_program\" \"%1\"" ]] || fail "$switch: the file type's command"

  # The search path of the installation's kind holds the folder once, and a new session finds
  # termulo-cli there.
  local path_now
  path_now=$(value "$path_key" Path)
  [[ ";$path_now;" == *";$location;"* ]] || fail "$switch: $path_key Path is '$path_now'"
  local result
  result=$(wine_run cmd /c termulo-cli 1+1 | tr -d '\r') || true
  [[ $result == 2 ]] || fail "$switch: termulo-cli 1+1 from the search path printed '$result'"
  result=$(wine_run "$install_dir/termulo-cli.exe" 1+1 | od -c | tr -s ' ')
  [[ $result == *"2 \r \n"* ]] || fail "$switch: installed termulo-cli.exe 1+1 printed: $result"
  # The catalogue beside the installed program.
  local help
  help=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 \
    "$wine_run" "$folder" "$install_dir/termulo-cli.exe" --help | head -n 1)
  [[ $help == "Aufruf: "* ]] || fail "$switch: installed termulo-cli.exe --help in German: $help"

  wine_run "$install_dir/uninstall.exe" /S
  wineserver -w

  [[ ! -e $install_dir ]] || fail "$switch: left after uninstalling: $(ls -A "$install_dir")"
  [[ ! -e $shortcut ]] || fail "$switch: Start menu entry left after uninstalling"
  ! key_exists "$key" || fail "$switch: uninstall key left after uninstalling"
  ! key_exists "$classes\\Termulo.Zustand" || fail "$switch: file type left after uninstalling"
  ! key_exists "$classes\\.tul" || fail "$switch: .tul left after uninstalling"
  [[ $(value "$path_key" Path) == "$path_before" ]] ||
    fail "$switch: Path after uninstalling is '$(value "$path_key" Path)', was '$path_before'"
}

check_mode /ALLUSERS HKLM "$machine_path"
check_mode /CURRENTUSER HKCU "$user_path"
[[ $(value "$machine_path" Path) == "$machine_path_before" ]] || fail "the machine's Path changed"

wineserver -k || true
[[ $failed == 0 ]] && echo "installer: installed for all users and for the user, ran, uninstalled"
exit "$failed"
