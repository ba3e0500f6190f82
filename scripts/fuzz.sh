#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), a few at a time. New inputs found go to
# build/fuzz/corpus/<target>; the seeds in fuzz/corpus/<target> are only read.
# A crash or sanitizer report fails the run; its input is kept in build/fuzz/crashes/.
#   scripts/fuzz.sh [SECONDS]        all targets
#   FUZZ_TARGETS="pack_list" scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: $0 [SECONDS]   (SECONDS: a whole number of at least 1, default 60;" >&2
  echo "       FUZZ_TARGETS=\"NAME ...\" picks targets, FUZZ_JOBS=N runs N at a time)" >&2
  exit 2
}
case "${1:-}" in -h | --help) usage ;; esac
[ $# -le 1 ] || usage
seconds="${1:-60}"
build=build/fuzz
jobs="${FUZZ_JOBS:-4}"
# libFuzzer takes 0 as "no limit": a mistyped time would run forever.
if ! [[ "$seconds" =~ ^[0-9]{1,7}$ ]] || [ "$((10#$seconds))" -lt 1 ]; then
  echo "$0: SECONDS must be a whole number of at least 1, not '$seconds'" >&2
  usage
fi
seconds=$((10#$seconds))
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$((10#$jobs))" -lt 1 ]; then
  echo "$0: FUZZ_JOBS must be a whole number of at least 1, not '$jobs'" >&2
  exit 2
fi
known=($(cd fuzz/corpus && ls))
targets=(${FUZZ_TARGETS:-${known[*]}})
for name in "${targets[@]}"; do
  if ! [[ " ${known[*]} " == *" $name "* ]]; then
    echo "$0: unknown fuzz target '$name' (known: ${known[*]})" >&2
    exit 2
  fi
done
for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOBBLE_FUZZ=ON \
  -DWOBBLE_SANITIZE=ON -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-${JOBS:-$(nproc)}}" --target fuzz_targets >/dev/null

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
