#!/usr/bin/env bash
# coolcalc over CSV rows of random objects beside the awk one-liner a user would
# otherwise write (the same six values in double precision, printf "%.15g"), and
# coolcalc's peak resident memory for 1 M and 10 M rows.
# Usage: bench/coolcalc_bench.sh path/to/coolcalc [pairs]
# Prints its figures and adds two rows to $BENCH_SUMMARY (or prints them).
# Speed: CPU seconds (user + system, to the millisecond) of runs over the same
# 200 k rows, read from a file in the page cache, written to /dev/null, run as
# pairs (subject and peer one after the other, the order alternating) after one
# unmeasured run of each; the goal is judged on the median of the pairs' ratios.
# On a machine shared with other work a run's CPU time swings by up to half from
# one moment to the next (bench/README.md), so only runs close in time are
# compared with each other. Peak RSS is GNU time's maximum resident set size.
set -euo pipefail
coolcalc="$1"
pairs="${2:-25}"
slice_rows=200000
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
head -n $((slice_rows + 1)) "$scratch/objects.csv" >"$scratch/slice.csv"
# cpu_seconds FUNCTION: user + system seconds of one run over the slice, the
# program run straight from this shell (no wrapper process for either).
TIMEFORMAT='%3U %3S'
cpu_seconds() {
  { time "$1" <"$scratch/slice.csv" >/dev/null 2>&3; } 3>&2 2>"$scratch/time"
  awk '{ printf "%.3f\n", $1 + $2 }' "$scratch/time"
}
cpu_seconds subject >/dev/null  # unmeasured: the program and the slice in the caches
cpu_seconds peer >/dev/null
subject_times=()
peer_times=()
pair_ratios=()
for ((pair = 0; pair < pairs; pair++)); do
  if ((pair % 2 == 0)); then
    s=$(cpu_seconds subject)
    p=$(cpu_seconds peer)
  else
    p=$(cpu_seconds peer)
    s=$(cpu_seconds subject)
  fi
  subject_times+=("$s")
  peer_times+=("$p")
  pair_ratios+=("$(awk -v s="$s" -v p="$p" 'BEGIN { printf "%.3f\n", (s > 0) ? p / s : 0 }')")
done
# quantile Q VALUES...: interpolated between the nearest ranks (0.5: the median).
quantile() {
  local q="$1"
  shift
  printf '%s\n' "$@" | sort -g | awk -v q="$q" '{ v[NR] = $1 }
    END { x = 1 + q * (NR - 1); i = int(x); f = x - i
          printf "%.3f\n", i < NR ? v[i] + f * (v[i + 1] - v[i]) : v[NR] }'
}
median() { quantile 0.5 "$@"; }
subject_s=$(median "${subject_times[@]}")
peer_s=$(median "${peer_times[@]}")
ratio=$(median "${pair_ratios[@]}")
ratio_q1=$(quantile 0.25 "${pair_ratios[@]}")
ratio_q3=$(quantile 0.75 "${pair_ratios[@]}")
subject_min=$(quantile 0 "${subject_times[@]}")
peer_min=$(quantile 0 "${peer_times[@]}")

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

read -r subject_rate peer_rate min_ratio < <(awk -v s="$subject_s" -v p="$peer_s" \
  -v n="$slice_rows" -v sm="$subject_min" -v pm="$peer_min" \
  'BEGIN { printf "%.0f %.0f %.2f\n", n / s, n / p, pm / sm }')
delta=$((rss_10m - rss_1m))
speed_met=$(awk -v r="$ratio" 'BEGIN { print (r >= 2) ? "met" : "NOT met: below 2x" }')
if [ "${delta#-}" -le 1024 ]; then memory_met=met; else memory_met="NOT met: grows with the input"; fi

echo "coolcalc ($coolcalc) and $awk_name ($awk_path), $pairs pairs of runs over $slice_rows rows, CPU seconds:"
echo "  coolcalc: ${subject_times[*]}"
echo "    median $subject_s s ($subject_rate rows/s), least $subject_min s"
echo "  $awk_name: ${peer_times[*]}"
echo "    median $peer_s s ($peer_rate rows/s), least $peer_min s"
echo "  $awk_name / coolcalc of each pair: ${pair_ratios[*]}"
echo "    median ${ratio}x (quartiles ${ratio_q1}x-${ratio_q3}x); least / least ${min_ratio}x"
echo "  $awk_name's texts differ from the exact ones in $differing of 1000000 rows"
echo "  peak RSS: 1 M rows $rss_1m KiB, 10 M rows $rss_10m KiB"

row() {
  local path="${BENCH_SUMMARY:-/dev/stdout}"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$path"
}
row "coolcalc CSV, random rows (CPU, median of $pairs pairs)" "$subject_rate rows/s" \
  "$awk_name one-liner: $peer_rate rows/s" "$(printf '%.2f' "$ratio")x faster" ">= 2x faster" "$speed_met"
row "coolcalc peak RSS, 10 M vs 1 M rows" "$rss_10m KiB" "$rss_1m KiB" "${delta} KiB" \
  "within 1024 KiB" "$memory_met"
