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
# would otherwise hold ctest's pipe open). The exit status is the program's.
set -uo pipefail
template="$1"
program="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh"

wine_find || exit 127
wine_template "$template" || exit 125

work=$(mktemp -d "${TMPDIR:-/tmp}/calc-wine.XXXXXX")
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "${CALC_WINE_KEEP:-0}" = 1 ]; then
    echo "wine_gui_run.sh: prefix kept in $work/prefix" >&2
  else
    WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null
    rm -rf "$work"
  fi
}
trap cleanup EXIT
wine_prefix_copy "$template" "$work/prefix" "${CALC_WINE_DPI:-96}" || exit 125

if [ -n "${CALC_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$CALC_WINE_DISPLAY"
else
  wine_start_xvfb "$work" || exit 125
fi

export LC_ALL="${CALC_WINE_LOCALE:-ru_RU.UTF-8}"
WINEPREFIX="$work/prefix" "$WINE" "$program" "$@" >"$work/out.log" 2>&1 </dev/null
status=$?
WINEPREFIX="$work/prefix" "$WINESERVER" -w 2>/dev/null
cat "$work/out.log"
exit $status
