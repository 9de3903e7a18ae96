#!/usr/bin/env bash
# Builds the desktop program's library and times the optimiser on the Yagi
# example in the window (offscreen) and from kavro-cli, in one run:
#   bench/optimiser_timing.sh [ANTENNA.kva]
# The figures are wall times: the machine should be otherwise idle.
set -euo pipefail
cd "$(dirname "$0")/.."
KAVRO_EXTRA_PACKAGES="libbenchmark-dev libopenblas-dev ${KAVRO_EXTRA_PACKAGES:-}" scripts/deps.sh
build=build-timing
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON -DKAVRO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kavro_optimiser_timing kavro-cli
QT_QPA_PLATFORM=offscreen "$build/bench/kavro_optimiser_timing" "$@"
