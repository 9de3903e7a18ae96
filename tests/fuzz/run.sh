#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and fuzzes the antenna text reader.
# usage: tests/fuzz/run.sh SECONDS
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
KAVRO_EXTRA_PACKAGES="clang" "$root/scripts/deps.sh"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAVRO_FUZZ=ON -DKAVRO_BUILD_TESTS=OFF -DKAVRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_antenna_text
work="$build/corpus"
mkdir -p "$work"
cp -n "$root"/examples/*.kva "$root"/tests/fuzz/corpus/* "$work"/ 2>/dev/null || true
"$build/tests/fuzz/fuzz_antenna_text" -max_total_time="$seconds" -timeout=5 -max_len=65536 "$work"
