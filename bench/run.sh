#!/usr/bin/env bash
# Builds and runs the engine benchmarks, then measures the peak memory of
# kavro-cli calc on the largest generated model.
#   bench/run.sh [GOOGLE-BENCHMARK OPTIONS...]    e.g. --benchmark_filter=zigzag
# Environment: KAVRO_BENCH_REPS, KAVRO_BENCH_SIZES, KAVRO_BENCH_REFERENCE=0 (see
# bench/kavro_bench.cpp). The machine should be otherwise idle: the figures are
# wall times, and the ratios are only meaningful within one run.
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

"$build/bench/kavro_bench" "$@"

# Peak resident memory of a whole calculation at the largest size against
# 1.2 x the two float matrix halves (8 N^2 bytes) plus 64 MB.
largest=$(ls "$models"/zigzag-*.kva | sort -V | tail -1)
out=$(mktemp)
/usr/bin/time -v "$build/src/cli/kavro-cli" calc "$largest" --pmax 8192 >"$out" 2>"$out.time"
pulses=$(sed -n 's/^TOTAL PULSE = //p' "$out")
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out.time")
limit_kb=$(( (12 * 8 * pulses * pulses / 10 + 64 * 1024 * 1024) / 1024 ))
echo
echo "Memory: kavro-cli calc $(basename "$largest") --pmax 8192 (N = $pulses): peak RSS ${peak_kb} kB," \
     "limit 1.2 x 8 N^2 + 64 MB = ${limit_kb} kB: $([ "$peak_kb" -le "$limit_kb" ] && echo within || echo OVER)"
rm -f "$out" "$out.time"
