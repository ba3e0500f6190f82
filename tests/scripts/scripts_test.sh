#!/usr/bin/env bash
# The helper scripts tell the truth: compare-screenshots.sh counts what differs and fails
# when it cannot compare (ImageMagick missing, a broken picture); fuzz.sh refuses a time or
# target it cannot use before building anything; play.sh and test.sh answer --help at once.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/wobble-scripts-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS TEXT COMMAND...: the command exits with STATUS and its output has TEXT
# (a TEXT starting with '!' must not appear).
expect() {
  local name=$1 status=$2 text=$3
  shift 3
  local output actual
  output=$("$@" 2>&1)
  actual=$?
  local ok=1
  [ "$actual" = "$status" ] || ok=0
  if [ "${text:0:1}" = '!' ]; then
    [[ "$output" != *"${text:1}"* ]] || ok=0
  else
    [[ "$output" == *"$text"* ]] || ok=0
  fi
  if [ "$ok" = 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: exit $actual (wanted $status), output:"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

compare="$root/scripts/compare-screenshots.sh"
if command -v convert >/dev/null 2>&1; then
  mkdir -p "$work/a" "$work/b" "$work/same"
  convert -size 20x20 xc:red "$work/a/1.png"
  convert -size 20x20 xc:blue "$work/a/2.png"
  cp "$work/a/"*.png "$work/same/"
  convert -size 20x20 xc:red "$work/b/1.png"
  convert -size 20x20 xc:red "$work/b/2.png"
  expect "same pictures" 0 "2 pictures compared, 0 differ" "$compare" "$work/a" "$work/same"
  expect "a picture differs" 1 "2.png: 400 pixels differ" "$compare" "$work/a" "$work/b"
  convert -size 30x20 xc:red "$work/b/1.png"
  expect "sizes differ" 1 "1.png: sizes differ (20x20, 30x20)" "$compare" "$work/a" "$work/b"
  rm "$work/b/1.png"
  expect "a picture is missing" 1 "1.png: missing in" "$compare" "$work/a" "$work/b"
  echo "not a picture" >"$work/b/1.png"
  expect "a broken picture" 2 "1.png: cannot compare" "$compare" "$work/a" "$work/b"
else
  echo "FAILED: ImageMagick is not installed (scripts/install-deps.sh installs it)"
  failures=$((failures + 1))
fi
mkdir -p "$work/bin" "$work/empty"
ln -s "$(command -v bash)" "$work/bin/bash"
expect "no ImageMagick" 2 "'compare' and 'identify' are not installed" env PATH="$work/bin" bash "$compare" "$work/a" "$work/a"
expect "no ImageMagick is not '0 differ'" 2 "!0 differ" env PATH="$work/bin" bash "$compare" "$work/a" "$work/a"
expect "no pictures" 2 "no PNG pictures in" "$compare" "$work/empty" "$work/empty"
expect "not a folder" 2 "is not a folder" "$compare" "$work/nothing" "$work/empty"

fuzz="$root/scripts/fuzz.sh"
for seconds in abc 0 -5 1.5 99999999; do
  expect "fuzz.sh $seconds" 2 "SECONDS must be a whole number of at least 1, not '$seconds'" "$fuzz" "$seconds"
done
expect "fuzz.sh with two arguments" 2 "usage:" "$fuzz" 1 2
expect "fuzz.sh unknown target" 2 "unknown fuzz target 'nope' (known: " env FUZZ_TARGETS="pack_list nope" "$fuzz" 1
expect "fuzz.sh bad FUZZ_JOBS" 2 "FUZZ_JOBS must be a whole number" env FUZZ_JOBS=x "$fuzz" 1

expect "play.sh --help" 0 "--offline" "$root/scripts/play.sh" --help
expect "play.sh -h after other options" 0 "usage: scripts/play.sh" "$root/scripts/play.sh" --seed 3 -h
expect "test.sh --help" 0 "usage: scripts/test.sh" "$root/scripts/test.sh" --help

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
