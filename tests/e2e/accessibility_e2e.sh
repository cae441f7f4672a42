#!/usr/bin/env bash
# What a screen reader sees of a real program: its AT-SPI tree, walked with
# pyatspi in a D-Bus session of its own in a virtual X display:
#   accessibility_e2e.sh PROGRAM BINARY
# tests/e2e/accessibility_walk.py checks every control's role, name and value,
# then presses Close through its action: the program must end with status 0.
set -euo pipefail
program="$1"
binary="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
# A session bus of its own, which starts the accessibility bus on demand and
# ends with this script.
if [ -z "${CALC_A11Y_SESSION:-}" ]; then
  export CALC_A11Y_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
source "$here/tools/xvfb.sh"
source "$here/tools/program_layout.sh"

e2e_start
title="$(title_of "$program")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_program "$binary" "$title" || e2e_fail "no window titled '$title'"
/usr/bin/python3 "$here/tests/e2e/accessibility_walk.py" "$program" "$title" ||
  e2e_fail "the AT-SPI tree differs"
status=0
wait_program 30 || status=$?
[ "$status" -eq 0 ] || e2e_fail "after the Close button's action, exit status $status"
echo "closed through its Close button's action, exit status 0"
