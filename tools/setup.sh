# Shared set-up for ./test, ./run, ./bench and ./fuzz: packages, locale, builds.

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  xvfb xauth xdotool x11-utils imagemagick poppler-utils
  locales desktop-file-utils dpkg-dev file fonts-dejavu-core fonts-liberation
  man-db time
  clang-14 libclang-rt-14-dev llvm-14
)

ensure_packages() {
  local missing=()
  local package
  for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# A locale whose decimal mark is a comma, so tests can show the core ignores it.
ensure_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null; then
      localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
    fi
  fi
}

configure_and_build() {
  local dir="$1"
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir"
}

# The sanitizer build (cmake/sanitizers.cmake): only what the core and gui tests
# need is built, not the programs, benchmarks or packaging.
build_sanitized() {
  local dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCALC_SANITIZE=ON >/dev/null || return 1
  fi
  cmake --build "$dir" --target build.ninja >/dev/null || return 1  # picks up new tests
  local targets
  targets=$(cd "$dir" && ctest -N -L '^(core|gui)$' | sed -n 's/^ *Test *#[0-9]*: //p')
  [ -n "$targets" ] || { echo "no core or gui tests in $dir" >&2; return 1; }
  # shellcheck disable=SC2086  # one target a word
  cmake --build "$dir" --target $targets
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
