#!/usr/bin/env bash
# Drives a real calculator binary in a virtual X display, as a user would:
#   calculator_e2e.sh PROGRAM BINARY
# The window appears with its title, size and icon; for the calculating
# programs, typing 0 as the temperature drop and pressing the calculate button
# opens an error box titled with the program's name and carrying the icon,
# Enter closes it and the program runs on; the close button ends the program
# with exit status 0.
set -euo pipefail
program="$1"
binary="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/tools/xvfb.sh"
source "$here/tools/program_layout.sh"

# has_icon ID: the window hands the window system an icon (16 px the smallest).
has_icon() {
  xprop -id "$1" -f _NET_WM_ICON 32c -len 16 _NET_WM_ICON 2>/dev/null | grep -q "= 16, 16"
}

e2e_start

title="$(title_of "$program")"
start_program "$binary" "$title" || e2e_fail "no window titled '$title'"
id="$PROGRAM_WINDOW"
pid="$PROGRAM_PID"
size=$(window_size "$id")
[ "$size" = "735x375" ] || [ "$program" = quelapp ] || e2e_fail "window size $size, not 735x375"
[ "$size" = "472x375" ] || [ "$program" != quelapp ] || e2e_fail "window size $size, not 472x375"
echo "window '$title' $size"
has_icon "$id" || e2e_fail "the window has no icon"

if [ "$program" != quelapp ]; then
  click_at "$id" $(point_of "$program" edit2)
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "0"
  click_at "$id" $(point_of "$program" calculate)
  box=$(wait_window "$program") || e2e_fail "no error box titled '$program'"
  echo "error box '$program' shown"
  has_icon "$box" || e2e_fail "the error box has no icon"
  xdotool key --clearmodifiers Return
  wait_gone "$box" || e2e_fail "Enter did not close the box"
  kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended with the box"
  xdotool getwindowname "$id" >/dev/null || e2e_fail "the window is gone"
else
  click_at "$id" $(point_of "$program" calculate)
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended on calculate"
fi

click_at "$id" $(point_of "$program" close)
status=0
wait_program 30 || status=$?
show_program_log
[ "$status" -eq 0 ] || e2e_fail "exit status $status"
echo "closed, exit status 0"
