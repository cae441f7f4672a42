#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the .deb, then checks that
# both hold the programs with their manual pages, menu entries, metainfo, icons
# and copyright, and that lintian finds nothing to complain about in the
# package: check_install.sh BUILD_DIR [LINTIAN]
set -euo pipefail
build=$(cd "$1" && pwd)
lintian="${2:-lintian}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

icon_sizes=(16 24 32 48 64 128 256)

expect_files() {
  local root="$1" file program size
  local files=(
    share/applications/brinapp.desktop share/applications/tarlapp.desktop
    share/applications/quelapp.desktop
    share/metainfo/io.github.cooling_calculators.brinapp.metainfo.xml
    share/metainfo/io.github.cooling_calculators.tarlapp.metainfo.xml
    share/icons/hicolor/scalable/apps/cooling-calculator.svg
    share/doc/cooling-calculators/copyright share/doc/cooling-calculators/changelog.gz
  )
  for size in "${icon_sizes[@]}"; do
    files+=("share/icons/hicolor/${size}x${size}/apps/cooling-calculator.png")
  done
  for program in brinapp tarlapp quelapp coolcalc; do
    files+=("bin/$program")
  done
  for file in "${files[@]}"; do
    [ -e "$root/$file" ] || { echo "missing $file under $root" >&2; exit 1; }
  done
  # Every program installed, whoever added it, is executable and has its page.
  for file in "$root"/bin/*; do
    program=$(basename "$file")
    [ -x "$file" ] || { echo "bin/$program is not executable" >&2; exit 1; }
    [ -e "$root/share/man/man1/$program.1.gz" ] ||
      { echo "bin/$program has no share/man/man1/$program.1.gz" >&2; exit 1; }
  done
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect_files "$scratch/prefix"
echo "cmake --install: programs, manual pages, entries, metainfo, icons, copyright in place"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/*.deb)
dpkg-deb -x "$deb" "$scratch/unpacked"
expect_files "$scratch/unpacked/usr"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 fonts-liberation qt6-translations-l10n; do
  grep -q "$package" <<<"$depends" || { echo "no $package dependency in $deb: $depends" >&2; exit 1; }
done
echo "$(basename "$deb"): the same in /usr; depends on $depends"

# Errors and warnings fail; informational tags are printed but pass. Lintian
# warns when run as root, which says nothing about the package.
report="$scratch/lintian.txt"
status=0
"$lintian" --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
  >"$report" 2> >(grep -v 'running with root privileges' >&2) || status=$?
cat "$report"
if [ "$status" -ne 0 ]; then
  echo "lintian: errors or warnings in $(basename "$deb") (exit $status)" >&2
  exit 1
fi
echo "lintian: no errors or warnings in $(basename "$deb")"
