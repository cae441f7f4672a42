#!/usr/bin/env bash
# Drives a real calculator binary in a virtual X display, as a user would:
#   calculator_e2e.sh PROGRAM BINARY
# The window appears with its title and size; for the calculating programs,
# typing 0 as the temperature drop and pressing the calculate button opens an
# error box titled with the program's name, Enter closes it and the program runs
# on; the close button ends the program with exit status 0.
set -euo pipefail
program="$1"
binary="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/tools/xvfb.sh"
source "$here/tools/program_layout.sh"

fail() {
  echo "FAIL: $*" >&2
  if kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "(Xvfb on $DISPLAY is running)" >&2
  else
    echo "(Xvfb on $DISPLAY has gone: $(wait "$XVFB_PID" 2>/dev/null; echo "status $?"))" >&2
  fi
  exit 1
}

start_xvfb
pid=""
trap 'kill "$pid" 2>/dev/null || true; stop_xvfb' EXIT
errors=$(mktemp)
# A busy machine's display now and then refuses a new client outright; that
# (and only that) is tried again.
for attempt in 1 2 3; do
  "$binary" 2>"$errors" &
  pid=$!
  sleep 1
  if kill -0 "$pid" 2>/dev/null || ! grep -q "could not connect to display" "$errors"; then
    break
  fi
  wait "$pid" 2>/dev/null || true
  echo "display refused the program (attempt $attempt); starting it again" >&2
done

title="$(title_of "$program")"
id=$(wait_window "$title") || fail "no window titled '$title'"
size=$(window_size "$id")
[ "$size" = "735x375" ] || [ "$program" = quelapp ] || fail "window size $size, not 735x375"
[ "$size" = "472x375" ] || [ "$program" != quelapp ] || fail "window size $size, not 472x375"
echo "window '$title' $size"

if [ "$program" != quelapp ]; then
  click_at "$id" $(point_of "$program" edit2)
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "0"
  click_at "$id" $(point_of "$program" calculate)
  box=$(wait_window "$program") || fail "no error box titled '$program'"
  echo "error box '$program' shown"
  xdotool key --clearmodifiers Return
  wait_gone "$box" || fail "Enter did not close the box"
  kill -0 "$pid" 2>/dev/null || fail "the program ended with the box"
  xdotool getwindowname "$id" >/dev/null || fail "the window is gone"
else
  click_at "$id" $(point_of "$program" calculate)
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the program ended on calculate"
fi

click_at "$id" $(point_of "$program" close)
status=0
wait "$pid" || status=$?
grep -v "XDG_RUNTIME_DIR" "$errors" >&2 || true
[ "$status" -eq 0 ] || fail "exit status $status"
echo "closed, exit status 0"
