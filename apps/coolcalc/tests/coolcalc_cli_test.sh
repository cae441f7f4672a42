#!/usr/bin/env bash
# The real coolcalc binary: exit statuses, what goes to stdout and stderr, rows
# written before an error, and the man page rendered without warnings.
# Arguments: the binary, the man page, and in a cross build the command that
# runs the target's programs here (qemu-aarch64 -L ..., wine64-run.sh PREFIX, node).
set -uo pipefail
bin="$1"
manpage="$2"
shift 2
run=("$@" "$bin")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR_FIRST_LINE [args...] (stdin from $input)
input=/dev/null
check() {
  local name="$1" status="$2" out="$3" err="$4"
  shift 4
  "${run[@]}" "$@" <"$input" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"; failures=$((failures + 1))
  fi
  if [ "$(cat "$scratch/out")" != "$out" ]; then
    echo "FAIL $name: stdout"; diff <(printf '%s\n' "$out") "$scratch/out"; failures=$((failures + 1))
  fi
  # An expected stderr line ending in "*" is a prefix: the rest is the system's text.
  local first
  first=$(head -n 1 "$scratch/err")
  if { [ "${err%\*}" = "$err" ] && [ "$first" != "$err" ]; } ||
     { [ "${err%\*}" != "$err" ] && [[ "$first" != "${err%\*}"?* ]]; }; then
    echo "FAIL $name: stderr"; cat "$scratch/err"; failures=$((failures + 1))
  fi
}

tab=$'\t'
check "version" 0 "coolcalc 1.0.0" "" --version
check "unknown option" 2 "" "coolcalc: unknown option '--bogus'" --circuit water --bogus
check "one object" 0 \
  "100 % Группа № 5${tab}1000${tab}25${tab}167.6${tab}0.00583090379008746${tab}4.88629737609329${tab}1.7667638483965" \
  "" --circuit water --power 1000 --drop 10 --group 5
check "a fault is data" 0 "50 % Группа № 1${tab}500${tab}${tab}${tab}${tab}${tab}${tab}Floating point division by zero." \
  "" --circuit second --power 1000 --drop 0 --group 1
check "empty input" 0 "" "" --circuit water

# A bad line: the rows before it are on stdout, the error on stderr.
printf 'power,group,drop\r\n1000,6,10\r\n1000,0,10\r\n1000,1,10\r\n' >"$scratch/bad.csv"
input="$scratch/bad.csv"
check "bad group" 2 "$(printf 'power,group,drop,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault\r\n1000,6,10,40 %% Группа № 6,400,10,419,0.00583090379008746,12.2157434402332,1.7667638483965,\r')" \
  "coolcalc: line 3, column 2: group must be 1 to 6 or all" --circuit water

# A list in either convention: the input's separator is found from its header, and
# --decimal-comma sets only the output's. A comma file and a semicolon file give
# the same output, with the option and without.
printf 'power,drop,group\n1000,"12,5",1\n1000,0,6\n' >"$scratch/comma.csv"
printf 'power;drop;group\n1000;12,5;1\n1000;0;6\n' >"$scratch/semicolon.csv"
for option in "" --decimal-comma; do
  if [ -z "$option" ]; then
    head="power,drop,group,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault"
    row1='1000,"12,5",1,50 % Группа № 1,500,10,419,0.00583090379008746,15.2696793002915,1.7667638483965,'
    row2="1000,0,6,40 % Группа № 6,400,,,,,,Floating point division by zero."
  else
    head="power;drop;group;caption;actual_power;engine_flow;engine_time;kl;kn;kx;fault"
    row1="1000;12,5;1;50 % Группа № 1;500;10;419;0,00583090379008746;15,2696793002915;1,7667638483965;"
    row2="1000;0;6;40 % Группа № 6;400;;;;;;Floating point division by zero."
  fi
  for file in comma semicolon; do
    input="$scratch/$file.csv"
    check "$file file ${option:-without --decimal-comma}" 0 "$head"$'\n'"$row1"$'\n'"$row2" "" \
      --circuit water $option
  done
done
printf 'power|drop|group\n1000|10|1\n' >"$scratch/pipes.csv"
input="$scratch/pipes.csv"
check "no separator fits" 2 "" \
  "coolcalc: line 1: the header has no 'power', 'drop' or 'group' column with ',', ';' or a tab between its fields" \
  --circuit water

# stdin that cannot be read.
input="$scratch"
# A directory as stdin: Linux says "Is a directory"; under wine the Windows C
# library has its own text for it ("Invalid argument").
unreadable="coolcalc: cannot read the input: Is a directory"
[ $# -gt 0 ] && unreadable="coolcalc: cannot read the input: *"
check "unreadable input" 1 "" "$unreadable" --circuit water

# Help goes to stdout; a closed stdout is a write error, not a success.
"${run[@]}" --help | grep -q "  6  40 % Группа № 6" || { echo "FAIL help"; failures=$((failures + 1)); }
if [ -w /dev/full ]; then
  "${run[@]}" --circuit water --power 1 --drop 1 >/dev/full 2>"$scratch/err"
  status=$?
  if [ "$status" != 1 ] || ! grep -q "cannot write the output: No space left on device" "$scratch/err"; then
    echo "FAIL full disk: status $status, $(cat "$scratch/err")"; failures=$((failures + 1))
  fi
fi

# The man page renders without a warning.
command -v man >/dev/null || { echo "FAIL: man (package man-db) is missing"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAIL man page: $warnings"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "coolcalc: all command-line checks passed"
exit $((failures > 0))
