#!/usr/bin/env bash
# Builds and runs the engine benchmarks, then times every phase of kavro-cli
# calc on each generated model and measures its peak memory.
#   bench/run.sh [GOOGLE-BENCHMARK OPTIONS...]    e.g. --benchmark_filter=zigzag
# Environment: KAVRO_BENCH_REPS, KAVRO_BENCH_SIZES, KAVRO_BENCH_REFERENCE=0 (see
# bench/kavro_bench.cpp); KAVRO_BENCH_THREADS sets the threads of the kavro-cli
# runs (default: every core). The machine should be otherwise idle: the figures
# are wall times, and the ratios are only meaningful within one run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Google Benchmark, and OpenBLAS as the factorisation's yardstick (bench only).
KAVRO_EXTRA_PACKAGES="libbenchmark-dev libopenblas-dev time ${KAVRO_EXTRA_PACKAGES:-}" scripts/deps.sh
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON -DKAVRO_BUILD_TESTS=OFF \
    -DKAVRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kavro_bench kavro_bench_models kavro-cli

models="$build/bench-models"
mkdir -p "$models"
"$build/bench/kavro_bench_models" "$models" ${KAVRO_BENCH_SIZES:-} >/dev/null
echo "Generated models in $models"
echo "Load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/bench/kavro_bench" "$@"

# Every phase of a whole calculation (kavro-cli calc --timings) and its peak
# resident memory against 1.2 x the two float matrix halves (8 N^2 bytes) plus
# 64 MB.
threads=()
[ -n "${KAVRO_BENCH_THREADS:-}" ] && threads=(--threads "$KAVRO_BENCH_THREADS")
echo
echo "kavro-cli calc --timings: seconds per phase, peak memory (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-13s %5s %3s %8s %8s %8s %8s %8s %8s %8s %9s %9s\n' model N thr segment fill factor solve \
    currents far total "peak MB" "limit MB"
err=$(mktemp)
for model in $(ls "$models"/*.kva | sort -V); do
    /usr/bin/time -v "$build/src/cli/kavro-cli" calc "$model" --pmax 8192 --timings "${threads[@]}" \
        >/dev/null 2>"$err" || { echo "$(basename "$model" .kva): calculation failed"; cat "$err"; continue; }
    awk -v name="$(basename "$model" .kva)" '
        /^Phase times/ { n = $4; t = $6 }
        /^  (segmentation|fill|factorisation|solve|currents|far field|total) / { v[$1] = $NF }
        /Maximum resident set size/ { peak = $NF / 1024 }
        END {
            limit = (1.2 * 8 * n * n + 64 * 1024 * 1024) / 1024 / 1024
            printf "%-13s %5d %3d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %9.1f %9.1f%s\n", name, n, t,
                v["segmentation"], v["fill"], v["factorisation"], v["solve"], v["currents"], v["far"],
                v["total"], peak, limit, peak <= limit ? "" : "  OVER"
        }' "$err"
done
rm -f "$err"
