#!/usr/bin/env bash
# tools/windows_screenshots.sh [BUILD_DIR]: photographs the Windows programs
# (brinapp.exe, tarlapp.exe, quelapp.exe) under wine64 in a virtual display, as
# a Russian user sees them, at 96 and 144 dpi (the prefix's LogPixels):
#   docs/screenshots/windows/brinapp.png, brinapp@144dpi.png, and so on.
# BUILD_DIR is a mingw cross build with the programs built (win32/apps/); by
# default build-cross-windows/ is configured and the three programs built.
# Without a window manager wine draws each window's caption and frame itself
# (its windows are unmanaged), so the whole X window is the whole window.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/win32/tests/wine_env.sh"
dir="${1:-}"
if [ -z "$dir" ]; then
  dir="$root/build-cross-windows"
  cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null || exit 1
  cmake --build "$dir" --target brinapp tarlapp quelapp >/dev/null || exit 1
fi
dir=$(cd "$dir" && pwd)
for tool in xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
wine_find || exit 1
wine_template "$dir/wine-template" || exit 1
out="$root/docs/screenshots/windows"
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/calc-shots.XXXXXX")
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=ru_RU.UTF-8

# window_of PROGRAM: the X window of the program's visible top-level window
# (the largest of its visible X windows), polled for 60 s.
window_of() {
  local i id best="" best_area=0 width height
  for i in $(seq 1 600); do
    for id in $(xdotool search --onlyvisible --class "^$1\.exe\$" 2>/dev/null); do
      read -r width height < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
      if [ $((width * height)) -gt "$best_area" ]; then best="$id" best_area=$((width * height)); fi
    done
    [ -n "$best" ] && { echo "$best"; return 0; }
    sleep 0.1
  done
  return 1
}

# shoot WINDOW FILE: grabs the window once two grabs a moment apart agree (it has
# painted).
shoot() {
  local previous="" now i
  for i in $(seq 1 100); do
    import -window "$1" "$work/shot.png" 2>/dev/null || { sleep 0.1; continue; }
    now=$(convert "$work/shot.png" rgb:- | md5sum)
    [ "$now" = "$previous" ] && { cp "$work/shot.png" "$2"; return 0; }
    previous="$now"
    sleep 0.3
  done
  return 1
}

status=0
for dpi in 96 144; do
  suffix=""
  [ "$dpi" = 96 ] || suffix="@${dpi}dpi"
  export WINEPREFIX="$work/prefix-$dpi"
  wine_prefix_copy "$dir/wine-template" "$WINEPREFIX" "$dpi" || exit 1
  wine_start_xvfb "$work" || exit 1
  for program in brinapp tarlapp quelapp; do
    "$WINE" "$dir/win32/apps/$program.exe" >"$work/$program.log" 2>&1 </dev/null &
    wine_pid=$!
    if window=$(window_of "$program") && shoot "$window" "$out/$program$suffix.png"; then
      echo "$out/$program$suffix.png: $(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w " x " h }')"
    else
      echo "$program at $dpi dpi: no window to photograph" >&2
      cat "$work/$program.log" >&2
      status=1
    fi
    "$WINESERVER" -k 2>/dev/null
    wait "$wine_pid"
    if wine_crashed "$work/$program.log"; then
      echo "$program at $dpi dpi: wine reports a crash" >&2
      cat "$work/$program.log" >&2
      status=1
    fi
  done
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  rm -f "$work/display"
done
exit $status
