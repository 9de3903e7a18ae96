#!/usr/bin/env bash
# Builds a libFuzzer target with clang and fuzzes it.
# usage: tests/fuzz/run.sh SECONDS [TARGET]
#   TARGET: fuzz_antenna_text (the antenna text reader, default),
#           fuzz_pattern_file (the .kvb pattern file reader),
#           fuzz_optimiser_table (the .kvo optimisation table reader) or
#           fuzz_nec_deck (the NEC-2 card deck reader and writer)
set -euo pipefail
seconds="${1:-60}"
target="${2:-fuzz_antenna_text}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
case "$target" in
    fuzz_antenna_text) seeds=("$root"/examples/*.kva "$root"/tests/fuzz/corpus/*); max_len=65536 ;;
    fuzz_pattern_file) seeds=("$root"/tests/fuzz/corpus_kvb/*); max_len=131072 ;;
    fuzz_optimiser_table) seeds=("$root"/tests/fuzz/corpus_kvo/*); max_len=262144 ;;
    fuzz_nec_deck) seeds=("$root"/tests/fuzz/corpus_nec/*); max_len=65536 ;;
    *) echo "unknown fuzz target '$target' (fuzz_antenna_text, fuzz_pattern_file, fuzz_optimiser_table or fuzz_nec_deck)" >&2
       exit 2 ;;
esac
KAVRO_EXTRA_PACKAGES="clang" "$root/scripts/deps.sh"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAVRO_FUZZ=ON -DKAVRO_BUILD_TESTS=OFF -DKAVRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$target"
work="$build/corpus-$target"
mkdir -p "$work"
cp -n "${seeds[@]}" "$work"/ 2>/dev/null || true
"$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=5 -max_len="$max_len" "$work"
