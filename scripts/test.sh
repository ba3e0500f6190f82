#!/usr/bin/env bash
# Fresh machine to a passing test suite: install what is missing, build with
# AddressSanitizer and UndefinedBehaviorSanitizer, run every test, fuzz each target briefly.
# The console gets a short summary; the build and test output in full is kept in build/logs/
# (a failure shows its part of it here too). Arguments go to ctest (e.g. -R Settings);
# JOBS=N builds and tests N at a time (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h | --help)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    echo "usage: scripts/test.sh [ctest options]    (WOBBLE_FUZZ_SECONDS=N: each fuzz target's time, default 10; 0 skips)"
    exit 0
    ;;
esac
logs=build/logs
mkdir -p "$logs"

source scripts/quietly.sh

scripts/install-deps.sh
scripts/check-layers.sh
echo "building build/test (log: $logs/build.log)"
quietly "$logs/configure.log" cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DWOBBLE_SANITIZE=ON -DWOBBLE_BENCH=OFF
quietly "$logs/build.log" cmake --build build/test -j"${JOBS:-$(nproc)}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
echo "running the tests (log: $logs/ctest.log)"
status=0
logged "$logs/ctest.log" ctest --test-dir build/test --output-on-failure -j"${JOBS:-$(nproc)}" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  # Each failed test's block as ctest printed it: its result line and its output, up to the
  # next test's line.
  awk '
    /^ *Start +[0-9]+: / { showing = 0 }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { showing = ($0 ~ /\*\*\*/) && ($0 !~ /\*\*\*Skipped/) }
    /^[0-9]+% tests passed/ { showing = 0 }
    showing { print }
  ' "$logs/ctest.log"
fi
# The summary as ctest gave it: "N% tests passed, N tests failed out of M", the time and
# the failed tests' names.
summary=$(sed -n '/^[0-9]*% tests passed/,$p' "$logs/ctest.log")
if [ -z "$summary" ]; then
  echo "ctest gave no summary; the end of $logs/ctest.log:" >&2
  tail -n 40 "$logs/ctest.log" >&2
  exit "$(( status == 0 ? 1 : status ))"
fi
echo "$summary"
[ "$status" -eq 0 ] || exit "$status"
# Each fuzz target briefly, so that a reader that crashes on hostile input fails CI too.
fuzz_seconds="${WOBBLE_FUZZ_SECONDS:-10}"
if [ "$fuzz_seconds" = 0 ]; then
  echo "fuzzing skipped (WOBBLE_FUZZ_SECONDS=0)"
  exit 0
fi
echo "fuzzing each target for $fuzz_seconds s (logs: build/fuzz/logs/)"
scripts/fuzz.sh "$fuzz_seconds"
