#!/usr/bin/env bash
# coolcalc over 1 M CSV rows of random objects beside the awk one-liner a user
# would otherwise write (the same six values in double precision, printf "%.15g"),
# and coolcalc's peak resident memory for 1 M and 10 M rows.
# Usage: bench/coolcalc_bench.sh path/to/coolcalc [runs]
# Prints its figures and adds two rows to $BENCH_SUMMARY (or prints them).
# Times are CPU seconds (user + system) of the process, medians of interleaved
# runs; peak RSS is GNU time's maximum resident set size.
set -euo pipefail
coolcalc="$1"
runs="${2:-5}"
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || { echo "coolcalc_bench: GNU time (package time) is missing" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk_path=$(readlink -f "$(command -v awk)")
awk_name=$(basename "$awk_path")

# Random objects: power 0..10000 kW, drop 1..50 degrees, group 1..6 (seeded).
generate() {
  awk -v rows="$1" 'BEGIN {
    srand(20261216); print "id,power,drop,group"
    for (i = 1; i <= rows; i++)
      printf "obj%d,%.2f,%.2f,%d\n", i, rand() * 10000, 1 + rand() * 49, 1 + int(rand() * 6)
  }'
}
peer() {
  awk -F, -v hs=0.25 -v sh=4.19 'BEGIN { split("50 80 70 90 100 40", pct, " ") }
    NR == 1 { print $0 ",actual_power,engine_flow,engine_time,kl,kn,kx"; next }
    { pa = pct[$4] * $2 / 100; f = hs * pa / $3
      printf "%s,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g\n", $0, pa, f, sh / f * 1000, 2 / 343,
             (sh * $3) / (343 * f) * 1000, 2 * 303 / 343 }'
}
subject() { "$coolcalc" --circuit water; }

generate 1000000 >"$scratch/objects.csv"
# cpu_seconds FUNCTION: user + system seconds of one run over the 1 M rows.
cpu_seconds() {
  "$gnu_time" -f "%U %S" -o "$scratch/time" bash -c "$(declare -f "$1"); coolcalc='$coolcalc'; $1" \
    <"$scratch/objects.csv" >/dev/null
  awk '{ printf "%.3f\n", $1 + $2 }' "$scratch/time"
}
subject_times=()
peer_times=()
for ((run = 0; run < runs; run++)); do
  subject_times+=("$(cpu_seconds subject)")
  peer_times+=("$(cpu_seconds peer)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
subject_s=$(median "${subject_times[@]}")
peer_s=$(median "${peer_times[@]}")

# How often the one-liner's texts differ from the exact ones (the six values).
subject <"$scratch/objects.csv" | cut -d, -f6-11 >"$scratch/subject.out"
peer <"$scratch/objects.csv" | cut -d, -f5-10 >"$scratch/peer.out"
differing=$(paste -d'|' "$scratch/subject.out" "$scratch/peer.out" |
  awk -F'|' 'NR > 1 && $1 != $2 { n++ } END { print n + 0 }')

# Peak RSS: the input streamed in from the generator, output thrown away.
peak_kib() {
  generate "$1" | "$gnu_time" -f "%M" -o "$scratch/rss" "$coolcalc" --circuit water >/dev/null
  cat "$scratch/rss"
}
rss_1m=$(peak_kib 1000000)
rss_10m=$(peak_kib 10000000)

read -r subject_rate peer_rate ratio < <(awk -v s="$subject_s" -v p="$peer_s" \
  'BEGIN { printf "%.0f %.0f %.2f\n", 1e6 / s, 1e6 / p, p / s }')
delta=$((rss_10m - rss_1m))
speed_met=$(awk -v r="$ratio" 'BEGIN { print (r >= 2) ? "met" : "NOT met: below 2x" }')
if [ "${delta#-}" -le 1024 ]; then memory_met=met; else memory_met="NOT met: grows with the input"; fi

echo "coolcalc ($coolcalc) and $awk_name ($awk_path), 1 M rows, $runs runs each, CPU seconds:"
echo "  coolcalc: ${subject_times[*]} (median $subject_s s, $subject_rate rows/s)"
echo "  $awk_name:     ${peer_times[*]} (median $peer_s s, $peer_rate rows/s)"
echo "  $awk_name's texts differ from the exact ones in $differing of 1000000 rows"
echo "  peak RSS: 1 M rows $rss_1m KiB, 10 M rows $rss_10m KiB"

row() {
  local path="${BENCH_SUMMARY:-/dev/stdout}"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$path"
}
row "coolcalc CSV, 1 M random rows (CPU)" "$subject_rate rows/s" "$awk_name one-liner: $peer_rate rows/s" \
  "${ratio}x faster" ">= 2x faster" "$speed_met"
row "coolcalc peak RSS, 10 M vs 1 M rows" "$rss_10m KiB" "$rss_1m KiB" "${delta} KiB" \
  "within 1024 KiB" "$memory_met"
