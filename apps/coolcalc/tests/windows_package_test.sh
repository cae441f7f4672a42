#!/usr/bin/env bash
# The Windows programs as they ship: coolcalc.exe imports only DLLs that are part
# of Windows (it is static, nothing to put beside it), and tools/windows_zip.sh
# makes the same zip twice, with the three calculators, coolcalc.exe, LICENSE
# and README.txt (CR LF line ends).
# Arguments: coolcalc.exe, objdump, the repository, the build folder.
set -uo pipefail
exe="$1" objdump="$2" root="$3" build="$4"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
for dll in $imports; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | advapi32.dll | shell32.dll | user32.dll | ws2_32.dll) ;;
    *) echo "FAIL: coolcalc.exe needs $dll"; failures=$((failures + 1)) ;;
  esac
done
grep -qx "kernel32.dll" <<<"$imports" || { echo "FAIL: no imports read from $exe"; failures=$((failures + 1)); }

export SOURCE_DATE_EPOCH=1700000000
first=$("$root/tools/windows_zip.sh" "$scratch/a" "$build") || exit 1
second=$("$root/tools/windows_zip.sh" "$scratch/b" "$build") || exit 1
cmp -s "$first" "$second" || { echo "FAIL: two zips of the same build differ"; failures=$((failures + 1)); }
listing=$(python3 -c '
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
for i in archive.infolist():
    print(i.filename, "%04d-%02d-%02d" % i.date_time[:3])
readme = [n for n in archive.namelist() if n.endswith("/README.txt")]
if readme and b"\n" in archive.read(readme[0]).replace(b"\r\n", b""):
    print("README.txt has a line end without CR")' "$first")
folder=$(basename "$first" -windows-x86_64.zip)
case "$folder" in
  cooling-calculators-[0-9]*) ;;
  *) echo "FAIL: the zip is named $(basename "$first")"; failures=$((failures + 1)) ;;
esac
expected="$folder/LICENSE 2023-11-14
$folder/README.txt 2023-11-14
$folder/brinapp.exe 2023-11-14
$folder/coolcalc.exe 2023-11-14
$folder/quelapp.exe 2023-11-14
$folder/tarlapp.exe 2023-11-14"
if [ "$listing" != "$expected" ]; then
  echo "FAIL: the zip holds"; echo "$listing"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "coolcalc.exe: system DLLs only; the zip, with the calculators, is the same twice"
exit $((failures > 0))
