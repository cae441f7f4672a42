#!/usr/bin/env bash
# ./run web: builds the browser page into build/web/ and opens it in the
# desktop's browser. Without a display it serves build/web/ on 127.0.0.1, saves
# a screenshot from headless Chromium to build/screenshots/web.png and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages run web
[ -f build/CMakeCache.txt ] || configure build -DBUILD_TESTING=OFF
cmake -S . -B build >/dev/null  # CALC_WEB=AUTO finds emscripten now
if ! cmake --build build --target help | grep -Eq '(^|/)web_page:'; then
  echo "./run web: this build has no page (CALC_WEB is $(sed -n 's/^CALC_WEB:STRING=//p' build/CMakeCache.txt))" >&2
  exit 1
fi
if ! log=$(cmake --build build --target web_page 2>&1); then
  printf '%s\n' "$log" >&2
  echo "./run web: building the page failed" >&2
  exit 1
fi
page="$PWD/build/web/index.html"

if { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; } || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if command -v xdg-open >/dev/null; then
    exec xdg-open "file://$page"
  fi
  echo "The page: file://$page"
  exit 0
fi

echo "No display: serving build/web/ on 127.0.0.1 for a screenshot."
log_file=$(mktemp)
profile=$(mktemp -d)
node web/tools/serve.js build/web 0 >"$log_file" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$log_file" "$profile"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$log_file" || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the page's server did not start" >&2; cat "$log_file" >&2; exit 1; }
echo "Serving: ${url}index.html"
mkdir -p build/screenshots
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --lang=ru-RU --window-size=780,1000 --hide-scrollbars \
  --virtual-time-budget=5000 --screenshot="$PWD/build/screenshots/web.png" \
  "${url}index.html" >/dev/null 2>&1 || {
  echo "headless Chromium could not take the screenshot" >&2
  exit 1
}
[ -s build/screenshots/web.png ] || { echo "no screenshot was written" >&2; exit 1; }
echo "Screenshot: build/screenshots/web.png"
