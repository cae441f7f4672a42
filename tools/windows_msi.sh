#!/usr/bin/env bash
# tools/windows_msi.sh OUT_DIR [BUILD_DIR]: builds the Windows programs as
# tools/windows_zip.sh does (in BUILD_DIR, default build-cross-windows/) and
# writes OUT_DIR/cooling-calculators-VERSION-windows-x86_64.msi, the installer
# of packaging/windows/cooling-calculators.wxs made with wixl (Debian's
# msitools): brinapp.exe, tarlapp.exe, quelapp.exe, coolcalc.exe and
# LICENSE.txt into Program Files\Cooling calculators for all users, a Start
# menu folder with the three calculators' shortcuts (the calculators' icon,
# make_ico.py's .ico), an entry in Add/Remove Programs. Prints the .msi's path.
#   tools/windows_msi.sh build/release build/release-windows
# CALC_MSI_VERSION=0.9.0 gives a package of another version from the same
# programs (the check of an upgrade installs one before the real one).
# The codes: the UpgradeCode is fixed in the .wxs; the ProductCode is a
# name-based UUID of the version (one product per version: a newer version
# replaces it, the same version is not installed twice); the package code of
# the version, the commit and the bytes packed, so two builds of a commit get
# the same one and any other package another.
# The .msi is reproducible: wixl ignores SOURCE_DATE_EPOCH and gives each build
# a new package code, so it runs under faketime at SOURCE_DATE_EPOCH (default:
# the last commit's time) with the files dated then, and msibuild sets the
# package code afterwards. Needs tools/setup.sh's release group (wixl, faketime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:?usage: tools/windows_msi.sh OUT_DIR [BUILD_DIR]}"
dir="${2:-$root/build-cross-windows}"
version="${CALC_MSI_VERSION:-$(sed -n 's/^project(cooling_calculators VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}"
if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "windows_msi.sh: the version '$version' is not MAJOR.MINOR.PATCH" >&2
  exit 1
fi
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}"
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo none)
for tool in wixl msibuild faketime; do
  command -v "$tool" >/dev/null ||
    { echo "windows_msi.sh: no $tool (Debian packages wixl, msitools, faketime)" >&2; exit 1; }
done

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$dir" --target coolcalc brinapp tarlapp quelapp calc_win32_icon >/dev/null

mkdir -p "$out"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/files"
# The programs as in the zip: stripped with a zero time.
for exe in "$dir/apps/coolcalc/coolcalc.exe" "$dir"/win32/apps/{brinapp,tarlapp,quelapp}.exe; do
  SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$stage/files/$(basename "$exe")" "$exe"
done
sed 's/\r$//; s/$/\r/' "$root/LICENSE" >"$stage/files/LICENSE.txt"  # Notepad's line ends
cp "$dir/win32/apps/resources/cooling-calculator.ico" "$stage/cooling-calculator.ico"
cp "$root/packaging/windows/cooling-calculators.wxs" "$stage/"
# The cabinet keeps each file's time.
touch -d "@$epoch" "$stage/files"/* "$stage/cooling-calculator.ico"

codes=$(cd "$stage" && python3 - "$version" "$commit" files/* cooling-calculator.ico \
  cooling-calculators.wxs <<'PY'
import hashlib, sys, uuid
# The namespace of the calculators' name-based codes (made once, never changed).
space = uuid.UUID("4b48f066-fe12-4a24-86d9-7cb494c9b14a")
version, commit, files = sys.argv[1], sys.argv[2], sys.argv[3:]
content = hashlib.sha256()
for name in files:
    with open(name, "rb") as f:
        content.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
product = uuid.uuid5(space, f"product {version}")
package = uuid.uuid5(space, f"package {version} {commit} {content.hexdigest()}")
print("{%s} {%s}" % (str(product).upper(), str(package).upper()))
PY
)
product_code=${codes% *} package_code=${codes#* }

msi="$(cd "$out" && pwd)/cooling-calculators-$version-windows-x86_64.msi"
stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
(
  cd "$stage"
  export TZ=UTC
  faketime -f "@$stamp" wixl -a x64 -D Version="$version" -D ProductCode="$product_code" \
    -D Stage=files -D Icon=cooling-calculator.ico -o package.msi cooling-calculators.wxs
  # -s sets the title and subject, the author, the platform and language, the package code.
  faketime -f "@$stamp" msibuild package.msi -s "Cooling calculators $version (x86-64)" \
    "Cooling calculators" "x64;1033" "$package_code"
)
mv "$stage/package.msi" "$msi"
echo "$msi"
