#!/usr/bin/env bash
# tools/windows_zip.sh OUT_DIR [BUILD_DIR]: builds the Windows programs for
# x86-64 (mingw-w64, cmake/toolchains/x86_64-w64-mingw32.cmake; static, no DLLs
# beside them) in BUILD_DIR (default build-cross-windows/ at the repository
# root) and writes OUT_DIR/cooling-calculators-VERSION-windows-x86_64.zip: the
# calculators brinapp.exe, tarlapp.exe and quelapp.exe, coolcalc.exe, LICENSE
# and README.txt (packaging/windows/, with CR LF and a UTF-8 byte order mark)
# in a folder cooling-calculators-VERSION/.
# The zip is reproducible: its entries sorted, each dated SOURCE_DATE_EPOCH
# (default: the last commit's time), with fixed permissions and no extra fields;
# the programs carry no link time and are stripped of the debug information
# the C runtime's static parts bring (strip, given a zero SOURCE_DATE_EPOCH,
# writes the same zero time as the link). Prints the zip's path. Needs
# tools/setup.sh's cross group.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:?usage: tools/windows_zip.sh OUT_DIR [BUILD_DIR]}"
dir="${2:-$root/build-cross-windows}"
version=$(sed -n 's/^project(cooling_calculators VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "windows_zip.sh: no version in CMakeLists.txt" >&2; exit 1; }
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}"

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$dir" --target coolcalc brinapp tarlapp quelapp >/dev/null

mkdir -p "$out"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
entries=("LICENSE=$root/LICENSE" "README.txt=$root/packaging/windows/README.txt")
for exe in "$dir/apps/coolcalc/coolcalc.exe" "$dir"/win32/apps/{brinapp,tarlapp,quelapp}.exe; do
  SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$stage/$(basename "$exe")" "$exe"
  entries+=("$(basename "$exe")=$stage/$(basename "$exe")")
done
zip="$(cd "$out" && pwd)/cooling-calculators-$version-windows-x86_64.zip"
python3 - "$zip" "cooling-calculators-$version" "$epoch" "${entries[@]}" <<'PY'
import sys, time, zipfile
path, folder, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A zip's times are local DOS times from 1980 on, to 2 s; the epoch's UTC time is stored.
stamp = time.gmtime(max(epoch, 315532800))[:6]
entries = sorted(arg.split("=", 1) for arg in sys.argv[4:])
with zipfile.ZipFile(path + ".part", "w") as archive:
    for name, source in entries:
        info = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3  # Unix, so the permissions below are what is read
        info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
        with open(source, "rb") as f:
            data = f.read()
        if name.endswith(".txt") or name == "LICENSE":
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")  # Notepad's line ends
            if not data.isascii() and not data.startswith(b"\xef\xbb\xbf"):
                data = b"\xef\xbb\xbf" + data  # so every Notepad reads the Russian text as UTF-8
        archive.writestr(info, data, compresslevel=9)
import os
os.replace(path + ".part", path)
PY
echo "$zip"
