# Shared set-up for ./test, ./run, ./bench.sh and ./fuzz: packages, locale, builds.

# Debian packages, by the command that needs them. ./run needs only RUN; ./test
# needs RUN, TEST and BENCH (it builds the benchmarks too, so they keep
# compiling), CROSS for the core's builds for other targets (label cross) and,
# for its fuzzing step, ./fuzz's FUZZ; ./bench.sh RUN and BENCH.
RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxcb1-dev
  qt6-translations-l10n fonts-dejavu-core fonts-liberation
  # the headless path of ./run: a virtual display and a screenshot
  xvfb xauth xdotool x11-utils imagemagick
)
TEST_PACKAGES=(
  libgtest-dev locales man-db
  desktop-file-utils appstream lintian dpkg-dev file
  poppler-utils
  weston qt6-wayland
  # the screen reader's view: the AT-SPI buses and pyatspi in a D-Bus session
  at-spi2-core python3-pyatspi dbus-daemon
)
BENCH_PACKAGES=(libbenchmark-dev time)
FUZZ_PACKAGES=(cmake ninja-build clang-14 libclang-rt-14-dev llvm-14)
# The core and coolcalc for aarch64 Linux (run under qemu-aarch64), x86-64
# Windows (under wine64) and WebAssembly (under node), with GoogleTest's sources
# to build it for each (cmake/toolchains/, tools/cross_test.sh).
CROSS_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  # mingw-w64's x86-64 compilers with POSIX threads alone (the metapackage
  # mingw-w64 adds i686 and the win32-thread ones: some 770 MB never used)
  g++-mingw-w64-x86-64-posix wine64
  # the Windows programs' tests: wine's own fonts, in a virtual display, typed into
  fonts-wine xvfb xauth xdotool x11-utils imagemagick locales
  emscripten
  googletest
  python3  # tools/windows_zip.sh writes the zip with it; wine-link-dlls.py
           # links the DLLs of wine's prefixes
)
# ./release: the arm64 .deb (the cross compiler, and the arm64 Qt and X libraries
# installed beside the amd64 ones from Debian's arm64 archive, which
# ensure_packages adds), qemu-aarch64 for its tests, and the Windows zip (mingw-w64,
# wine64 and wine's fonts to run its programs, in RUN's Xvfb; zip).
RELEASE_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user googletest
  qt6-base-dev:arm64 libgl-dev:arm64 libx11-dev:arm64 libxcb1-dev:arm64
  g++-mingw-w64-x86-64-posix wine64 fonts-wine zip unzip
  # the Windows installer: wixl and msibuild, and a fixed clock for wixl
  wixl msitools faketime
)

# The browser page (web/): its core compiled by emscripten, its tests on
# Chromium (./test, label web) and ./run web's screenshot without a display.
WEB_PACKAGES=(emscripten chromium nodejs)

# The build by hand, for a system where the packages cannot be installed here.
print_cmake_commands() {
  cat <<'COMMANDS'
Build by hand with CMake (needs a C++20 compiler, CMake 3.25, Ninja and Qt 6 Widgets):
  cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF
  cmake --build build
  build/apps/brinapp/brinapp        # or tarlapp, quelapp
The tests need GoogleTest as well (configure without -DBUILD_TESTING=OFF), then:
  (cd build && ctest)
COMMANDS
}

# ensure_packages GROUP...: installs what is missing of the named groups (run,
# test, bench, fuzz, cross, release) with apt-get, as root or through sudo. Without either it
# names the packages to install and fails; so it does on a system without
# apt-get and dpkg, with the plain CMake commands. CALC_SKIP_PACKAGES=1 skips
# the check, for a machine set up by other means.
ensure_packages() {
  [ "${CALC_SKIP_PACKAGES:-0}" = 1 ] && return 0
  local wanted=() group
  for group in "$@"; do
    case "$group" in
      run) wanted+=("${RUN_PACKAGES[@]}") ;;
      test) wanted+=("${TEST_PACKAGES[@]}") ;;
      bench) wanted+=("${BENCH_PACKAGES[@]}") ;;
      fuzz) wanted+=("${FUZZ_PACKAGES[@]}") ;;
      cross) wanted+=("${CROSS_PACKAGES[@]}") ;;
      release) wanted+=("${RELEASE_PACKAGES[@]}") ;;
      web) wanted+=("${WEB_PACKAGES[@]}") ;;
      *) echo "ensure_packages: no package group '$group'" >&2; return 2 ;;
    esac
  done
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "This system has no apt-get and dpkg, so the packages cannot be checked or installed here." >&2
    echo "Install the equivalents of these Debian packages: ${wanted[*]}" >&2
    echo "then run again with CALC_SKIP_PACKAGES=1, or build by hand." >&2
    print_cmake_commands >&2
    return 1
  fi
  local missing=() package
  for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      sudo=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Not root and no sudo here: as root, run" >&2
      echo "  apt-get install ${missing[*]}" >&2
      echo "and start this command again." >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  # A package of another architecture (qt6-base-dev:arm64) comes from that
  # architecture's archive, which dpkg has to be told about first.
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if [ "$arch" != "$(dpkg --print-architecture)" ] &&
       ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
  done
  "${sudo[@]}" apt-get update -qq
  # The downloaded .deb files are deleted once installed: the full set is about
  # 2 GB, and a machine with little disk left then ran out of room in the build.
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    -o APT::Keep-Downloaded-Packages=false "${missing[@]}" >/dev/null
}

# report_disk NEEDED_MB: prints the room left where the builds go, with a
# warning when it is under NEEDED_MB (a full disk fails the build at whatever
# step it is reached, with messages of the compiler's or wine's that do not say so).
report_disk() {
  local needed="$1" free
  free=$(df -Pm . 2>/dev/null | awk 'NR == 2 {print $4}')
  [ -n "$free" ] || return 0
  echo "== Disk: $free MB free in $(pwd)"
  if [ "$free" -lt "$needed" ]; then
    echo "warning: the builds and tests need about $needed MB here; with $free MB they may fail for want of room" >&2
  fi
}

# A locale whose decimal mark is a comma, so tests can show the core ignores it.
ensure_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && command -v localedef >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
    elif command -v sudo >/dev/null; then
      sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
    fi
  fi
}

# The locales the Windows programs' tests run wine under: the user's regional
# settings (the decimal comma of Russian, the point of English) come from them.
ensure_wine_locales() {
  local name
  for name in ru_RU en_US; do
    if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8$" && command -v localedef >/dev/null; then
      if [ "$(id -u)" -eq 0 ]; then
        localedef -i "$name" -f UTF-8 "$name.UTF-8" >/dev/null 2>&1 || true
      elif command -v sudo >/dev/null; then
        sudo localedef -i "$name" -f UTF-8 "$name.UTF-8" >/dev/null 2>&1 || true
      fi
    fi
  done
}

# configure DIR [cmake arguments]: configures DIR when it is new or when
# arguments are given (they go into its cache).
configure() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  elif [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" "$@" >/dev/null
  fi
}

configure_and_build() {
  configure "$@"
  cmake --build "$1"
}

# The sanitizer build (cmake/sanitizers.cmake): only what the core and gui tests
# need is built, not the programs, benchmarks or packaging.
build_sanitized() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCALC_SANITIZE=ON >/dev/null || return 1
  fi
  cmake --build "$dir" --target build.ninja >/dev/null || return 1  # picks up new tests
  # Each test is named after the target it runs; a test registered again under
  # another name (a second locale, say) runs a target already in the list, and
  # one whose program is missing shows as "Not Run" in ctest.
  local tests known targets=() test
  tests=$(cd "$dir" && ctest -N -L '^(core|gui)$' | sed -n 's/^ *Test *#[0-9]*: //p')
  known=$(ninja -C "$dir" -t targets all | sed -n 's/^\([^:/]*\): phony$/\1/p')
  for test in $tests; do
    grep -qxF "$test" <<<"$known" && targets+=("$test")
  done
  [ ${#targets[@]} -gt 0 ] || { echo "no core or gui tests in $dir" >&2; return 1; }
  cmake --build "$dir" --target "${targets[@]}"
}

# Run-time options of the sanitizer build's tests. Leak checking stays on.
sanitizer_environment() {
  export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

# The libFuzzer targets (fuzzing/), a clang build of their own.
build_fuzz() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S fuzzing -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  fi
  cmake --build "$dir"
}
