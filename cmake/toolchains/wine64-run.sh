#!/usr/bin/env bash
# wine64-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program under
# wine64 in the wine prefix PREFIX (a folder in the build tree), quietly.
# The first run makes the prefix (wineboot, some seconds) under a lock, so tests
# started together do not each make one, and later runs start at once.
# Debian installs wine64 as /usr/lib/wine/wine64, off the PATH; WINE64 overrides.
set -euo pipefail
prefix="$1"
shift
export WINEPREFIX="$prefix"
source "$(dirname "$0")/wine-prefix.sh"
wine_find || exit 127
if ! wine_prefix_current "$prefix" .prefix-ready; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if ! wine_prefix_current "$prefix" .prefix-ready; then
    wine_boot_prefix "$prefix" || exit 125
    wine_mark_prefix "$prefix" .prefix-ready
  fi
  exec 9>&-
fi
exec "$WINE" "$@"
