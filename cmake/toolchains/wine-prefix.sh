# Shared by wine64-run.sh (the console programs' prefix) and
# win32/tests/wine_env.sh (the windows' template prefix): finding wine, and a
# prefix made by this wine. Sourced; every function returns non-zero with a
# message on failure.

export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and wineboot would offer them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_find: sets WINE, WINESERVER and WINE_VERSION (Debian installs wine64 off
# the PATH; WINE64 overrides).
wine_find() {
  WINE="${WINE64:-}"
  if [ -z "$WINE" ]; then
    local candidate
    for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
      if [ -n "$candidate" ] && [ -x "$candidate" ]; then WINE="$candidate"; break; fi
    done
  fi
  if [ -z "$WINE" ]; then
    echo "wine64 is not installed (Debian package wine64)" >&2
    return 1
  fi
  [ -x "$WINE" ] || { echo "WINE64 names no program: $WINE" >&2; return 1; }
  WINESERVER="$(dirname "$WINE")/wineserver64"
  [ -x "$WINESERVER" ] || WINESERVER="$(dirname "$WINE")/wineserver"
  [ -x "$WINESERVER" ] || WINESERVER="$(command -v wineserver || echo wineserver)"
  WINE_VERSION=$("$WINE" --version 2>/dev/null || echo unknown)
  export WINE WINESERVER WINE_VERSION
}

# wine_prefix_current PREFIX MARK: whether PREFIX is ready and made by this
# wine: its file MARK holds the version of the wine that made it. Another wine
# makes it anew (wine_boot_prefix has turned wine's own updates of it off).
wine_prefix_current() {
  [ "$(cat "$1/$2" 2>/dev/null)" = "$WINE_VERSION" ]
}

# wine_mark_prefix PREFIX MARK: PREFIX is ready, made by this wine.
wine_mark_prefix() {
  printf '%s\n' "$WINE_VERSION" >"$1/$2"
}

# wine_boot_prefix PREFIX: PREFIX made anew by wineboot (an old one removed),
# its copies of wine's own DLLs then linked to the installed files
# (wine-link-dlls.py; without python3 they stay copies). Called under the
# caller's lock on descriptor 9, which stays out of wine's processes (the wine
# server lives on).
wine_boot_prefix() {
  local prefix="$1"
  rm -rf "$prefix"
  WINEPREFIX="$prefix" "$WINE" wineboot -i >/dev/null 2>&1 9>&-
  WINEPREFIX="$prefix" "$WINESERVER" -w 9>&-
  [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; return 1; }
  if command -v python3 >/dev/null; then
    python3 "$(dirname "${BASH_SOURCE[0]}")/wine-link-dlls.py" "$prefix" >/dev/null 9>&- ||
      { echo "could not link the DLLs of $prefix" >&2; return 1; }
  fi
}
