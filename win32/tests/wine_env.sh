# Shared by the scripts that run the Windows programs under wine64 in Xvfb:
# finding wine (wine-prefix.sh), the template prefix, a prefix of a run's own, a
# virtual display, a run's session of all these, and the window driver's
# commands and answers.
# Sourced; every function returns non-zero with a message on failure.

source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/toolchains/wine-prefix.sh"  # wine_find

# wine_fonts_dir: where Debian keeps wine's own fonts.
wine_fonts_dir() {
  local dir
  for dir in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/share/fonts/wine; do
    [ -f "$dir/sserife.fon" ] && { echo "$dir"; return 0; }
  done
  echo "wine's fonts are not installed (Debian package fonts-wine)" >&2
  return 1
}

# wine_template DIR: makes the template prefix once (under a lock), by this
# wine (wine_prefix_current).
wine_template() {
  local template="$1"
  wine_prefix_current "$template" .template-ready && return 0
  mkdir -p "$(dirname "$template")"
  (
    flock 9
    wine_prefix_current "$template" .template-ready && exit 0
    local fonts
    fonts=$(wine_fonts_dir) || exit 1
    wine_boot_prefix "$template" || exit 1
    cp "$fonts"/* "$template/drive_c/windows/Fonts/"
    WINEPREFIX="$template" "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 9>&-
    WINEPREFIX="$template" "$WINESERVER" -w 9>&-
    grep -q '"Managed"="N"' "$template/user.reg" || { echo "could not set Managed=N in $template" >&2; exit 1; }
    # A crash is written out, not shown in a dialog nobody answers: the test ends.
    WINEPREFIX="$template" "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 9>&-
    WINEPREFIX="$template" "$WINESERVER" -w 9>&-
    grep -q '"ShowCrashDialog"=dword:00000000' "$template/user.reg" || { echo "could not set ShowCrashDialog in $template" >&2; exit 1; }
    wine_mark_prefix "$template" .template-ready
  ) 9>"$template.lock"
}

# wine_prefix_copy TEMPLATE DIR DPI: a prefix of a run's own, at DPI (LogPixels).
wine_prefix_copy() {
  local template="$1" prefix="$2" dpi="$3"
  # Nearly all of a prefix (about 670 of its 700 MB) is wine's DLLs in
  # system32 and winsxs, which wine only reads: they are hard links to the
  # template's, so that the runs side by side do not each take 700 MB of disk
  # (a full disk had failed every later test). Everything else, the registry
  # files among it, is a copy of the run's own. Where links cannot be made (the
  # template on another file system), the DLLs are copied too.
  local shared=(drive_c/windows/system32 drive_c/windows/winsxs) dir
  mkdir -p "$prefix" || return 1
  tar -C "$template" "${shared[@]/#/--exclude=./}" -cf - . | tar -C "$prefix" -xf - || return 1
  for dir in "${shared[@]}"; do
    [ -d "$template/$dir" ] || continue
    cp -al "$template/$dir" "$prefix/$dir" 2>/dev/null ||
      { rm -rf "${prefix:?}/$dir" && cp -a "$template/$dir" "$prefix/$dir"; } || return 1
  done
  # The symbolic links of dosdevices stay links.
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

# wine_session NAME TEMPLATE DPI [DISPLAY]: a run of its own for the script that
# calls it: wine found and the template made (as above), a work folder
# ${TMPDIR:-/tmp}/NAME.XXXXXX (work), the template copied at DPI into
# $work/prefix (WINEPREFIX, exported) and a new Xvfb (DISPLAY), or the display
# DISPLAY names. When the script ends (its EXIT trap, wine_session_end) the
# background process driver_pid (when set), the prefix's wine server and the
# Xvfb are ended and the work folder removed; with CALC_WINE_KEEP=1 it is kept
# and its place printed. Returns 127 without wine, 125 on any other failure.
wine_session() {
  local name="$1" template="$2" dpi="$3" display="${4:-}"
  wine_find || return 127
  wine_template "$template" || return 125
  work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX") || return 125
  trap wine_session_end EXIT
  wine_prefix_copy "$template" "$work/prefix" "$dpi" || return 125
  export WINEPREFIX="$work/prefix"
  if [ -n "$display" ]; then
    export DISPLAY="$display"
  else
    wine_start_xvfb "$work" || return 125
  fi
}

wine_session_end() {
  [ -n "${driver_pid:-}" ] && kill "$driver_pid" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "${CALC_WINE_KEEP:-0}" = 1 ]; then
    echo "$(basename "$0"): kept $work (the prefix in $work/prefix)" >&2
  else
    rm -rf "$work"
  fi
}

# wine_crashed FILE: true when FILE (a program's output) says that wine ended a
# process by an unhandled exception or a call to a function it does not have.
# Such a process may still exit 0 (the exception's code taken modulo 256), so
# its output is the surer sign.
wine_crashed() {
  grep -qE 'to unimplemented function|, starting debugger\.\.\.' "$1" 2>/dev/null
}

# wine_path PATH: the Z: path under which the prefix sees a host file.
wine_path() { printf 'Z:%s' "${1//\//\\}"; }

# wine_build_helpers NAME...: tools/NAME.cpp built with mingw-w64 into $work/NAME.exe.
wine_build_helpers() {
  local root name
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  for name in "$@"; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -static -s -o "$work/$name.exe" \
      "$root/tools/$name.cpp" -lole32 -luuid || return 1
  done
}

# The window driver (window_driver.cpp), for the scripts that drive the real
# program from outside its process.
#
# driver_start DRIVER CLASS PROGRAM: starts the driver on PROGRAM (its main
# window of class CLASS) in the background (driver_pid), its commands written to
# descriptor 7 and its answers read from 8 (fifos in $work, its errors in
# $work/driver.err), and prints its first answer; a write to a driver that has
# gone fails instead of ending the script. False when it does not start.
failures=0
driver_start() {
  trap '' PIPE
  mkfifo "$work/to-driver" "$work/from-driver" || return 1
  "$WINE" "$1" "$2" "$(wine_path "$3")" <"$work/to-driver" >"$work/from-driver" \
    2>"$work/driver.err" &
  driver_pid=$!
  exec 7>"$work/to-driver" 8<"$work/from-driver"
  answer "start" || { cat "$work/driver.err" >&2; return 1; }
  echo "${reply[0]}"
}

# fail WHAT: counts a failure (failures) and says it on stderr.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# answer WHAT: reads one answer of the driver into reply; false when it failed.
reply=()
answer() {
  reply=()
  local line=""
  while IFS= read -r -t 120 line <&8; do
    [ "$line" = . ] && break
    reply+=("$line")
  done
  [ "$line" = . ] || { fail "$1: no answer from the driver"; return 1; }
  local last=""
  [ "${#reply[@]}" -gt 0 ] && last="${reply[-1]}"
  if [ "${last#error:}" != "$last" ]; then
    fail "$1: ${reply[*]}"
    return 1
  fi
}

# drive COMMAND: sends it and reads its answer.
drive() {
  printf '%s\n' "$1" >&7
  answer "$1"
}

# driver_end: closes the driver's commands and waits for it to end (its exit
# status is the return) and for the prefix's wine server.
driver_end() {
  exec 7>&-
  wait "$driver_pid"
  local status=$?
  driver_pid=""
  "$WINESERVER" -w 2>/dev/null
  if [ "$status" = 0 ] && wine_crashed "$work/driver.err"; then
    cat "$work/driver.err" >&2
    echo "FAIL: a process ended by an unhandled exception (above)" >&2
    status=1
  fi
  return "$status"
}
