#!/usr/bin/env bash
# Regenerates the README's pictures of the "Все группы" window and of the
# report, from the built brinapp in a virtual display:
#   docs/screenshots/groups.png      the window at the normal density,
#   docs/screenshots/groups@2x.png   the same at a scale factor of 2,
#   docs/screenshots/report.png      the report's page, rendered at 100 dpi.
#   tools/groups_screenshots.sh [PROGRAM]      (default: brinapp)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
source tools/xvfb.sh
source tools/program_layout.sh
source tools/report_dialog.sh
ensure_packages run test
configure_and_build build >/dev/null
mkdir -p docs/screenshots
program="${1:-brinapp}"
title="$(title_of "$program")"
work=$(mktemp -d)
XVFB_SCREEN=2048x1400x24
start_xvfb
trap 'stop_xvfb; rm -rf "$work"' EXIT

# shrink FILE: a smaller PNG where a tool for it is at hand.
shrink() {
  if command -v optipng >/dev/null; then optipng -quiet -o2 "$1"; fi
}

for scale in 1 2; do
  suffix=""
  [ "$scale" = 1 ] || suffix="@${scale}x"
  HOME="$work" QT_SCALE_FACTOR=$scale start_program "build/apps/$program/$program" "$title"
  sleep 0.3
  xdotool key --clearmodifiers ctrl+g
  groups=$(wait_window "Все группы — $title" 20)
  sleep 0.5
  photograph "$groups" "docs/screenshots/groups$suffix.png"
  shrink "docs/screenshots/groups$suffix.png"
  echo "docs/screenshots/groups$suffix.png"
  if [ "$scale" = 1 ]; then
    save_report "$work/report.pdf"
    pdftoppm -png -r 100 -singlefile "$work/report.pdf" "$work/report"
    cp "$work/report.png" docs/screenshots/report.png
    shrink docs/screenshots/report.png
    echo "docs/screenshots/report.png"
  fi
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=""
done
