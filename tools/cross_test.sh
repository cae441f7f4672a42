#!/usr/bin/env bash
# tools/cross_test.sh TARGET [BUILD_DIR]: configures, builds and tests the core
# and coolcalc for another target with its toolchain file (cmake/toolchains/),
# its tests running here under the target's emulator:
#   aarch64   aarch64 Linux (Debian's cross g++), under qemu-aarch64
#   windows   x86-64 Windows (mingw-w64), under wine64
#   wasm      WebAssembly (Debian's emscripten), under node
# BUILD_DIR defaults to build-cross-TARGET/ at the repository root. ./test runs
# it for each target (ctest label cross); the packages are tools/setup.sh's
# cross group. The exit status is non-zero if a step or a test failed; each
# step's time is printed, a failed step's log shown.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target="${1:-}"
extra=()
case "$target" in
  aarch64) toolchain=aarch64-linux-gnu; extra=(-DCALC_CORE_ONLY=ON) ;;
  # The Windows programs' benchmarks are built (kept compiling), not run.
  windows) toolchain=x86_64-w64-mingw32; extra=(-DCALC_WINDOWS_BENCHMARKS=ON) ;;
  wasm) toolchain=wasm32-emscripten ;;
  *) echo "usage: tools/cross_test.sh aarch64|windows|wasm [build-dir]" >&2; exit 2 ;;
esac
dir="${2:-$root/build-cross-$target}"
mkdir -p "$dir"
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# step NAME COMMAND...: runs COMMAND with its output in DIR/NAME.log.
step() {
  local name="$1" start=$SECONDS
  shift
  if "$@" >"$dir/$name.log" 2>&1; then
    echo "$target $name: $((SECONDS - start)) s"
  else
    echo "$target $name FAILED after $((SECONDS - start)) s; the end of $dir/$name.log:"
    tail -n 80 "$dir/$name.log"
    exit 1
  fi
}

total=$SECONDS
# Release: the tests' programs run under an emulator, and a WebAssembly link
# with debugging information is several times slower.
step configure cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "${extra[@]}"
step build cmake --build "$dir" -j 2
start=$SECONDS
(cd "$dir" && ctest --output-on-failure --no-tests=error -j 2)
status=$?
echo "$target tests: $((SECONDS - start)) s"
times >"$dir/times.txt"  # this shell's, then its programs' user and system time
read -r user system < <(tail -n 1 "$dir/times.txt")
echo "$target configure, build and tests: $((SECONDS - total)) s (processor time: $user user, $system system)"
exit $status
