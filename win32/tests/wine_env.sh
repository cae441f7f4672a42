# Shared by the scripts that run the Windows programs under wine64 in Xvfb:
# finding wine, the template prefix, a prefix of a run's own, a virtual display.
# Sourced; every function returns non-zero with a message on failure.

export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and wineboot would offer them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_find: sets WINE and WINESERVER (Debian installs wine64 off the PATH).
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
  WINESERVER="$(dirname "$WINE")/wineserver64"
  [ -x "$WINESERVER" ] || WINESERVER="$(dirname "$WINE")/wineserver"
  [ -x "$WINESERVER" ] || WINESERVER="$(command -v wineserver || echo wineserver)"
  export WINE WINESERVER
}

# wine_fonts_dir: where Debian keeps wine's own fonts.
wine_fonts_dir() {
  local dir
  for dir in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/share/fonts/wine; do
    [ -f "$dir/sserife.fon" ] && { echo "$dir"; return 0; }
  done
  echo "wine's fonts are not installed (Debian package fonts-wine)" >&2
  return 1
}

# wine_template DIR: makes the template prefix once (under a lock).
wine_template() {
  local template="$1"
  [ -f "$template/.template-ready" ] && return 0
  mkdir -p "$(dirname "$template")"
  (
    flock 9
    [ -f "$template/.template-ready" ] && exit 0
    rm -rf "$template"
    local fonts
    fonts=$(wine_fonts_dir) || exit 1
    # The lock's descriptor stays out of wine's processes (the wine server lives on).
    WINEPREFIX="$template" "$WINE" wineboot -i >/dev/null 2>&1 9>&-
    WINEPREFIX="$template" "$WINESERVER" -w 9>&-
    [ -f "$template/system.reg" ] || { echo "wineboot made no prefix in $template" >&2; exit 1; }
    cp "$fonts"/* "$template/drive_c/windows/Fonts/"
    WINEPREFIX="$template" "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 9>&-
    WINEPREFIX="$template" "$WINESERVER" -w 9>&-
    grep -q '"Managed"="N"' "$template/user.reg" || { echo "could not set Managed=N in $template" >&2; exit 1; }
    touch "$template/.template-ready"
  ) 9>"$template.lock"
}

# wine_prefix_copy TEMPLATE DIR DPI: a prefix of a run's own, at DPI (LogPixels).
wine_prefix_copy() {
  local template="$1" prefix="$2" dpi="$3"
  cp -a "$template" "$prefix" || return 1
  # The symbolic links of dosdevices stay links; the registry files are copies.
  if [ "$dpi" != 96 ]; then
    local hex
    hex=$(printf '%08x' "$dpi")
    # LogPixels under the user's desktop settings, where wine reads the density.
    printf '\n[Control Panel\\\\Desktop] 0\n"LogPixels"=dword:%s\n' "$hex" >>"$prefix/user.reg"
  fi
}

# wine_start_xvfb WORKDIR: a new Xvfb of its own; sets DISPLAY and xvfb_pid.
wine_start_xvfb() {
  local work="$1"
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; return 1; }
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
