#!/usr/bin/env bash
# Configures the project afresh with -DBUILD_TESTING=OFF while GoogleTest,
# Google Benchmark and Qt Test count as absent (a REQUIRED look-up for any of
# them then fails), and checks that the programs are there and no benchmark
# is: check_lean_configure.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source="$1"
scratch="$2"
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S "$source" -B "$scratch" -G Ninja -DBUILD_TESTING=OFF \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
     -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >"$scratch.log" 2>&1; then
  cat "$scratch.log" >&2
  rm -f "$scratch.log"
  echo "FAIL: -DBUILD_TESTING=OFF still needs GoogleTest, Google Benchmark or Qt Test" >&2
  exit 1
fi
rm -f "$scratch.log"
targets=$(cmake --build "$scratch" --target help)
for program in brinapp tarlapp quelapp coolcalc; do
  grep -q "^$program:" <<<"$targets" || { echo "FAIL: no target $program" >&2; exit 1; }
done
if grep -q '^bench_' <<<"$targets"; then
  echo "FAIL: benchmarks are configured without -DCALC_BUILD_BENCHMARKS=ON" >&2
  exit 1
fi
echo "-DBUILD_TESTING=OFF configures without GoogleTest, Google Benchmark and Qt Test"
