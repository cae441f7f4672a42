#!/usr/bin/env bash
# brinapp_accessibility.sh TEMPLATE DRIVER PROGRAM: what a screen reader reads
# of the real brinapp.exe under wine64, from outside its process, through MSAA
# (AccessibleObjectFromWindow(OBJID_CLIENT) on each window, window_driver.cpp's
# "acc" and "acc-list"): every window of the main window by its role and name,
# the standard controls as the system's own objects give them (a button's "&"
# dropped, an edit named by the label created just before it), the grid a
# table of its cells, the spin a spin button named by the group text beside
# it, with its value and bounds, the name and value following a step.
set -uo pipefail
template="$1"
driver="$2"
program="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine_env.sh"

wine_session calc-acc "$template" 96 || exit $?
export LC_ALL=ru_RU.UTF-8

# expect_lines WHAT WANT...: the last answer's lines are exactly WANT.
expect_lines() {
  local what="$1"
  shift
  local got want
  got=$(printf '%s\n' "${reply[@]}")
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || fail "$what: got
$got
expected
$want"
}
# Wine's MSAA gives the BUTTON and STATIC classes no role of their own: their
# objects answer ROLE_SYSTEM_CLIENT, where Windows' answer ROLE_SYSTEM_PUSHBUTTON
# and ROLE_SYSTEM_STATICTEXT (EDIT has its own there: text, named by its label).
# Such an answer is taken as the role Windows gives that class; any other role
# still fails, and so does "client" for any other class.
system_role() {  # CLASS ROLE: the role as Windows' MSAA gives it
  case "$1 $2" in
    "Button client") echo pushbutton ;;
    "Static client") echo statictext ;;
    *) echo "$2" ;;
  esac
}
# expect_acc ID CLASS ROLE NAME [VALUE [DESCRIPTION [CHILDREN]]]: the control's object.
expect_acc() {
  local id="$1" class="$2" role="$3" name="$4" value="${5:-(none)}" description="${6:-(none)}"
  local children="${7:-0}"
  drive "acc $id" || return
  reply[0]="role $(system_role "$class" "${reply[0]#role }")"
  expect_lines "control $id" "role $role" "name $name" "value $value" \
    "description $description" "children $children"
}

started=$(date +%s)
driver_start "$driver" TBrinForm "$program" || exit 1
drive "wait 1006 50 % Группа № 1" >/dev/null  # the window filled in

# Every window of the main window, in z-order: each edit's label (no ID) just
# before it, which names it.
if drive acc-list; then
  for i in "${!reply[@]}"; do
    read -r id class role name <<<"${reply[i]}"
    reply[i]="$id $class $(system_role "$class" "$role") ${reply[i]#* * * }"
  done
  expect_lines "every window" \
    "1001 Button pushbutton Close" \
    "1002 Button pushbutton Расчет" \
    "0 Static statictext Мощность объекта  КВТ номинал" \
    "1003 CalcTextEdit text Мощность объекта  КВТ номинал" \
    "0 Static statictext Перепад температуры на дизеле С" \
    "1004 CalcTextEdit text Перепад температуры на дизеле С" \
    "1005 CalcStringGrid table Результаты расчета" \
    "1006 Static statictext 50 % Группа № 1" \
    "1007 CalcTextEdit spinbutton 50 % Группа № 1" \
    "1008 CalcSpinArrows spinbutton 50 % Группа № 1" \
    "0 Static statictext Мощность объекта  КВТфакт" \
    "1009 CalcTextEdit text Мощность объекта  КВТфакт"
fi

# Each control as a screen reader reads it: the button's "&Close" without its
# "&", the edits' texts as their values, the spin's bounds as its description.
expect_acc 1001 Button pushbutton Close
expect_acc 1002 Button pushbutton Расчет
expect_acc 1003 CalcTextEdit text "Мощность объекта  КВТ номинал" 1000
expect_acc 1004 CalcTextEdit text "Перепад температуры на дизеле С" 10
expect_acc 1005 CalcStringGrid table "Результаты расчета" "(none)" "(none)" 14
expect_acc 1006 Static statictext "50 % Группа № 1"
expect_acc 1007 CalcTextEdit spinbutton "50 % Группа № 1" 1 "1 – 6"
expect_acc 1008 CalcSpinArrows spinbutton "50 % Группа № 1" 1 "1 – 6"
expect_acc 1009 CalcTextEdit text "Мощность объекта  КВТфакт" 500

# The grid's cells: the captions in column 0, group 1's values in column 1.
if drive grid; then
  want=("table 14")
  captions=("Поток воды через двигатель" "Время двигателя" "Коэффициент kl=" "Коэффициент kn="
            "Коэффициент kx=")
  values=("12,5" "335,2" "0,00583090379008746" "9,77259475218659" "1,7667638483965")
  for id in $(seq 1 14); do
    row=$(((id - 1) / 2)) column=$(((id - 1) % 2)) text=""
    if [ "$row" -ge 1 ] && [ "$row" -le 5 ]; then
      if [ "$column" = 0 ]; then text="${captions[row - 1]}"; else text="${values[row - 1]}"; fi
    fi
    want+=("$id cell $text")
  done
  expect_lines "the grid" "${want[@]}"
fi

# A step: the spin's name follows the group text, its value the new group.
drive "key 1007 up"
drive "wait 1006 80 % Группа № 2" >/dev/null
expect_acc 1007 CalcTextEdit spinbutton "80 % Группа № 2" 2 "1 – 6"
expect_acc 1006 Static statictext "80 % Группа № 2"

drive close && expect_lines "the program's exit" "exit 0"
driver_end || fail "the driver's exit status $?"

echo "brinapp_accessibility.sh: $failures failures, $(($(date +%s) - started)) s"
[ "$failures" = 0 ]
