#!/usr/bin/env bash
# Compares two folders of screenshots pair by pair (ImageMagick's compare): prints each
# picture whose pixels differ with the count of differing pixels, then a total.
# Exit status: 0 every picture the same, 1 some differ or are missing, 2 could not compare.
# Usage: scripts/compare-screenshots.sh BEFORE_DIR AFTER_DIR
set -uo pipefail
if [[ $# -ne 2 || $1 == -h || $1 == --help ]]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
  exit 2
fi
if ! command -v compare >/dev/null 2>&1 || ! command -v identify >/dev/null 2>&1; then
  echo "$0: ImageMagick's 'compare' and 'identify' are not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
before=$1 after=$2
for dir in "$before" "$after"; do
  if [[ ! -d "$dir" ]]; then
    echo "$0: $dir is not a folder" >&2
    exit 2
  fi
done
shopt -s nullglob
shots=("$before"/*.png)
if [[ ${#shots[@]} -eq 0 ]]; then
  echo "$0: no PNG pictures in $before" >&2
  exit 2
fi
pictures=0 differing=0 pixels=0 failed=0
for a in "${shots[@]}"; do
  name=$(basename "$a")
  b="$after/$name"
  pictures=$((pictures + 1))
  if [[ ! -f "$b" ]]; then
    echo "$name: missing in $after"
    differing=$((differing + 1))
    continue
  fi
  # Of two sizes compare would look for the smaller picture inside the larger one.
  size_a=$(identify -format '%wx%h' "$a" 2>/dev/null) size_b=$(identify -format '%wx%h' "$b" 2>/dev/null)
  if [[ -n "$size_a" && -n "$size_b" && "$size_a" != "$size_b" ]]; then
    echo "$name: sizes differ ($size_a, $size_b)"
    differing=$((differing + 1))
    continue
  fi
  # compare prints the count on stderr and exits 0 (same), 1 (different) or 2 (error).
  output=$(compare -metric AE "$a" "$b" null: 2>&1 >/dev/null)
  status=$?
  count=$(awk 'NR == 1 && $1 ~ /^[0-9.]+(e\+?[0-9]+)?$/ {printf "%d", $1}' <<<"$output")
  if [[ $status -gt 1 || -z "$count" ]]; then
    echo "$name: cannot compare: ${output//$'\n'/ }"
    failed=$((failed + 1))
    continue
  fi
  if [[ "$count" != "0" ]]; then
    echo "$name: $count pixels differ"
    differing=$((differing + 1))
    pixels=$((pixels + count))
  fi
done
for b in "$after"/*.png; do
  [[ -f "$before/$(basename "$b")" ]] || echo "$(basename "$b"): only in $after"
done
if [[ $failed -gt 0 ]]; then
  echo "$pictures pictures, $failed could not be compared, $differing differ, $pixels pixels in all" >&2
  exit 2
fi
echo "$pictures pictures compared, $differing differ, $pixels pixels in all"
[[ $differing -eq 0 ]]
