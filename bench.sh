#!/usr/bin/env bash
# ./bench.sh (bench/ holds the sources, so the command cannot be ./bench).
# Builds the benchmarks (Release, build-bench/) and runs them all, each subject
# beside its peer in the same run; prints every program's own figures and then
# one table of the goals. Takes about three minutes on two cores, the build
# included. Never fails on speed: the exit status says only whether every
# benchmark ran. Arguments: none.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages run bench
# The page's benchmark needs emscripten, node and Chromium; without them it is
# left out (bench/web_bench.sh says so in the table), the rest still runs.
ensure_packages web || echo "bench.sh: the page's packages are missing; its benchmark is left out"
# The Windows programs' benchmark needs mingw-w64, wine64 and Xvfb (the cross
# group); without them bench/windows_bench.sh says so in the table.
ensure_packages cross || echo "bench.sh: the cross packages are missing; the Windows benchmark is left out"
configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCALC_BUILD_BENCHMARKS=ON >/dev/null

bin=build-bench/bench
summary=$(mktemp)
runtime=$(mktemp -d)
trap 'rm -rf "$summary" "$runtime"' EXIT
export BENCH_SUMMARY="$summary"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$runtime}"

section() { printf '\n== %s\n' "$1"; }
section "Number formatting and reading (bench_numeric)"
"$bin/bench_numeric"
section "Software extended type beside the x87 unit and strtold_l (bench_extended)"
"$bin/bench_extended"
section "Cooling model (bench_cooling)"
"$bin/bench_cooling"
section "Start-up and peak memory, child processes (bench_startup)"
"$bin/bench_startup" --runs 101
section "Spin step (bench_spin)"
"$bin/bench_spin" --steps 300

section "Huge paste and Расчет (bench_huge_input)"
"$bin/bench_huge_input"
section "Все группы and the report (bench_groups)"
"$bin/bench_groups"
section "coolcalc over 1 M CSV rows beside an awk one-liner (bench/coolcalc_bench.sh)"
bench/coolcalc_bench.sh build-bench/apps/coolcalc/coolcalc
section "The page in headless Chromium beside the same page without WebAssembly and native coolcalc (bench/web_bench.sh)"
bench/web_bench.sh build-bench/web build-bench/apps/coolcalc/coolcalc
section "The Windows programs under wine64 beside a bare Win32 window (bench/windows_bench.sh, build-bench-windows/)"
bench/windows_bench.sh build-bench-windows

section "Summary (medians; ratio = subject / peer unless it says faster)"
awk -F'\t' '
  BEGIN { split("what|brinapp / subject|peer|ratio|goal|verdict", head, "|")
          for (i = 1; i <= 6; i++) { cell[0, i] = head[i]; width[i] = length(head[i]) } }
  { n++; for (i = 1; i <= 6; i++) { cell[n, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
  function line(r,   i, text) {
    text = ""
    for (i = 1; i <= 6; i++) text = text sprintf("%s%-*s", i > 1 ? " | " : "", width[i], cell[r, i])
    print text
  }
  function rule(   i, text) {
    text = ""
    for (i = 1; i <= 6; i++) text = text (i > 1 ? "-+-" : "") sprintf("%*s", width[i], "")
    gsub(/ /, "-", text); print text
  }
  END { line(0); rule(); for (r = 1; r <= n; r++) line(r) }
' "$summary"
