#!/usr/bin/env bash
# wine64-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program under
# wine64 in the wine prefix PREFIX (a folder in the build tree), quietly.
# The first run makes the prefix (wineboot, some seconds) under a lock, so tests
# started together do not each make one, and later runs start at once.
# Debian installs wine64 as /usr/lib/wine/wine64, off the PATH; WINE64 overrides.
set -euo pipefail
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: console programs need neither, and wineboot would offer them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine="${WINE64:-}"
if [ -z "$wine" ]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine="$candidate"; break; fi
  done
fi
if [ -z "$wine" ]; then
  echo "wine64-run.sh: wine64 is not installed (Debian package wine64)" >&2
  exit 127
fi
wineserver="$(dirname "$wine")/wineserver64"
[ -x "$wineserver" ] || wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || echo wineserver)"

# .prefix-ready holds the version of the wine that made the prefix: another
# wine makes it again (wine-link-dlls.py has turned wine's own updates off).
version=$("$wine" --version 2>/dev/null || echo unknown)
ready() { [ "$(cat "$prefix/.prefix-ready" 2>/dev/null)" = "$version" ]; }
if ! ready; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if ! ready; then
    rm -rf "$prefix"
    # The lock's descriptor stays out of wine's processes (the wine server lives on).
    "$wine" wineboot -i >/dev/null 2>&1 9>&- || true
    "$wineserver" -w 9>&- || true
    [ -f "$prefix/system.reg" ] || { echo "wine64-run.sh: wineboot made no prefix in $prefix" >&2; exit 125; }
    if command -v python3 >/dev/null; then
      python3 "$(dirname "$0")/wine-link-dlls.py" "$prefix" >/dev/null 9>&- ||
        { echo "wine64-run.sh: could not link the DLLs of $prefix" >&2; exit 125; }
    fi
    printf '%s\n' "$version" >"$prefix/.prefix-ready"
  fi
  exec 9>&-
fi
exec "$wine" "$@"
