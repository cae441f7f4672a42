#!/usr/bin/env bash
# The browser page's benchmark (bench/web_bench.js) with what it needs: the
# built page, Playwright from web/package-lock.json (npm ci, no browser
# download), Debian's Chromium, and two CSV files of random objects written by
# the same generator as bench/coolcalc_bench.sh (1 M rows; about 200 MB).
# The batch row runs the page and native coolcalc alike on processors 0 and 1
# (taskset), as on a machine with two; WEB_BENCH_BATCH_CPUS names others, ""
# leaves them unpinned.
# Usage: bench/web_bench.sh PAGE_DIR COOLCALC [web_bench.js options]
# Where the page was not built (no emscripten) or Chromium is missing it says
# so, adds a row saying why to $BENCH_SUMMARY and exits 0.
set -euo pipefail
page_dir="$1"
coolcalc="$2"
shift 2  # the rest goes to web_bench.js (--runs N, --only PART)
root="$(cd "$(dirname "$0")/.." && pwd)"
chromium="${CHROMIUM:-/usr/bin/chromium}"

skip() {
  echo "web_bench: $1; the page's benchmark is left out"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "page (web_bench)" "-" "-" "-" "-" "not run: $1" \
    >>"${BENCH_SUMMARY:-/dev/stdout}"
  exit 0
}
[ -f "$page_dir/index.html" ] || skip "no page in $page_dir (emscripten missing when it was configured)"
[ -x "$chromium" ] || skip "no Chromium at $chromium"
command -v node >/dev/null || skip "no node"

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -f "$root/web/node_modules/.package-lock.json" ] ||
   [ "$root/web/package-lock.json" -nt "$root/web/node_modules/.package-lock.json" ]; then
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error) || skip "npm ci failed in web/"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Random objects: power 0..10000 kW, drop 1..50 degrees, group 1..6 (seeded), as
# coolcalc_bench.sh writes them; 7.9 M rows make 200 MB.
generate() {
  awk -v rows="$1" 'BEGIN {
    srand(20261216); print "id,power,drop,group"
    for (i = 1; i <= rows; i++)
      printf "obj%d,%.2f,%.2f,%d\n", i, rand() * 10000, 1 + rand() * 49, 1 + int(rand() * 6)
  }'
}
generate 1000000 >"$scratch/objects-1m.csv"
generate 7900000 >"$scratch/objects-200mb.csv"
node "$root/bench/web_bench.js" "$page_dir" "$coolcalc" "$scratch/objects-1m.csv" \
  "$scratch/objects-200mb.csv" "$@"
