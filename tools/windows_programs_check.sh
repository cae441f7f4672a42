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
wine_find || exit 1
wine_template "$template" || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/calc-windows-check.XXXXXX")
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -s \
  -o "$work/windows_window_check.exe" "$root/tools/windows_window_check.cpp" || exit 1
wine_prefix_copy "$template" "$work/prefix" 96 || exit 1
wine_start_xvfb "$work" || exit 1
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
  # The prefix's drive Z: is the root folder.
  windows_path="Z:${folder//\//\\}\\$program"
  if ! WINEPREFIX="$work/prefix" "$WINE" "$work/windows_window_check.exe" "$class" \
       "$windows_path" >"$work/out.log" 2>&1 </dev/null; then
    failures=$((failures + 1))
    echo "FAIL: $program under wine64:"
  fi
  tr -d '\r' <"$work/out.log"
done
WINEPREFIX="$work/prefix" "$WINESERVER" -w 2>/dev/null
exit $((failures > 0))
