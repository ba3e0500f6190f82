#!/usr/bin/env bash
# Prints each sound's length, peak and RMS level (dBFS), measured by sox from the files
# the game ships: the figures assets/sounds/README.md states.
set -euo pipefail
dir="${1:-$(dirname "$0")/../../assets/sounds}"
printf '%-14s %8s %10s %10s\n' sound seconds "peak dBFS" "RMS dBFS"
for f in "$dir"/*.ogg; do
    stats=$(sox "$f" -n stats 2>&1)
    peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
    rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
    seconds=$(soxi -D "$f")
    printf '%-14s %8.2f %10s %10s\n' "$(basename "$f" .ogg)" "$seconds" "$peak" "$rms"
done
