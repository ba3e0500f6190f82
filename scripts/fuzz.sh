#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), a few at a time. New inputs found go to
# build/fuzz/corpus/<target>; the seeds in fuzz/corpus/<target> are only read.
# A crash or sanitizer report fails the run; its input is kept in build/fuzz/crashes/.
#   scripts/fuzz.sh [SECONDS]        all targets
#   FUZZ_TARGETS="pack_list" scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/fuzz
jobs="${FUZZ_JOBS:-4}"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOBBLE_FUZZ=ON \
  -DWOBBLE_SANITIZE=ON -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzz_targets >/dev/null

targets=(${FUZZ_TARGETS:-$(cd fuzz/corpus && ls)})
mkdir -p "$build/logs" "$build/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local name=$1
  mkdir -p "$build/corpus/$name"
  "$build/fuzz/fuzz_$name" "$build/corpus/$name" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 >"$build/logs/$name.log" 2>&1
}

pids=()
names=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
  run_one "$name" &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  printf '%-16s %-7s %12s executions in %ss\n' "$name" "$status" "$runs" "$seconds"
  if [ "$status" = FAILED ]; then tail -n 40 "$build/logs/$name.log"; fi
done
exit "$failed"
