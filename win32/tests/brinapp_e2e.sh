#!/usr/bin/env bash
# brinapp_e2e.sh TEMPLATE DRIVER PROGRAM: the real brinapp.exe under wine64, in
# a prefix and an Xvfb of its own, used as a user uses it and read back from
# outside its process. The driver (window_driver.cpp) starts the program and
# answers commands by control IDs and through the grid's IAccessible; this
# script types into the window with xdotool: the mouse clicks an edit at its
# place on the screen (wine's windows are unmanaged, so screen coordinates are
# the X root's), Ctrl+A selects all, the keys go in as X key events.
#   start-up state -> "12,5" typed, Расчет clicked -> "абв" typed, Enter ->
#   the error box (read and answered by the driver) -> the inputs typed back ->
#   Up on the spin -> group 2 -> the close button -> exit status 0.
# Cyrillic letters: xdotool types a letter missing from the keymap by binding
# it to a spare keycode for a moment, which wine's keyboard does not follow
# from the second letter on; the letters typed are bound to spare keycodes
# before wine starts instead, so xdotool finds them in the map.
set -uo pipefail
template="$1"
driver="$2"
program="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh"

for tool in xdotool xmodmap; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 125; }
done
wine_session calc-e2e "$template" 96 || exit $?
export LC_ALL=ru_RU.UTF-8

# The Cyrillic letters typed below, each on a keycode the keymap leaves empty.
free_codes=($(xmodmap -pke | awk 'NF == 3 && $3 == "=" && $2 > 8 { print $2 }'))
letters=(Cyrillic_a Cyrillic_be Cyrillic_ve)
[ "${#free_codes[@]}" -ge "${#letters[@]}" ] || { echo "no spare keycodes" >&2; exit 125; }
for i in "${!letters[@]}"; do xmodmap -e "keycode ${free_codes[$i]} = ${letters[$i]}"; done

# expect_text ID TEXT: the control shows TEXT now or within the driver's timeout.
expect_text() { drive "wait $1 $2" || true; }
# expect_eq WHAT GOT WANT
expect_eq() { [ "$2" = "$3" ] || fail "$1: \"$2\", expected \"$3\""; }

# The grid's role and child count, then its value cells (rows 1..5), as one
# line, read through its IAccessible: "table 14|12,5|...".
grid_values() {
  drive grid || return 1
  local values=("${reply[0]}") row
  for row in 1 2 3 4 5; do
    values+=("${reply[1 + 2 * row + 1]#* cell }")
  done
  (IFS='|'; echo "${values[*]}")
}
# expect_grid WANT: polls until the value cells are WANT (the keys typed reach
# the program a moment after xdotool returns).
expect_grid() {
  local got end=$((SECONDS + 60))
  while :; do
    got=$(grid_values) || true
    [ "$got" = "table 14|$1" ] && return 0
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.1
  done
  fail "grid: \"$got\", expected \"table 14|$1\""
}

# click_on ID: a left click at the middle of the control, with the mouse.
click_on() {
  drive "rect $1" || return 1
  local left top right bottom
  read -r left top right bottom <<<"${reply[0]}"
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
}
# type_into ID TEXT: clicks the edit, selects all and types TEXT.
type_into() {
  click_on "$1" || return 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$2"
  expect_text "$1" "$2"
}

started=$(date +%s)
driver_start "$driver" TBrinForm "$program" || exit 1

# Start-up: the defaults and group 1's results.
drive "get 0" && expect_eq caption "${reply[0]}" "Расчет системы охлаждения воды 25% "
drive "get 1003" && expect_eq LabeledEdit1 "${reply[0]}" 1000
drive "get 1004" && expect_eq LabeledEdit2 "${reply[0]}" 10
drive "get 1007" && expect_eq SpinEdit3 "${reply[0]}" 1
drive "get 1006" && expect_eq Label3 "${reply[0]}" "50 % Группа № 1"
drive "get 1009" && expect_eq LabeledEdit3 "${reply[0]}" 500
group1="12,5|335,2|0,00583090379008746|9,77259475218659|1,7667638483965"
if drive grid; then
  expect_eq "the grid's object" "${reply[0]}" "table 14"
  captions=("Поток воды через двигатель" "Время двигателя" "Коэффициент kl=" "Коэффициент kn="
            "Коэффициент kx=")
  for id in $(seq 1 14); do
    row=$(((id - 1) / 2)) column=$(((id - 1) % 2))
    want=""
    [ "$row" -ge 1 ] && [ "$row" -le 5 ] && [ "$column" = 0 ] && want="${captions[row - 1]}"
    [ "$row" -ge 1 ] && [ "$row" -le 5 ] && [ "$column" = 1 ] &&
      want=$(cut -d'|' -f"$row" <<<"$group1")
    expect_eq "cell $id" "${reply[id]}" "$id cell $want"
  done
fi

# 12,5 degrees typed, Расчет clicked with the mouse.
type_into 1004 "12,5"
click_on 1002
expect_grid "10|419|0,00583090379008746|15,2696793002915|1,7667638483965"
drive "get 1009" && expect_eq "actual power" "${reply[0]}" 500

# A power of Cyrillic letters reads as 0: the actual power 0, row 1 "0", and the
# division by zero in the error box; Enter calculates.
type_into 1003 "абв"
xdotool key Return
if drive wait-box; then
  expect_eq "the box's title" "${reply[0]}" brinapp
  expect_eq "the box's text" "${reply[1]:-}" "Floating point division by zero."
fi
drive "get 1009" && expect_eq "actual power after the fault" "${reply[0]}" 0
expect_grid "0|419|0,00583090379008746|15,2696793002915|1,7667638483965"
drive "get 1003" && expect_eq "the power as typed" "${reply[0]}" "абв"

# The defaults typed back, Enter: group 1 again.
type_into 1003 1000
type_into 1004 10
xdotool key Return
expect_grid "$group1"

# The Up key on the spin: group 2; the driver's Down key: group 1 again.
click_on 1007
xdotool key Up
expect_text 1007 2
expect_text 1006 "80 % Группа № 2"
expect_text 1009 800
expect_grid "20|209,5|0,00583090379008746|6,10787172011662|1,7667638483965"
drive "key 1007 down"
expect_text 1006 "50 % Группа № 1"
expect_grid "$group1"

# The close button ends the program with status 0.
drive "click 1001"
drive wait-exit && expect_eq "the program's exit" "${reply[0]}" "exit 0"
driver_end
expect_eq "the driver's exit status" "$?" 0

echo "brinapp_e2e.sh: $failures failures, $(($(date +%s) - started)) s"
[ "$failures" = 0 ]
