# The steps of ./release: the release builds, the packages, the zips and the
# check that a second build of the same commit in another folder gives the same
# packages. Sourced by ./release after tools/setup.sh.

phase() { printf '\n== %s\n' "$*"; }

elapsed() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# build_release_tree SOURCE ARCH [cmake arguments]: configures and builds
# SOURCE/build/release-ARCH (amd64 natively, arm64 with the aarch64 toolchain
# file against the arm64 Qt). The build folder's place inside the source tree
# is the same in every clone, and the compiler records both folders as "." and
# "build" (cmake/reproducible.cmake), so any clone builds the same binaries.
# ccache is used where it is installed, unless CCACHE_DISABLE is set; with no
# CCACHE_BASEDIR, which would turn the paths the compiler sees into relative
# ones and so change what it records.
build_release_tree() {
  local src arch="$2"
  src=$(cd "$1" && pwd)
  shift 2
  local dir="$src/build/release-$arch"
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
  # Where the commit has the browser page, both packages hold it
  # (share/cooling-calculators/web), whatever CALC_WEB's AUTO would find.
  [ -f "$src/cmake/web.cmake" ] && args+=(-DCALC_WEB=ON)
  case "$arch" in
    amd64) ;;
    arm64) args+=("-DCMAKE_TOOLCHAIN_FILE=$src/cmake/toolchains/aarch64-linux-gnu.cmake") ;;
    *) echo "build_release_tree: no architecture '$arch'" >&2; return 2 ;;
  esac
  if [ -z "${CCACHE_DISABLE:-}" ] && command -v ccache >/dev/null; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  (
    unset CCACHE_BASEDIR
    cmake -S "$src" -B "$dir" -G Ninja "${args[@]}" >/dev/null &&
      cmake --build "$dir" -j "${RELEASE_JOBS:-$(nproc)}"
  )
}

# package_tree BUILD OUT: the build's .deb (cpack) into OUT; prints its path.
# cpack runs inside the build folder, where a relative -B would name a folder
# below it: the build's path is made absolute first.
package_tree() {
  local build out="$2"
  build=$(cd "$1" && pwd) || return 1
  rm -rf "$build/release-package"
  (cd "$build" && cpack -B "$build/release-package" >/dev/null) || return 1
  local deb
  deb=$(ls "$build"/release-package/*.deb) || return 1
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
}

# windows_zip OUT: the Windows zip (tools/windows_zip.sh) into OUT, and its
# programs run under wine64 as unpacked: coolcalc.exe gives the same output as
# the amd64 coolcalc, for one object and for a CSV list with CRLF line ends, and
# its help; each calculator shows its main window and ends when it is closed
# (tools/windows_programs_check.sh, in a virtual X display).
windows_zip() {
  local out="$1"
  if [ ! -x tools/windows_zip.sh ]; then
    echo "This commit has no tools/windows_zip.sh: no Windows zip." >&2
    return 1
  fi
  local zip
  zip=$(tools/windows_zip.sh "$out" "$PWD/build/release-windows" | tail -n 1) || return 1
  echo "$zip"
  local scratch status=0
  scratch=$(mktemp -d)
  unzip -q "$zip" -d "$scratch/unzipped" || { rm -rf "$scratch"; return 1; }
  local exe linux=build/release-amd64/apps/coolcalc/coolcalc
  exe=$(find "$scratch/unzipped" -name coolcalc.exe | head -n 1)
  local run=(cmake/toolchains/wine64-run.sh "$PWD/build/release-windows/wineprefix" "$exe")
  local args=(--circuit water --power 1000 --drop 10 --group 5)
  printf 'power,drop,group\r\n1000,10,5\r\n250,7.5,all\r\n' >"$scratch/objects.csv"
  if ! "${run[@]}" "${args[@]}" >"$scratch/one.exe.txt" ||
     ! "$linux" "${args[@]}" >"$scratch/one.txt" ||
     ! cmp -s "$scratch/one.txt" "$scratch/one.exe.txt"; then
    echo "coolcalc.exe ${args[*]} under wine64 does not print what coolcalc prints" >&2
    status=1
  elif ! "${run[@]}" --circuit second <"$scratch/objects.csv" >"$scratch/list.exe.csv" ||
       ! "$linux" --circuit second <"$scratch/objects.csv" >"$scratch/list.csv" ||
       ! cmp -s "$scratch/list.csv" "$scratch/list.exe.csv"; then
    echo "coolcalc.exe --circuit second on a CRLF list under wine64 does not write what coolcalc writes" >&2
    status=1
  elif ! "${run[@]}" --help >"$scratch/help.txt" || ! grep -q -- --circuit "$scratch/help.txt"; then
    echo "coolcalc.exe --help under wine64 failed" >&2
    status=1
  else
    echo "coolcalc.exe under wine64: the same results as coolcalc on amd64, for one object and a CRLF list; --help"
  fi
  if ! tools/windows_programs_check.sh "$(dirname "$exe")" "$PWD/build/release-windows/wine-gui-template"; then
    echo "the calculators in $(basename "$zip") do not all start and close under wine64" >&2
    status=1
  fi
  rm -rf "$scratch"
  return "$status"
}

# windows_msi OUT: the Windows installer (tools/windows_msi.sh, from the same
# build as the zip) into OUT, installed, started from its shortcuts, upgraded
# over and uninstalled under wine64 (tools/windows_msi_check.sh) with a package
# of a lower version built beside it, outside OUT.
windows_msi() {
  local out="$1"
  if [ ! -x tools/windows_msi.sh ]; then
    echo "This commit has no tools/windows_msi.sh: no Windows installer." >&2
    return 1
  fi
  local msi
  msi=$(tools/windows_msi.sh "$out" "$PWD/build/release-windows" | tail -n 1) || return 1
  echo "$msi: $(stat -c %s "$msi") bytes"
  # The older version: the major's one less (0.9.0 before 1.0.0), else the minor's, the patch's.
  local version major minor patch older
  version=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' '$1 == "ProductVersion" { print $2 }')
  IFS=. read -r major minor patch <<<"$version"
  if [ "$major" -gt 0 ]; then older="$((major - 1)).9.0"
  elif [ "$minor" -gt 0 ]; then older="0.$((minor - 1)).0"
  elif [ "$patch" -gt 0 ]; then older="0.0.$((patch - 1))"
  else echo "the version $version has none below it to upgrade from" >&2; return 1
  fi
  local scratch status=0
  scratch=$(mktemp -d)
  if ! older=$(CALC_MSI_VERSION="$older" tools/windows_msi.sh "$scratch" "$PWD/build/release-windows" |
               tail -n 1); then
    status=1
  elif ! tools/windows_msi_check.sh "$msi" "$older" "$PWD/build/release-windows/wine-gui-template"; then
    echo "$(basename "$msi") does not install, start, upgrade and uninstall cleanly under wine64" >&2
    status=1
  fi
  rm -rf "$scratch"
  return "$status"
}

# web_zip OUT: where the commit has the browser page (web/), the folder the
# amd64 release build wrote (its target web_page, build/release-amd64/web/, the
# same files the packages install), zipped reproducibly into OUT.
web_zip() {
  local out="$1" page=build/release-amd64/web
  if [ ! -d web ]; then
    echo "Skipped: this commit has no web/ (the browser page), so no zip of it."
    return 0
  fi
  [ -f "$page/index.html" ] || { echo "the release build wrote no $page/index.html" >&2; return 1; }
  local version
  version=$(sed -n 's/^project(cooling_calculators VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  local zip="$out/cooling-calculators-$version-web.zip"
  # Sorted entries, each dated SOURCE_DATE_EPOCH, fixed permissions, no extra fields.
  python3 - "$zip" "cooling-calculators-$version-web" "$SOURCE_DATE_EPOCH" "$page" <<'PY'
import os, sys, time, zipfile
path, folder, epoch, root = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
stamp = time.gmtime(max(epoch, 315532800))[:6]
files = sorted(os.path.relpath(os.path.join(d, f), root)
               for d, _, names in os.walk(root) for f in names)
with zipfile.ZipFile(path, "w") as archive:
    for name in files:
        info = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = 0o100644 << 16
        with open(os.path.join(root, name), "rb") as f:
            archive.writestr(info, f.read(), compresslevel=9)
PY
  unzip -l "$zip" | grep -q ' cooling-calculators-[0-9.]*-web/index.html$' ||
    { echo "no index.html in $zip" >&2; return 1; }
  echo "$zip: the page ($(find "$page" -type f | wc -l) files)"
}

# check_reproducible OUT: clones this commit into a folder elsewhere, builds both
# .deb, the Windows zip and the installer there without ccache, and compares
# them with OUT's byte for byte. On a difference it names the files that differ
# and keeps the clone.
check_reproducible() {
  local out="$1" commit second
  commit=$(git rev-parse HEAD)
  second=$(mktemp -d /tmp/cooling-calculators-second-build.XXXXXX)
  git clone -q --no-checkout . "$second/clone" && git -C "$second/clone" checkout -q --detach "$commit" ||
    return 1
  mkdir -p "$second/debs"
  local arch ok=1
  for arch in amd64 arm64; do
    if ! CCACHE_DISABLE=1 build_release_tree "$second/clone" "$arch" -DBUILD_TESTING=OFF >/dev/null ||
       ! package_tree "$second/clone/build/release-$arch" "$second/debs" >/dev/null; then
      echo "the second build ($arch) in $second/clone failed" >&2
      return 1
    fi
  done
  if [ -x "$second/clone/tools/windows_zip.sh" ] &&
     ! CCACHE_DISABLE=1 "$second/clone/tools/windows_zip.sh" "$second/debs" \
       "$second/clone/build/release-windows" >/dev/null; then
    echo "the second build (Windows) in $second/clone failed" >&2
    return 1
  fi
  if [ -x "$second/clone/tools/windows_msi.sh" ] &&
     ! CCACHE_DISABLE=1 "$second/clone/tools/windows_msi.sh" "$second/debs" \
       "$second/clone/build/release-windows" >/dev/null; then
    echo "the second build (Windows installer) in $second/clone failed" >&2
    return 1
  fi
  local deb name
  for deb in "$second"/debs/*.deb "$second"/debs/*-windows-x86_64.{zip,msi}; do
    [ -e "$deb" ] || continue
    name=$(basename "$deb")
    echo "sha256 $(sha256sum <"$out/$name" | cut -d' ' -f1)  $PWD/$out/$name"
    echo "sha256 $(sha256sum <"$deb" | cut -d' ' -f1)  $deb"
    if cmp -s "$out/$name" "$deb"; then
      echo "$name: identical"
    else
      ok=0
      echo "$name differs between the two builds:" >&2
      mkdir -p "$second/diff/a" "$second/diff/b"
      case "$name" in
        *.zip) unzip -q "$out/$name" -d "$second/diff/a/$name"
               unzip -q "$deb" -d "$second/diff/b/$name" ;;
        *.msi) local side file
               for side in "a=$PWD/$out/$name" "b=$deb"; do
                 file=${side#*=}
                 mkdir -p "$second/diff/${side%%=*}/$name"
                 (cd "$second/diff/${side%%=*}/$name" && msiextract "$file" >/dev/null &&
                   msiinfo suminfo "$file" >suminfo.txt)
               done ;;
        *) dpkg-deb -R "$out/$name" "$second/diff/a/$name"
           dpkg-deb -R "$deb" "$second/diff/b/$name" ;;
      esac
      diff -rq "$second/diff/a/$name" "$second/diff/b/$name" >&2 || true
    fi
  done
  if [ "$ok" = 1 ]; then
    rm -rf "$second"
  else
    echo "The second build stays in $second for a look." >&2
    return 1
  fi
}
