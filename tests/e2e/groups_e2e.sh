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
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb
pid=""
trap 'kill "$pid" 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
# A busy machine's display now and then refuses a new client outright; that
# (and only that) is tried again.
for attempt in 1 2 3; do
  HOME="$work" "$binary" 2>"$work/errors" &
  pid=$!
  sleep 1
  if kill -0 "$pid" 2>/dev/null || ! grep -q "could not connect to display" "$work/errors"; then
    break
  fi
  wait "$pid" 2>/dev/null || true
done

title="$(title_of "$program")"
id=$(wait_window "$title") || fail "no window titled '$title'"
sleep 0.3
xdotool key --clearmodifiers ctrl+g
groups=$(wait_window "Все группы — $title" 20) || fail "Ctrl+G opened no 'Все группы' window"
sleep 0.5
photograph "$groups" "$shot" || fail "no screenshot"
[ -s "$shot" ] || fail "empty screenshot"
echo "'Все группы — $title' shown, photographed to $shot"

report="$work/report.pdf"
save_report "$report" || fail "Ctrl+S did not write the report"
text=$(pdftotext "$report" -)
grep -q "Все группы" <<<"$text" || fail "the report has no six-group table"
grep -q "0.00583090379008746" <<<"$text" || fail "the report lacks the window's figures"
echo "report written: $(stat -c %s "$report") bytes"

# The groups window lies over the calculator's close button: moved aside first.
xdotool windowmove "$groups" 500 400
sleep 0.3
click_at "$id" $(point_of "$program" close)
for i in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the close button did not end the program"
status=0
wait "$pid" || status=$?
grep -v "XDG_RUNTIME_DIR" "$work/errors" >&2 || true
[ "$status" -eq 0 ] || fail "exit status $status"
echo "closed, exit status 0"
