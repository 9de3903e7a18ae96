#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the main job on a bundled example.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
exec build/src/cli/kavro-cli info examples/dipole.kva
