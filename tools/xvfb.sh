# Helpers for running a calculator in a virtual X display: start the display,
# find windows, click at window coordinates, photograph a window.
# Source it; every function returns non-zero on failure.

XVFB_PID=""

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -s "$fd_file" ]; then
      export DISPLAY=":$(head -n1 "$fd_file")"
      rm -f "$fd_file"
      # Ready means a client can talk to it.
      for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      echo "Xvfb on $DISPLAY does not answer" >&2
      return 1
    fi
    sleep 0.1
  done
  rm -f "$fd_file"
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# wait_window NAME [SECONDS]: prints the id of the first visible window whose
# name is exactly NAME.
wait_window() {
  local name="$1" seconds="${2:-60}" id i
  for i in $(seq 1 $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no window named '$name'" >&2
  return 1
}

# wait_gone ID [SECONDS]
wait_gone() {
  local id="$1" seconds="${2:-10}" i
  for i in $(seq 1 $((seconds * 10))); do
    xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# click_at ID X Y: a left click at window coordinates.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# window_size ID: prints WIDTHxHEIGHT.
window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: //p'
}

# photograph ID FILE: saves the window's picture as PNG.
photograph() {
  import -window "$1" "$2"
}
