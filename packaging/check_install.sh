#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the .deb, then checks that
# both hold the three programs, their menu entries and the icon.
set -euo pipefail
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect_files() {
  local root="$1" file
  for file in bin/brinapp bin/tarlapp bin/quelapp bin/coolcalc share/man/man1/coolcalc.1.gz \
              share/applications/brinapp.desktop share/applications/tarlapp.desktop \
              share/applications/quelapp.desktop \
              share/icons/hicolor/scalable/apps/cooling-calculator.svg; do
    [ -e "$root/$file" ] || { echo "missing $file under $root" >&2; exit 1; }
  done
  for file in bin/brinapp bin/tarlapp bin/quelapp bin/coolcalc; do
    [ -x "$root/$file" ] || { echo "$file is not executable" >&2; exit 1; }
  done
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect_files "$scratch/prefix"
echo "cmake --install: three programs, entries and icon in place"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/*.deb)
dpkg-deb -x "$deb" "$scratch/unpacked"
expect_files "$scratch/unpacked/usr"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 fonts-liberation; do
  grep -q "$package" <<<"$depends" || { echo "no $package dependency in $deb: $depends" >&2; exit 1; }
done
echo "$(basename "$deb"): three programs, entries and icon in /usr"
