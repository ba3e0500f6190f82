#!/usr/bin/env bash
# Fresh machine to a running game: install what is missing, build, start Wobble.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF
cmake --build build/release -j"$(nproc)" --target wobble
exec build/release/wobble "$@"
