#!/usr/bin/env bash
# The Windows programs (win32/) under wine64 in a virtual display, beside a bare
# Win32 window made the same way (bench/windows/): start to first paint with
# results, one spin step, the executables' sizes, the peak working sets, a
# million digits in an edit up to the error box.
# Usage: bench/windows_bench.sh [BUILD_DIR] (default build-bench-windows/ at the
# top: the mingw cross build, Release, -DCALC_WINDOWS_BENCHMARKS=ON).
# Environment: WINDOWS_BENCH_RUNS (starts of each, default 15), WINDOWS_BENCH_STEPS
# (spin steps of each, default 500), WINDOWS_BENCH_OPENINGS (openings of the
# "Все группы" window after the first, default 50).
# Adds its rows to $BENCH_SUMMARY (or prints them), with brinapp's start on Linux
# (the Qt window, bench_startup's row, when it ran before in the same
# $BENCH_SUMMARY) beside the Windows start for information. Without mingw-w64,
# wine64 or Xvfb it adds a "not run" row and exits 0; non-zero only when the
# build or a measurement failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build-bench-windows}"
summary="${BENCH_SUMMARY:-/dev/stdout}"

not_run() {
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "Windows programs (windows_bench)" "-" "-" "-" "-" \
    "not run: $1" >>"$summary"
  echo "windows_bench: not run: $1"
  exit 0
}
command -v x86_64-w64-mingw32-g++-posix >/dev/null || not_run "mingw-w64 is not installed"
command -v Xvfb >/dev/null || not_run "Xvfb is not installed"
source "$root/win32/tests/wine_env.sh"
wine_find >/dev/null 2>&1 || not_run "wine64 is not installed"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCALC_WINDOWS_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_windows bench_spin_step bench_groups bench_huge_text >/dev/null

# winpath PATH: the path as the programs under wine see it (Z: is /).
winpath() { printf 'Z:%s' "${1//\//\\}"; }
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
apps="$build/win32/apps"
BENCH_SUMMARY="$(winpath "$rows")" "$root/win32/tests/wine_gui_run.sh" "$build/wine-template" \
  "$build/bench-windows/bench_windows.exe" \
  "$(winpath "$apps/brinapp.exe")" "$(winpath "$apps/tarlapp.exe")" \
  "$(winpath "$apps/quelapp.exe")" "$(winpath "$build/bench-windows/bench_bare_window.exe")" \
  --runs "${WINDOWS_BENCH_RUNS:-15}" --steps "${WINDOWS_BENCH_STEPS:-500}"
# A spin step as the program's own message loop runs it.
BENCH_SUMMARY="$(winpath "$rows")" "$root/win32/tests/wine_gui_run.sh" "$build/wine-template" \
  "$build/bench-windows/bench_spin_step.exe" "${WINDOWS_BENCH_STEPS:-500}"
# The "Все группы" window opened, first and again, and the CSV report written.
BENCH_SUMMARY="$(winpath "$rows")" "$root/win32/tests/wine_gui_run.sh" "$build/wine-template" \
  "$build/bench-windows/bench_groups.exe" "${WINDOWS_BENCH_OPENINGS:-50}"

# A million characters in brinapp's edit, Расчет to the error box; the system's
# EDIT beside it with 20 k characters.
BENCH_SUMMARY="$(winpath "$rows")" "$root/win32/tests/wine_gui_run.sh" "$build/wine-template" \
  "$build/bench-windows/bench_huge_text.exe" \
  "$(winpath "$apps/brinapp.exe")" "$(winpath "$build/bench-windows/bench_bare_window.exe")"

# The Qt window's start on Linux, from bench_startup's row of this run, if any.
qt=""
if [ -n "${BENCH_SUMMARY:-}" ] && [ -f "$BENCH_SUMMARY" ]; then
  qt=$(awk -F'\t' '/^brinapp start to first paint with results/ { print $2; exit }' "$summary")
fi
awk -F'\t' -v qt="$qt" '
  { print }
  /^Windows: brinapp.exe start to first paint/ {
    printf "  brinapp (Qt) on Linux, offscreen, for information\t%s\t-\t-\t-\t%s\n",
           qt == "" ? "-" : qt, qt == "" ? "not in this run (bench_startup did not run before)" : "-"
  }' "$rows" >>"$summary"
