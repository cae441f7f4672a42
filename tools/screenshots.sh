#!/usr/bin/env bash
# Regenerates the README's screenshots from the built programs, each in a
# virtual display: docs/screenshots/<program>.png at the normal density and
# docs/screenshots/<program>@2x.png at a scale factor of 2.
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
XVFB_SCREEN=2048x1200x24
start_xvfb
trap stop_xvfb EXIT
for scale in 1 2; do
  suffix=""
  [ "$scale" = 1 ] || suffix="@${scale}x"
  for program in "${programs[@]}"; do
    QT_SCALE_FACTOR=$scale "build/apps/$program/$program" &
    pid=$!
    id=$(wait_window "$(title_of "$program")")
    sleep 0.5
    photograph "$id" "docs/screenshots/$program$suffix.png"
    read -r x y <<<"$(point_of "$program" close)"
    click_at "$id" $((x * scale)) $((y * scale))
    wait "$pid"
    echo "docs/screenshots/$program$suffix.png"
  done
done
