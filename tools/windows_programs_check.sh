#!/usr/bin/env bash
# tools/windows_programs_check.sh FOLDER TEMPLATE: starts each calculator in
# FOLDER (brinapp.exe, tarlapp.exe, quelapp.exe, as the Windows zip unpacks)
# under wine64 in a virtual X display, waits until its main window (class
# TBrinForm for brinapp, TQuelForm for the other two) is shown, closes it with
# WM_CLOSE and fails unless the program then ends with status 0. The waiting
# and closing is done inside wine by windows_window_check.exe
# (tools/windows_window_check.cpp, compiled here with mingw-w64), which finds
# the window by its Windows class: wine's X windows carry the program's name as their X class, not the
# window class, and with no window manager a key sent from X may not reach it.
# TEMPLATE is a wine prefix made the first time (win32/tests/wine_env.sh:
# wine's fonts, unmanaged windows); each run works in a copy of it.
set -uo pipefail
folder=$(cd "${1:?usage: tools/windows_programs_check.sh FOLDER TEMPLATE}" && pwd) || exit 1
template="${2:?usage: tools/windows_programs_check.sh FOLDER TEMPLATE}"
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/win32/tests/wine_env.sh"
wine_session calc-windows-check "$template" 96 || exit 1
wine_build_helpers windows_window_check || exit 1
export LC_ALL="${CALC_WINE_LOCALE:-ru_RU.UTF-8}"

failures=0
for entry in brinapp:TBrinForm tarlapp:TQuelForm quelapp:TQuelForm; do
  program="${entry%%:*}.exe" class="${entry#*:}"
  if [ ! -f "$folder/$program" ]; then
    echo "FAIL: no $program in $folder"
    failures=$((failures + 1))
    continue
  fi
  # The programs' output goes to a file: wineserver would hold a pipe open.
  if ! "$WINE" "$work/windows_window_check.exe" "$class" "$(wine_path "$folder/$program")" \
       >"$work/out.log" 2>&1 </dev/null; then
    failures=$((failures + 1))
    echo "FAIL: $program under wine64:"
  fi
  tr -d '\r' <"$work/out.log"
done
"$WINESERVER" -w 2>/dev/null
exit $((failures > 0))
