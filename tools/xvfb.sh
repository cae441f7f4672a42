# Helpers for running a calculator in a virtual X display: start the display,
# find windows, click at window coordinates, photograph a window.
# Source it; every function returns non-zero on failure.

XVFB_PID=""

# Starts Xvfb on a free display and exports DISPLAY. The display number is
# picked at random far from the low numbers other servers take first, so a
# server that another run is shutting down never shares its socket name.
start_xvfb() {
  local attempt number i
  for attempt in 1 2 3 4 5; do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$number"
    for i in $(seq 1 100); do
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then
        break  # lost the race for that number: try another
      fi
      if xdpyinfo >/dev/null 2>&1; then
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  done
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
