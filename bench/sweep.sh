#!/usr/bin/env bash
# The sweep's points in parallel: a 41-point sweep of the Yagi example with one
# and with two threads, and the same 41 points as separate `kavro-cli calc`
# processes. Uses hyperfine when it is installed, else one timed run of each.
# The machine should be otherwise idle; the ratios are meaningful within one run.
#   bench/sweep.sh [BUILD-FOLDER]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli="$build/src/cli/kavro-cli"
[ -x "$cli" ] || cmake --build "$build" --target kavro-cli
yagi=examples/yagi3_14150.kva
range="--from 13.95 --to 14.35 --step 10"
frequencies=$(LC_ALL=C seq 13.95 0.01 14.35 | tr '\n' ' ')
commands=(
  "$cli sweep $yagi $range --threads 1"
  "$cli sweep $yagi $range --threads 2"
  "for f in $frequencies; do $cli calc $yagi --freq \$f >/dev/null; done"
)
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs "${KAVRO_BENCH_REPS:-5}" -n "sweep, 1 thread" -n "sweep, 2 threads" \
    -n "41 x calc" "${commands[@]}"
else
  for c in "${commands[@]}"; do
    start=$(date +%s.%N)
    bash -c "$c" >/dev/null
    echo "$(echo "$(date +%s.%N) - $start" | bc) s: ${c:0:60}"
  done
fi
