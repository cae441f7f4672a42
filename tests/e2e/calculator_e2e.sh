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

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb
trap 'kill "$pid" 2>/dev/null || true; stop_xvfb' EXIT
"$binary" &
pid=$!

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
[ "$status" -eq 0 ] || fail "exit status $status"
echo "closed, exit status 0"
