#!/usr/bin/env bash
# Compares two folders of screenshots pair by pair (ImageMagick's compare): prints each
# picture whose pixels differ with the count of differing pixels, then a total.
# Usage: scripts/compare-screenshots.sh BEFORE_DIR AFTER_DIR
set -uo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
  exit 2
fi
before=$1 after=$2
pictures=0 differing=0 pixels=0
for a in "$before"/*.png; do
  name=$(basename "$a")
  b="$after/$name"
  pictures=$((pictures + 1))
  if [[ ! -f "$b" ]]; then
    echo "$name: missing in $after"
    differing=$((differing + 1))
    continue
  fi
  count=$(compare -metric AE "$a" "$b" null: 2>&1 >/dev/null | awk '{print int($1)}')
  if [[ "$count" != "0" ]]; then
    echo "$name: $count pixels differ"
    differing=$((differing + 1))
    pixels=$((pixels + count))
  fi
done
echo "$pictures pictures compared, $differing differ, $pixels pixels in all"
[[ $differing -eq 0 ]]
