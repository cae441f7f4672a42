#!/usr/bin/env bash
# wine_gui_run.sh TEMPLATE PROGRAM [ARGUMENTS...]: runs a Windows program with a
# window under wine64, in a wine prefix and a virtual X display of its own, so
# that several such runs go on side by side.
#
# TEMPLATE is a wine prefix in the build tree, made the first time (wineboot,
# some seconds) under a lock: wine's own fonts copied into its Fonts folder (a
# new prefix has none, and "MS Sans Serif" would have no Cyrillic), and windows
# left unmanaged (without a window manager each closed top-level window, a
# message box say, would stall for two seconds). Each run copies it (the .reg
# files copied, not linked) and removes its copy afterwards.
#
# Environment: CALC_WINE_LOCALE (default ru_RU.UTF-8) is the locale wine takes
# the user's regional settings from; CALC_WINE_DPI (default 96) the density the
# prefix gives its windows (LogPixels); CALC_WINE_KEEP=1 keeps the prefix and
# prints where; CALC_WINE_DISPLAY=:N uses that display instead of a new Xvfb.
# The program's output goes to a file and is printed when it ends (wineserver
# would otherwise hold ctest's pipe open). The exit status is the program's,
# or 1 where wine says it ended the program by an unhandled exception.
set -uo pipefail
template="$1"
program="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh"

wine_session calc-wine "$template" "${CALC_WINE_DPI:-96}" "${CALC_WINE_DISPLAY:-}" || exit $?

export LC_ALL="${CALC_WINE_LOCALE:-ru_RU.UTF-8}"
"$WINE" "$program" "$@" >"$work/out.log" 2>&1 </dev/null
status=$?
"$WINESERVER" -w 2>/dev/null
cat "$work/out.log"
if [ "$status" = 0 ] && wine_crashed "$work/out.log"; then
  echo "$(basename "$0"): $(basename "$program") ended by an unhandled exception (above)" >&2
  status=1
fi
exit $status
