# Helpers for running a calculator in a virtual X display: start the display,
# start a program in it, find windows, click at window coordinates, photograph
# a window. Source it; every function returns non-zero on failure and says why
# on stderr. An end-to-end run starts with e2e_start and ends a failure with
# e2e_fail.

XVFB_PID=""
XVFB_LOG=""
PROGRAM_PID=""
PROGRAM_LOG=""
PROGRAM_WINDOW=""

# Starts Xvfb and exports DISPLAY. The server picks a free display number
# itself and writes it to a pipe once it accepts clients (-displayfd), so no
# other client has to probe for it and no two runs can share a display: a probe
# by another client could succeed against another run's server on the same
# number, which then went away under our program. A server that fails to start
# is tried again; its own messages are shown when it fails for good.
start_xvfb() {
  local attempt number fifo
  XVFB_LOG=$(mktemp "${TMPDIR:-/tmp}/xvfb-log.XXXXXX")
  for attempt in 1 2 3; do
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
      3>"$fifo" >"$XVFB_LOG" 2>&1 &
    XVFB_PID=$!
    number=""
    # The server closes the pipe when it writes the number or when it dies,
    # so this read never waits on a server that is gone.
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    if [ -n "$number" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$number"
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    echo "Xvfb did not start (attempt $attempt):" >&2
    sed 's/^/  Xvfb: /' "$XVFB_LOG" >&2
  done
  return 1
}

stop_xvfb() {
  if [ -n "$PROGRAM_PID" ]; then
    kill "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    PROGRAM_PID=""
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  XVFB_PID=""
  [ -n "$XVFB_LOG" ] && rm -f "$XVFB_LOG"
  [ -n "$PROGRAM_LOG" ] && rm -f "$PROGRAM_LOG"
  XVFB_LOG=""
  PROGRAM_LOG=""
  return 0
}

# e2e_start [CLEANUP]: the opening of an end-to-end run. The programs go to X
# (not to a Wayland session the run may have inherited), a virtual display is
# started, and on exit CLEANUP (a command, optional) runs, then the program
# started with start_program and the display are stopped.
E2E_CLEANUP=""
e2e_start() {
  E2E_CLEANUP="${1:-}"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  trap e2e_finish EXIT
  start_xvfb || e2e_fail "no virtual display"
}

e2e_finish() {
  if [ -n "$E2E_CLEANUP" ]; then eval "$E2E_CLEANUP" || true; fi
  stop_xvfb
}

# e2e_fail MESSAGE...: ends an end-to-end run as failed: the message, the
# program's error output so far, and whether the display is still running.
e2e_fail() {
  echo "FAIL: $*" >&2
  show_program_log
  if [ -z "$XVFB_PID" ]; then
    echo "(no virtual display was started)" >&2
  elif kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "(Xvfb on $DISPLAY is running)" >&2
  else
    echo "(Xvfb on $DISPLAY has gone)" >&2
  fi
  exit 1
}

# show_program_log: the program's error output so far, on stderr (Qt's note
# about a missing XDG_RUNTIME_DIR left out).
show_program_log() {
  [ -s "$PROGRAM_LOG" ] || return 0
  grep -v "XDG_RUNTIME_DIR" "$PROGRAM_LOG" | sed 's/^/  program: /' >&2 || true
}

# start_program BINARY TITLE [SECONDS]: starts BINARY in the display with its
# error output kept in $PROGRAM_LOG and waits for its window titled TITLE; sets
# PROGRAM_PID and PROGRAM_WINDOW (the window's id). Call it directly, not in
# $(...), so that the variables reach the caller. A program the display refused ("could not connect to
# display") is started once more, with the reason printed; any other failure
# to show the window prints the program's own error output.
start_program() {
  local binary="$1" title="$2" seconds="${3:-60}" attempt id
  [ -n "$PROGRAM_LOG" ] || PROGRAM_LOG=$(mktemp "${TMPDIR:-/tmp}/program-log.XXXXXX")
  for attempt in 1 2; do
    "$binary" 2>"$PROGRAM_LOG" &
    PROGRAM_PID=$!
    if id=$(wait_window "$title" "$seconds" "$PROGRAM_PID" 2>/dev/null); then
      PROGRAM_WINDOW="$id"
      return 0
    fi
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
      echo "no window named '$title' within $seconds s; the program's error output:" >&2
      show_program_log
      return 1
    fi
    local status=0
    wait "$PROGRAM_PID" 2>/dev/null || status=$?
    PROGRAM_PID=""
    if [ "$attempt" -eq 1 ] && grep -q "could not connect to display" "$PROGRAM_LOG"; then
      echo "the display refused the program, starting it once more:" >&2
      show_program_log
      continue
    fi
    echo "the program ended (status $status) before its window '$title' appeared:" >&2
    show_program_log
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "  (the display $DISPLAY has gone)" >&2
      sed 's/^/  Xvfb: /' "$XVFB_LOG" >&2
    fi
    return 1
  done
}

# wait_program [SECONDS]: waits for the program to end and returns its exit
# status; one that does not end in time is killed, its error output shown.
wait_program() {
  local seconds="${1:-30}" i status=0
  for i in $(seq 1 $((seconds * 10))); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "the program did not end within $seconds s; its error output:" >&2
    show_program_log
    kill "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    PROGRAM_PID=""
    return 124
  fi
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=""
  return "$status"
}

# wait_window NAME [SECONDS [PID]]: prints the id of the first visible window
# whose name is exactly NAME; gives up early when process PID has ended.
wait_window() {
  local name="$1" seconds="${2:-60}" pid="${3:-}" id i
  for i in $(seq 1 $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        echo "$id"
        return 0
      fi
    done
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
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
