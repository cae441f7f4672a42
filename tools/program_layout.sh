# Window-relative points of the controls the scripts click, per program.
# point_of PROGRAM CONTROL: prints "X Y".
point_of() {
  case "$1:$2" in
    brinapp:close | tarlapp:close) echo "53 156" ;;
    brinapp:calculate | tarlapp:calculate) echo "53 204" ;;
    brinapp:edit2 | tarlapp:edit2 | quelapp:edit2) echo "76 106" ;;
    quelapp:close) echo "413 44" ;;
    quelapp:calculate) echo "365 140" ;;
    *) return 1 ;;
  esac
}

# title_of PROGRAM: the window title.
title_of() {
  case "$1" in
    brinapp) echo "Расчет системы охлаждения воды 25% " ;;
    tarlapp) echo "2" ;;
    quelapp) echo "Расчет системы охлаждения" ;;
    *) return 1 ;;
  esac
}
