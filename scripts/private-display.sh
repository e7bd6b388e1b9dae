# Sourced by the scripts that show the window: starts an X server of their own (Xvfb), which
# picks a free display number itself, and exports DISPLAY. -noreset keeps it up when the last
# client goes. The caller ends it: kill "$xvfb_pid".
#   start_private_display WORK_FOLDER WIDTHxHEIGHT
start_private_display() {
  local work=$1 size=$2
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  if [[ ! -s $work/display ]]; then
    echo "$(basename "$0"): Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$(cat "$work/display")
}
