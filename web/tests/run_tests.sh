#!/usr/bin/env bash
# The page's browser tests (ctest label web):
#   web/tests/run_tests.sh BUILD/web WEB_EXPECTED_JSON_PROGRAM COOLCALC [playwright arguments]
# Installs the test tools from web/package-lock.json (npm ci, no browser
# download) when they are missing or older than the lock file, writes the
# expected tables as JSON, and runs Playwright on the system's Chromium.
set -euo pipefail
page_dir="$(cd "$1" && pwd)"
expected_program="$2"
coolcalc="$3"
shift 3
web="$(cd "$(dirname "$0")/.." && pwd)"
[ -f "$page_dir/index.html" ] || { echo "no page in $page_dir (build the target web_page)" >&2; exit 1; }
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -f "$web/node_modules/.package-lock.json" ] ||
   [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
results="$page_dir/../web-tests"
mkdir -p "$results"
"$expected_program" "$results/expected.json"
export WEB_PAGE_DIR="$page_dir"
export WEB_EXPECTED="$results/expected.json"
export COOLCALC="$coolcalc"
export CHROMIUM="${CHROMIUM:-/usr/bin/chromium}"
# The page's server on a port free now, unless one is given: two runs side by
# side (or a server left over from an interrupted one) then never meet.
if [ -z "${WEB_PORT:-}" ]; then
  WEB_PORT=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });')
  export WEB_PORT
fi
cd "$web"
exec npx --no-install playwright test "$@"
