#!/usr/bin/env bash
# Regenerates the README's screenshots from the built programs, each in a
# virtual display: docs/screenshots/<program>.png at the normal density and
# docs/screenshots/<program>@2x.png at a scale factor of 2, and for brinapp (its
# grid and spin edit are what fractional scales used to cut) also
# docs/screenshots/brinapp@1.25x.png, @1.5x and @1.75x.
#   tools/screenshots.sh [PROGRAM...]      (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
source tools/xvfb.sh
source tools/program_layout.sh
ensure_packages
configure_and_build build >/dev/null
mkdir -p docs/screenshots
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(brinapp tarlapp quelapp)
# scaled N SCALE: N device-independent pixels in device pixels, rounded.
scaled() {
  awk -v n="$1" -v s="$2" 'BEGIN { printf "%d", n * s + 0.5 }'
}
XVFB_SCREEN=2048x1200x24
start_xvfb
trap stop_xvfb EXIT
for scale in 1 2 1.25 1.5 1.75; do
  suffix=""
  [ "$scale" = 1 ] || suffix="@${scale}x"
  for program in "${programs[@]}"; do
    case "$scale" in
      *.*) [ "$program" = brinapp ] || continue ;;
    esac
    QT_SCALE_FACTOR=$scale start_program "build/apps/$program/$program" "$(title_of "$program")"
    sleep 0.5
    photograph "$PROGRAM_WINDOW" "docs/screenshots/$program$suffix.png"
    read -r x y <<<"$(point_of "$program" close)"
    click_at "$PROGRAM_WINDOW" "$(scaled "$x" "$scale")" "$(scaled "$y" "$scale")"
    wait_program
    echo "docs/screenshots/$program$suffix.png"
  done
done
