#!/usr/bin/env bash
# Runs a command on a desktop of its own: a private X display (Xvfb, 1920x1080, or the size
# QVR_SCREEN gives, such as 1600x1000) with a real window manager (openbox), so that windows
# are stacked, framed, placed and focused as on a user's desktop. The display and the window
# manager end with the command, whose exit code this script returns. With
# QVR_WINDOW_MANAGER=none in the environment, no window manager is started.
#   scripts/desktop-run.sh <program> [arguments...]
set -euo pipefail

work=$(mktemp -d)
xvfb=""
wm=""
# Ends the window manager and the X server, those that were started.
stop_desktop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  wm=""
  xvfb=""
}
cleanup() {
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the X server and the window manager; false, with the reason in the logs, when either
# does not come up.
start_desktop() {
  rm -f "$work/display"
  # The server picks a free display number and writes it to the file given by -displayfd.
  Xvfb -displayfd 3 -screen 0 "${QVR_SCREEN:-1920x1080}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  # QVR_WINDOW_MANAGER=none leaves the display without one: a test that plays the window
  # manager itself, step by step, needs the display to itself.
  [ "${QVR_WINDOW_MANAGER:-openbox}" = none ] && return 0

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # The command starts once the window manager has announced itself on the root window:
  # windows a program shows before the manager runs are taken up late, or never shown.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# On a loaded machine the server now and then refuses the window manager's first connection:
# the desktop is started afresh a few times before the run is given up.
started=""
for _ in 1 2 3; do
  if start_desktop; then
    started=1
    break
  fi
  stop_desktop
done
if [ -z "$started" ]; then
  echo "The desktop did not start:" >&2
  cat "$work/xvfb.log" "$work/openbox.log" >&2 2>/dev/null || true
  exit 1
fi

export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
"$@"
