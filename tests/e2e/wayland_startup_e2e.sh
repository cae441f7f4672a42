#!/usr/bin/env bash
# The real calculators under a Wayland compositor that gives a new window no
# focus (weston's headless backend with its desktop shell), seen from outside:
#   wayland_startup_e2e.sh BRINAPP TARLAPP
# For each program: the window is committed with its title (WAYLAND_DEBUG shows
# xdg_toplevel.set_title and an attached buffer), it stays up 2 s with no error
# output, and ends on SIGTERM by that signal, not by a crash. A screenshot of the
# compositor's output (weston-screenshooter) shows the window at 735 x 375 with
# its start-up state: Label3 holds the group caption (longer than "Label3"), the
# three edits and the five value cells hold text.
# What it cannot see: which texts they are (no text is read off the picture; the
# offscreen and X tests compare them), nor how the window behaves once a user
# focuses it. Without weston-screenshooter the picture checks are left out, as
# stderr says. Exits 77 (skipped) only when weston cannot start here.
set -euo pipefail
brinapp="$1"
tarlapp="$2"

work=$(mktemp -d)
weston_pid=""
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || { kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null || true; }
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null || true; }
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ ! -s "$work/errors" ] || sed 's/^/  program: /' "$work/errors" >&2
  exit 1
}

# The compositor, on a socket of its own in a private runtime folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
socket="calc-e2e-$$"
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 --debug \
  --width=1024 --height=768 >"$work/weston.log" 2>&1 &
weston_pid=$!
for i in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
  echo "SKIP: weston's headless backend did not start on this machine:" >&2
  sed 's/^/  weston: /' "$work/weston.log" >&2
  exit 77
fi
sleep 0.5  # the desktop shell's own clients come up
export WAYLAND_DISPLAY="$socket"
export QT_QPA_PLATFORM=wayland
# No client-side title bar: the window's picture is then its client area alone.
export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
unset DISPLAY

can_photograph=1
command -v weston-screenshooter >/dev/null || {
  can_photograph=0
  echo "note: no weston-screenshooter; the start-up state is not photographed" >&2
}

# has_text SHOT X Y W H: the region (window coordinates) holds text: its
# brightest and darkest pixels differ widely (an empty field is one colour).
has_text() {
  local range
  range=$(convert "$1" -crop "$4x$5+$((win_x + $2))+$((win_y + $3))" +repage -colorspace gray \
    -format "%[fx:maxima - minima]" info:)
  awk -v r="$range" 'BEGIN { exit !(r > 0.4) }'
}

check_picture() {
  local shot="$1" box
  # The window's own colour (the button face) marks its area on the output.
  box=$(convert "$shot" -fill black +opaque "#efefef" -fill white -opaque "#efefef" -trim \
    -format "%w %h %X %Y" info:)
  read -r win_w win_h win_x win_y <<<"$box"
  win_x=${win_x#+}
  win_y=${win_y#+}
  [ "$win_w x $win_h" = "735 x 375" ] || fail "the window's area on the output is ${win_w}x$win_h"
  # "Label3" ends before x = 220; the group caption "50 % Группа № 1" runs on.
  has_text "$shot" 222 8 40 13 || fail "Label3 does not show the group caption"
  has_text "$shot" 20 51 60 15 || fail "LabeledEdit1 is empty"
  has_text "$shot" 20 99 40 15 || fail "LabeledEdit2 is empty"
  has_text "$shot" 372 27 40 15 || fail "LabeledEdit3 is empty"
  local row
  for row in 1 2 3 4 5; do
    has_text "$shot" 386 $((57 + 24 * row + 4)) 60 15 || fail "the grid's value in row $row is empty"
  done
  echo "  picture: ${win_w}x$win_h window, Label3, the edits and rows 1 to 5 hold text"
}

run_program() {
  local binary="$1" title="$2" status=0 i
  WAYLAND_DEBUG=1 "$binary" 2>"$work/protocol" &
  program_pid=$!
  for i in $(seq 1 100); do
    grep -q 'wl_surface@[0-9]*\.commit()' "$work/protocol" 2>/dev/null &&
      grep -q 'xdg_toplevel@[0-9]*\.set_title' "$work/protocol" && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 2
  # Everything on stderr that is not the protocol log counts as error output.
  grep -v -E '^\[ *[0-9]+\.[0-9]+\]|XDG_RUNTIME_DIR' "$work/protocol" >"$work/errors" || true
  kill -0 "$program_pid" 2>/dev/null || fail "$binary ended by itself"
  grep -F -q "set_title(\"$title\")" "$work/protocol" ||
    fail "no xdg_toplevel.set_title(\"$title\") in the protocol log"
  grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/protocol" || fail "no buffer attached"
  [ ! -s "$work/errors" ] || fail "error output"
  echo "$(basename "$binary"): window '$title' committed, up 2 s, no error output"
  if [ "$can_photograph" = 1 ]; then
    (cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter) ||
      fail "weston-screenshooter failed"
    check_picture "$(ls "$work"/wayland-screenshot-*.png)"
  fi
  kill -TERM "$program_pid"
  for i in $(seq 1 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 143 ] || fail "after SIGTERM the exit status is $status, not 143 (the signal)"
  echo "  ended by SIGTERM"
}

run_program "$brinapp" "Расчет системы охлаждения воды 25% "
run_program "$tarlapp" "2"
