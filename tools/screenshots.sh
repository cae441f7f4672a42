#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/screenshots/<program>.png) from the
# built programs, each in a virtual display.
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
start_xvfb
trap stop_xvfb EXIT
for program in "${programs[@]}"; do
  "build/apps/$program/$program" &
  pid=$!
  id=$(wait_window "$(title_of "$program")")
  sleep 0.5
  photograph "$id" "docs/screenshots/$program.png"
  click_at "$id" $(point_of "$program" close)
  wait "$pid"
  echo "docs/screenshots/$program.png"
done
