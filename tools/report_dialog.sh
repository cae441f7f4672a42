# Writing the calculation report through the real save dialog, in a virtual X
# display (source tools/xvfb.sh first). Source it.

# save_report FILE: Ctrl+S in the focused window, FILE typed into the save
# dialog and Enter; waits until FILE has been written and the dialog is gone.
# Returns non-zero, saying which step failed, otherwise.
save_report() {
  local file="$1" dialog i
  xdotool key --clearmodifiers ctrl+s
  dialog=$(wait_window "Сохранить отчёт" 20) || { echo "Ctrl+S opened no save dialog" >&2; return 1; }
  sleep 0.5
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$file"
  xdotool key --clearmodifiers Return
  for i in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "no report written to $file" >&2; return 1; }
  wait_gone "$dialog" || { echo "the save dialog stayed open" >&2; return 1; }
}
