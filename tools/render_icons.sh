#!/usr/bin/env bash
# Renders the application icon's PNGs from its SVG into the hicolor layout.
# The PNGs are committed, so building never needs a renderer; run this after
# changing packaging/icons/cooling-calculator.svg (needs rsvg-convert, from the
# Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

svg=packaging/icons/cooling-calculator.svg
sizes=(16 24 32 48 64 128 256)

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert not found: install the package librsvg2-bin" >&2
  exit 1
fi

for n in "${sizes[@]}"; do
  dir="packaging/icons/hicolor/${n}x${n}/apps"
  mkdir -p "$dir"
  rsvg-convert --width "$n" --height "$n" --format png "$svg" --output "$dir/cooling-calculator.png.tmp"
  mv "$dir/cooling-calculator.png.tmp" "$dir/cooling-calculator.png"
  echo "$dir/cooling-calculator.png"
done
