#!/usr/bin/env bash
# The real program under a virtual X display with no window manager, after an
# error box:
#   window_recovery_e2e.sh PROGRAM BINARY
# The program runs as "..PROGRAM", whose title by the title rule is "": the box
# must be named "" (not the file name), be transient for the window and centred
# on it. After Enter closes it the window has the keyboard again with the focus
# on "Расчет": Tab, "0", Tab, "5", Shift+Tab twice and Space calculate with a
# nominal power of 0 (the typed text replaced the selected 1000), which opens the
# box again (division by zero after row 1).
set -euo pipefail
program="$1"
binary="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/tools/xvfb.sh"
source "$here/tools/program_layout.sh"

work=$(mktemp -d)
e2e_start 'rm -rf "$work"'
cp "$binary" "$work/..$program"
title="$(title_of "$program")"
start_program "$work/..$program" "$title" || e2e_fail "no window titled '$title'"
main="$PROGRAM_WINDOW"
pid="$PROGRAM_PID"

# wait_box MAIN: the id of the program's other visible window.
wait_box() {
  local main="$1" id i
  for i in $(seq 1 100); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [ "$id" != "$main" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

centre() {
  xdotool getwindowgeometry "$1" | awk '
    /Position:/ { split($2, p, ","); x = p[1]; y = p[2] }
    /Geometry:/ { split($2, s, "x"); w = s[1]; h = s[2] }
    END { printf "%d %d\n", x + w / 2, y + h / 2 }'
}

sleep 0.5
click_at "$main" $(point_of "$program" edit2)
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "0"
click_at "$main" $(point_of "$program" calculate)
box=$(wait_box "$main") || e2e_fail "no error box"

name=$(xdotool getwindowname "$box")
[ -z "$name" ] || e2e_fail "the box is named '$name', not ''"
xprop -id "$box" WM_NAME _NET_WM_NAME | grep -q '\.\.' && e2e_fail "the box's names hold the file name"
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ "$((transient))" -eq "$main" ] || e2e_fail "the box is transient for '$transient', not the window"
read -r bx by <<<"$(centre "$box")"
read -r mx my <<<"$(centre "$main")"
[ $(((bx - mx) * (bx - mx) + (by - my) * (by - my))) -le 8 ] ||
  e2e_fail "box centred at $bx,$by, window at $mx,$my"
echo "box named '', transient for the window, centred on it"

xdotool key --clearmodifiers Return
wait_gone "$box" || e2e_fail "Enter did not close the box"
sleep 0.3
xdotool key --clearmodifiers Tab
xdotool type --delay 20 "0"
xdotool key --clearmodifiers Tab
xdotool type --delay 20 "5"
xdotool key --clearmodifiers shift+Tab shift+Tab space
box=$(wait_box "$main") || e2e_fail "after the box, Tab and typing did not replace the inputs"
echo "after the box the keyboard works the window: the second box opened"
xdotool key --clearmodifiers Return
wait_gone "$box" || e2e_fail "Enter did not close the second box"
kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended"
click_at "$main" $(point_of "$program" close)
status=0
wait_program 30 || status=$?
[ "$status" -eq 0 ] || e2e_fail "exit status $status"
echo "closed, exit status 0"
