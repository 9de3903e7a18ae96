#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the desktop program on
# a bundled example. Without a display it says how to start the program and
# runs the same calculation with the command-line front end instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
example=examples/yagi3_14150.kva
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/src/gui/kavro "$example"
fi
echo "No display found. Start the desktop program on a desktop with:"
echo "  build/src/gui/kavro $example"
echo "or picture one page of it without a display:"
echo "  build/src/gui/kavro --screenshot calc calc.png --calc $example"
echo
exec build/src/cli/kavro-cli calc "$example"
