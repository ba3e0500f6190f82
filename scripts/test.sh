#!/usr/bin/env bash
# Fresh machine to a passing test suite: install what is missing, build with
# AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DWOBBLE_SANITIZE=ON -DWOBBLE_BENCH=OFF
cmake --build build/test -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
# Each fuzz target briefly, so that a reader that crashes on hostile input fails CI too.
scripts/fuzz.sh "${WOBBLE_FUZZ_SECONDS:-10}"
