#!/usr/bin/env bash
# The "Все группы" window and the report with a real calculator binary in a
# virtual X display:
#   groups_e2e.sh PROGRAM BINARY [SCREENSHOT]
# Ctrl+G opens the window titled "Все группы — <caption>" (photographed to
# SCREENSHOT, by default a temporary file); Ctrl+S there opens the save dialog,
# a typed name and Enter write the PDF report, whose text holds the window's
# figures; the close button then ends the program with exit status 0.
set -euo pipefail
program="$1"
binary="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/tools/xvfb.sh"
source "$here/tools/program_layout.sh"
source "$here/tools/report_dialog.sh"

work=$(mktemp -d)
shot="${3:-$work/groups.png}"
e2e_start 'rm -rf "$work"'
title="$(title_of "$program")"
HOME="$work" start_program "$binary" "$title" || e2e_fail "no window titled '$title'"
id="$PROGRAM_WINDOW"
sleep 0.3
xdotool key --clearmodifiers ctrl+g
groups=$(wait_window "Все группы — $title" 20) || e2e_fail "Ctrl+G opened no 'Все группы' window"
sleep 0.5
photograph "$groups" "$shot" || e2e_fail "no screenshot"
[ -s "$shot" ] || e2e_fail "empty screenshot"
echo "'Все группы — $title' shown, photographed to $shot"

report="$work/report.pdf"
save_report "$report" || e2e_fail "Ctrl+S did not write the report"
text=$(pdftotext "$report" -)
grep -q "Все группы" <<<"$text" || e2e_fail "the report has no six-group table"
grep -q "0.00583090379008746" <<<"$text" || e2e_fail "the report lacks the window's figures"
echo "report written: $(stat -c %s "$report") bytes"

# The groups window lies over the calculator's close button: moved aside first.
xdotool windowmove "$groups" 500 400
sleep 0.3
click_at "$id" $(point_of "$program" close)
status=0
wait_program 10 || status=$?
[ "$status" -ne 124 ] || e2e_fail "the close button did not end the program"
show_program_log
[ "$status" -eq 0 ] || e2e_fail "exit status $status"
echo "closed, exit status 0"
