#!/usr/bin/env bash
# Builds the Debian package from the release build and checks it: its fields and files, the
# desktop entry, the AppStream metadata and lintian. Then installs it, starts termulo from the
# desktop entry's command under Xvfb and termulo-cli from the shell, and removes it again,
# checking that nothing of it is left. Installs and removes packages: run it as root (or with
# sudo) on a machine where that is fine.
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=de.termulo.Termulo
build=build/release

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
fail() {
  echo "check-package: $*" >&2
  exit 1
}
# One apt at a time on a shared machine; each step waits a bounded time for the others.
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive flock -w 900 /tmp/apt.lock \
    timeout 900 apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" ||
    fail "apt-get $*: $(cat "$work/apt.log")"
}
installed() {
  dpkg-query -W -f='${Status}' termulo 2>/dev/null | grep -q 'ok installed'
}

scripts/install-deps.sh --test
cmake --preset release >/dev/null
# cpack builds whatever is missing one job at a time; build it in parallel first.
cmake --build --preset release -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$PWD/$build/termulo_${version}_${arch}.deb
rm -f "$build"/termulo_*.deb
(cd "$build" && timeout 600 cpack -G DEB >/dev/null)
[[ -f $deb ]] || fail "cpack made no $deb"
echo "Checking $deb"

work=$(mktemp -d)
x_pids=()
cleanup() {
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -f $work/installed-by-check ]] && installed; then apt_get remove termulo; fi
  rm -rf "$work"
}
trap cleanup EXIT

field() { dpkg-deb -f "$deb" "$1"; }
# The expectation is a pattern.
expect_field() {
  [[ $(field "$1") == $2 ]] || fail "$1 is '$(field "$1")', not '$2'"
}
expect_field Package termulo
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section math
expect_field Maintainer 'die Termulo-Autoren <*@*>'
expect_field Description '?*'
# dpkg-shlibdeps found the libraries of both programs; the toolkit's translations come on top.
for dependency in libc6 libqt6widgets6 qt6-translations-l10n; do
  grep -Eq "(^|, )$dependency( |,|$)" <<<"$(field Depends)" ||
    fail "Depends lacks $dependency: $(field Depends)"
done

dpkg-deb -x "$deb" "$work/deb"
for file in bin/termulo bin/termulo-cli "share/applications/$app_id.desktop" \
  "share/metainfo/$app_id.metainfo.xml" share/doc/termulo/copyright \
  "share/icons/hicolor/scalable/apps/$app_id.svg" share/locale/de/LC_MESSAGES/termulo.mo \
  share/man/man1/termulo-cli.1.gz share/man/de/man1/termulo-cli.1.gz \
  share/man/man1/termulo.1.gz share/man/de/man1/termulo.1.gz; do
  [[ -f $work/deb/usr/$file ]] || fail "the package lacks /usr/$file"
done
for size in 16 32 48 64 128 256; do
  icon=$work/deb/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ $(file -b "$icon") == "PNG image data, $size x $size,"* ]] || fail "no $size pixel icon"
done
# Everything the project installs is in the package, the manual pages too (compressed there).
DESTDIR=$work/install cmake --install "$build" --prefix /usr >/dev/null
files() { (cd "$1" && find . ! -type d | sed 's#^\(./usr/share/man/.*\)\.gz$#\1#' | sort); }
diff <(files "$work/install") <(files "$work/deb") || fail "the package differs from the install"

desktop-file-validate "$work/deb/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$work/deb/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate-tree --no-net "$work/deb"
echo "lintian:"
timeout 600 lintian --fail-on error "$deb" || fail "lintian reports an error"

installed && fail "termulo is installed already; remove it first (apt-get remove termulo)"
# The dependencies first, so that what changes afterwards is termulo's own doing.
apt_get satisfy "$(field Depends)"
snapshot() { find /usr /etc /opt -xdev 2>/dev/null | sort; }
snapshot >"$work/before"
touch "$work/installed-by-check"
apt_get install "$deb"
installed || fail "apt-get did not install termulo"
dpkg -L termulo >"$work/files"
echo "apt-get installed termulo with $(wc -l <"$work/files") paths"

desktop=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
echo "The installed desktop entry and metadata are valid"
# State files are of Termulo's type, which opens them with Termulo.
grep -q '^[0-9]*:application/x-termulo-state:\*\.tul$' /usr/share/mime/globs2 ||
  fail "the system's MIME database does not know *.tul"
default=$(XDG_CURRENT_DESKTOP=X-Generic xdg-mime query default application/x-termulo-state)
[[ $default == "$app_id.desktop" ]] || fail "xdg-mime opens state files with '$default'"
echo "*.tul files are application/x-termulo-state and open with $default"

for program in termulo termulo-cli; do
  [[ $(command -v $program) == /usr/bin/$program ]] || fail "$program is not on the PATH"
done
result=$(termulo-cli 1+1) || fail "termulo-cli 1+1 failed"
[[ $result == 2 ]] || fail "termulo-cli 1+1 prints '$result'"
[[ $(termulo-cli --version) == "termulo-cli $version" ]] || fail "termulo-cli --version"
echo "termulo-cli 1+1 prints 2"
# The installed catalogue and manual pages speak German under a German locale.
help=$(LC_ALL=de_DE.UTF-8 termulo-cli --help) || fail "termulo-cli --help failed"
[[ $help == "Aufruf: termulo-cli "* ]] || fail "termulo-cli --help in German: $help"
page=$(LC_ALL=de_DE.UTF-8 man -w termulo-cli) || fail "man -w termulo-cli failed"
[[ $page == /usr/share/man/de/man1/termulo-cli.1.gz ]] || fail "the German manual page is $page"
echo "termulo-cli and its manual page speak German under de_DE.UTF-8"

# Start the desktop entry's command (without field codes) as a desktop would, under a window
# manager, and close the window through it.
read -ra command <<<"$(sed -n 's/^Exec=//p' "$desktop" | sed 's/%[a-zA-Z]//g')"
[[ ${#command[@]} -gt 0 ]] || fail "the desktop entry has no command"
# shellcheck source=scripts/private-display.sh
source scripts/private-display.sh
start_private_display "$work" 1024x768 || fail "Xvfb did not start"
x_pids+=("$xvfb_pid")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
openbox >/dev/null 2>&1 &
x_pids+=($!)
# A window mapped in the moment before the window manager takes the screen can stay unmapped:
# start the program only once the window manager has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
"${command[@]}" >"$work/termulo.log" 2>&1 &
termulo_pid=$!
x_pids+=("$termulo_pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Termulo – ' | head -n 1) ||
  fail "the window of '${command[*]}' did not appear"
echo "'${command[*]}' shows its window"
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[[ $icons == *"(16 x 16)"*"(32 x 32)"* ]] || fail "the window's icons are: $icons"
# Without a desktop file property on X11, the desktop matches the window by its class.
class=$(xprop -id "$window" WM_CLASS | sed 's/.*", "\(.*\)"/\1/')
[[ $class == "$(sed -n 's/^StartupWMClass=//p' "$desktop")" ]] || fail "window class $class"
wmctrl -i -c "$window"
timeout 10 tail --pid="$termulo_pid" -f /dev/null || fail "termulo did not close"
wait "$termulo_pid" || fail "termulo ended with status $?: $(cat "$work/termulo.log")"
echo "Closing the window ended termulo"

apt_get remove termulo
installed && fail "termulo is still installed"
while read -r path; do
  [[ -d $path ]] || [[ ! -e $path ]] || fail "$path is left behind"
done <"$work/files"
snapshot >"$work/after"
# Paths that appeared meanwhile must belong to other packages (installed by others meanwhile).
left=$(comm -13 "$work/before" "$work/after" | xargs -r -d '\n' dpkg-query -S 2>&1 >/dev/null |
  sed -n 's/^dpkg-query: no path found matching pattern //p')
[[ -z $left ]] || fail "left behind: $left"
echo "apt-get removed termulo and left none of its files and no new path in /usr, /etc, /opt"
