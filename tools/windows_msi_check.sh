#!/usr/bin/env bash
# tools/windows_msi_check.sh MSI OLDER_MSI TEMPLATE: installs the Windows
# installer MSI under wine64 as a user would, silently, and checks what it
# leaves, in a prefix copied from TEMPLATE (win32/tests/wine_env.sh) and a
# virtual X display of its own:
#   1. msiexec /i MSI /qn installs the five files into C:\Program Files\Cooling
#      calculators and a folder "Cooling calculators" in the Start menu with a
#      shortcut to each calculator; each shortcut's target (read by
#      windows_shortcut_target.exe, as the shell reads it) is an installed
#      program, which is started and shows its main window and ends with status
#      0 when it is closed (windows_window_check.exe), and its icon is there;
#      the uninstall entry names the product, its version and its publisher;
#   2. msiexec /x MSI /qn leaves the prefix's drive C: as it was before and no
#      uninstall key, nor any registry value naming the product or its codes;
#   3. OLDER_MSI (the same package of a lower version) installed and then MSI:
#      one uninstall entry is left, MSI's, with the files and shortcuts of
#      step 1; its uninstall leaves nothing again.
# wine puts the shortcuts of a package for all users into the user's own Start
# menu (C:\users\USER\AppData\Roaming\Microsoft\Windows\Start Menu\Programs),
# which the check prints. wine's menu builder is kept off and HOME is a folder
# of the run: it would copy each shortcut into the desktop's menus under HOME.
#   tools/windows_msi_check.sh build/release/cooling-calculators-1.0.0-windows-x86_64.msi \
#     /tmp/older/cooling-calculators-0.9.0-windows-x86_64.msi build/release-windows/wine-gui-template
set -uo pipefail
usage="usage: tools/windows_msi_check.sh MSI OLDER_MSI TEMPLATE"
msi=$(realpath "${1:?$usage}") || exit 1
older=$(realpath "${2:?$usage}") || exit 1
template="${3:?$usage}"
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/win32/tests/wine_env.sh"
wine_session calc-msi-check "$template" 96 || exit 1
wine_build_helpers windows_window_check windows_shortcut_target || exit 1
mkdir "$work/home"
export HOME="$work/home" LC_ALL="${CALC_WINE_LOCALE:-ru_RU.UTF-8}"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# One wine server for the whole run: each command then starts in about a second.
"$WINESERVER" -p || exit 1
drive="$WINEPREFIX/drive_c"
folder="Program Files/Cooling calculators"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

property() {  # property MSI NAME: a value of the package's Property table
  msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}

unix() {  # unix C:\PATH: the file in the prefix
  local path="${1//\\//}"
  echo "$drive/${path#[Cc]:/}"
}

run() {  # run PROGRAM ARGS...: under wine, its output in $work/out.log; a crash fails
  "$WINE" "$@" >"$work/out.log" 2>&1 </dev/null
  local status=$?
  if wine_crashed "$work/out.log"; then
    echo "wine reports a crash in: $*" >&2
    cat "$work/out.log" >&2
    return 1
  fi
  return $status
}

# What is on drive C:, less the Installer's own cache of packages (named at
# random, removed on uninstall) and its folder, which Windows always has.
listing() {
  (cd "$drive" && find . -mindepth 1 | LC_ALL=C sort) |
    grep -v -E '^\./windows/Installer(/[^/]*\.msi)?$'
}

# Registry values naming the product or one of its codes, plain and packed as
# the Installer keeps them (the GUID's groups reversed).
packed() {
  python3 -c '
import sys
g = sys.argv[1].strip("{}").replace("-", "")
r = lambda s: s[::-1]
print((r(g[0:8]) + r(g[8:12]) + r(g[12:16]) +
       "".join(r(g[i:i + 2]) for i in range(16, 32, 2))).upper())' "$1"
}
leftovers() {
  local codes=() code
  for code in "$@"; do codes+=(-e "${code//[\{\}]/}" -e "$(packed "$code")"); done
  rm -f "$work/registry.reg"
  "$WINE" regedit /E "$(wine_path "$work/registry.reg")" >/dev/null 2>&1 </dev/null
  [ -s "$work/registry.reg" ] || { echo "(regedit exported no registry)"; return 0; }
  iconv -f UTF-16 -t UTF-8 "$work/registry.reg" | tr -d '\r' |
    grep -i -F -e 'Cooling calculators' "${codes[@]}"
}

# uninstall_entries: "DisplayName|DisplayVersion|Publisher" of each uninstall key.
uninstall_entries() {
  "$WINE" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | awk '
    /^HKEY/ { if (key != "") print name "|" version "|" publisher; key = $0; name = version = publisher = "" }
    $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
    $1 == "DisplayVersion" { sub(/^ *DisplayVersion +REG_SZ +/, ""); version = $0 }
    $1 == "Publisher" { sub(/^ *Publisher +REG_SZ +/, ""); publisher = $0 }
    END { if (key != "") print name "|" version "|" publisher }' | grep -v '^||$'
}

product=$(property "$msi" ProductCode) version=$(property "$msi" ProductVersion)
upgrade=$(property "$msi" UpgradeCode)
old_product=$(property "$older" ProductCode) old_version=$(property "$older" ProductVersion)
if [ -z "$product" ] || [ -z "$old_product" ] || [ "$product" = "$old_product" ]; then
  echo "FAIL: no product codes, or the same one, in $msi and $older"
  exit 1
fi
expected_files=$(printf './%s\n' "$folder" "$folder"/{LICENSE.txt,brinapp.exe,coolcalc.exe,quelapp.exe,tarlapp.exe} |
  LC_ALL=C sort)

# check_installed VERSION: the files, the shortcuts and their programs, the entry.
check_installed() {
  local want="$1" added
  added=$(LC_ALL=C comm -13 "$work/before.txt" <(listing))
  if [ "$(grep "^\./$folder" <<<"$added")" != "$expected_files" ]; then
    fail "the files in C:\\$folder are not the five expected:"
    grep "^\./$folder" <<<"$added"
  fi
  local links menu
  links=$(grep -i '/Start Menu/Programs/Cooling calculators/[^/]*\.lnk$' <<<"$added")
  menu=$(grep -i '/Start Menu/Programs/Cooling calculators$' <<<"$added")
  if [ "$(grep -c . <<<"$links")" != 3 ]; then
    fail "not three shortcuts in a Start menu folder Cooling calculators:"
    grep -i '\.lnk$' <<<"$added"
  fi
  echo "The shortcuts: C:${menu#.}"
  local link started=""
  while IFS= read -r link; do
    [ -n "$link" ] || continue
    local name="${link##*/}"
    if ! run "$work/windows_shortcut_target.exe" "C:${link#.}"; then
      fail "$name could not be read:"
      tr -d '\r' <"$work/out.log"
      continue
    fi
    local target workdir icon
    { IFS= read -r target; IFS= read -r workdir; IFS= read -r icon; } < <(tr -d '\r' <"$work/out.log")
    echo "  $name -> $target (in $workdir; icon $icon)"
    local program="${target##*\\}" class
    case "$program" in
      brinapp.exe) class=TBrinForm ;;
      tarlapp.exe | quelapp.exe) class=TQuelForm ;;
      *) fail "$name points at $target, not a calculator"; continue ;;
    esac
    [ "${target%\\*}" = "C:\\${folder//\//\\}" ] || fail "$name's target is not in C:\\$folder"
    [ -f "$(unix "${icon%,*}")" ] || fail "$name's icon ${icon%,*} is not there"
    started+=" $program"
    if run "$work/windows_window_check.exe" "$class" "$target"; then
      sed 's/^/    /' "$work/out.log" | tr -d '\r'
    else
      fail "$program, started from $name:"
      tr -d '\r' <"$work/out.log"
    fi
  done <<<"$links"
  [ "$(tr ' ' '\n' <<<"$started" | LC_ALL=C sort | xargs)" = "brinapp.exe quelapp.exe tarlapp.exe" ] ||
    fail "the shortcuts do not start the three calculators (they start:$started)"
  local entries
  entries=$(uninstall_entries)
  if [ "$entries" != "Cooling calculators|$want|Cooling calculators" ]; then
    fail "the uninstall entries are not one, Cooling calculators $want by Cooling calculators:"
    echo "$entries"
  else
    echo "The uninstall entry: $entries (DisplayName|DisplayVersion|Publisher)"
  fi
}

# check_removed: drive C: as before the first install, no key, no value.
check_removed() {
  local failed_before=$failures
  if ! diff <(cat "$work/before.txt") <(listing) >"$work/diff.txt"; then
    fail "the uninstall left these behind or took them away (drive C:):"
    cat "$work/diff.txt"
  fi
  if "$WINE" reg query "$uninstall\\$product" >/dev/null 2>&1 ||
     "$WINE" reg query "$uninstall\\$old_product" >/dev/null 2>&1; then
    fail "an uninstall key of the product is left"
  fi
  local values
  if values=$(leftovers "$product" "$old_product" "$upgrade"); then
    fail "the registry still names the product:"
    echo "$values"
  fi
  [ "$failures" = "$failed_before" ] && echo "Nothing left: drive C: as before, no uninstall key, no registry value of the product."
}

listing >"$work/before.txt"

echo "== msiexec /i $(basename "$msi") /qn"
run msiexec /i "$(wine_path "$msi")" /qn || { fail "msiexec /i exited with $?"; tr -d '\r' <"$work/out.log"; }
check_installed "$version"

echo "== msiexec /x $(basename "$msi") /qn"
run msiexec /x "$(wine_path "$msi")" /qn || { fail "msiexec /x exited with $?"; tr -d '\r' <"$work/out.log"; }
check_removed

echo "== $(basename "$older") ($old_version), then $(basename "$msi") ($version) over it"
run msiexec /i "$(wine_path "$older")" /qn || fail "msiexec /i of the older package exited with $?"
entries=$(uninstall_entries)
[ "$entries" = "Cooling calculators|$old_version|Cooling calculators" ] ||
  fail "after the older package the uninstall entries are: $entries"
run msiexec /i "$(wine_path "$msi")" /qn || fail "msiexec /i over the older package exited with $?"
"$WINE" reg query "$uninstall\\$old_product" >/dev/null 2>&1 &&
  fail "the older version's uninstall key $old_product is still there"
check_installed "$version"
run msiexec /x "$(wine_path "$msi")" /qn || fail "msiexec /x after the upgrade exited with $?"
check_removed

exit $((failures > 0))
