#!/usr/bin/env bash
# Builds Release and prints one table of the speed and memory figures. BASE=REV (a git
# revision) also builds that revision into build/bench-base and measures it in the same
# run, for the column beside; without it the column shows what the same run measures the
# old way where there is one (a whole redraw, every drawable drawn again), and
# bench/README.md keeps a recorded run.
# LEVELS=N plays only the first N levels in the frame benchmarks (default all 36).
set -euo pipefail
cd "$(dirname "$0")/.."
LEVELS=${LEVELS:-36}
scripts/install-deps.sh
# play.sh shares this build folder with benchmarks off: switch them on explicitly.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWOBBLE_BENCH=ON >/dev/null
cmake --build build/release -j"${JOBS:-6}" >/dev/null
bin=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=""
if [[ -n "${BASE:-}" ]]; then
  echo "building $BASE for the comparison ..." >&2
  rm -rf build/bench-base/src
  mkdir -p build/bench-base
  git archive --format=tar "$BASE" | (mkdir -p build/bench-base/src && tar -x -C build/bench-base/src)
  cmake -S build/bench-base/src -B build/bench-base/build -DCMAKE_BUILD_TYPE=Release -DWOBBLE_BENCH=ON >/dev/null
  cmake --build build/bench-base/build -j"${JOBS:-6}" --target wobble wobble-game level_frames_bench >/dev/null
  base=build/bench-base/build
fi

seconds() { # command... -> wall seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
peak_mb() { # command... -> peak resident MB
  /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'
}
game_seconds() { sed -n 's/.*"gameSeconds": *\([0-9.]*\).*/\1/p' "$1"; }
row() { printf '| %-52s | %-30s | %-30s | %-18s |\n' "$1" "$2" "$3" "$4"; }

echo "level frames, every frame drawn ($LEVELS levels) ..." >&2
"$bin/bench/level_frames_bench" --levels "$LEVELS" --only level01 --only level05 >"$work/new.txt"
"$bin/bench/level_frames_bench" --levels "$LEVELS" --full-redraw --only level01 --only level05 >"$work/whole.txt"
if [[ -n "$base" ]]; then
  (cd build/bench-base/src && "../build/bench/level_frames_bench" --levels "$LEVELS" --summary) >"$work/base.txt"
else
  cp "$work/whole.txt" "$work/base.txt"
fi
dist() { awk -v k="$2" '$1 == k || ($1" "$2) == k { n = NF; printf "p50 %.2f, p99 %.2f, max %.1f ms", $(n-2), $(n-1), $n }' "$1"; }
peak_of() { sed -n 's/peak memory \([0-9.]*\) MB/\1 MB/p' "$1"; }

# Window frames: the game's own canvas and SDL's accelerated renderer, under Xvfb when no
# display is set (WINDOW_LEVELS levels each, default 6).
window_rows=()
window_bench() { # software|accelerated -> output file
  local out="$work/window_$1.txt"
  if [[ -n "${DISPLAY:-}" ]]; then
    SDL_AUDIODRIVER=dummy "$bin/bench/level_frames_bench" --levels "${WINDOW_LEVELS:-6}" --summary --window "$1" >"$out" 2>/dev/null || true
  elif command -v xvfb-run >/dev/null; then
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x2000x24" \
      "$bin/bench/level_frames_bench" --levels "${WINDOW_LEVELS:-6}" --summary --window "$1" >"$out" 2>/dev/null || true
  fi
  echo "$out"
}
echo "window frames ..." >&2
win_soft=$(window_bench software)
win_accel=$(window_bench accelerated)
cpu_of() { sed -n 's/^main-thread processor time per frame p50 \([0-9.]*\) p99 \([0-9.]*\) max \([0-9.]*\) ms; all threads \([0-9.]*\) ms a frame/'"$2"'/p' "$1"; }

echo "frame when nothing changed ..." >&2
"$bin/bench/redraw_bench" --benchmark_format=csv 2>/dev/null >"$work/redraw.csv"
us() { awk -F, -v k="\"$2\"" '$1 == k { printf "%.1f", $3 }' "$1"; }

echo "start-up: game scene load, frame step ..." >&2
"$bin/bench/start_bench" --benchmark_format=csv 2>/dev/null >"$work/start.csv"
ms() { awk -F, -v k="\"$2\"" '$1 == k { printf "%.2f", $3 }' "$1"; }

echo "a 1000-level pack arriving ..." >&2
"$bin/bench/pack_scale_bench" >"$work/pack.txt" 2>/dev/null || true
"$bin/bench/pack_scale_bench" --draw >"$work/pack_drawn.txt" 2>/dev/null || true
pack_peak() { sed -n 's/^peak RSS: .* MB before the pack, \([0-9.]*\) MB after.*/\1 MB/p' "$1"; }

echo "autoplay runs ..." >&2
shots() { # build folder -> "seconds game_seconds"
  rm -rf "$work/d" "$work/s"
  local t
  t=$(seconds "$1/wobble" --headless --autoplay --levels 36 --data-dir "$work/d" --screenshots "$work/s" --report "$work/r.json")
  echo "$t $(game_seconds "$work/r.json")"
}
read -r shot_t shot_g < <(shots "$bin")
shotb_t=1 shotb_g=0
if [[ -n "$base" ]]; then read -r shotb_t shotb_g < <(shots "$base"); fi
rm -rf "$work/d"
plain_t=$(seconds "$bin/wobble" --headless --autoplay --levels 36 --data-dir "$work/d" --report "$work/r.json")
plain_g=$(game_seconds "$work/r.json")
# The same run's processor time alone: the rest of the wall time is the store's fsync.
rm -rf "$work/d"
plain_cpu=$(/usr/bin/time -f "%U %S" "$bin/wobble" --headless --autoplay --levels 36 --data-dir "$work/d" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}')
rm -rf "$work/d"
plain_mb=$(peak_mb "$bin/wobble" --headless --autoplay --levels 36 --data-dir "$work/d")
best_ms() { # runs command... -> fastest wall time of the runs, ms
  local n=$1
  shift
  for _ in $(seq "$n"); do seconds "$@"; done | sort -g | head -1 | awk '{printf "%.1f", $1 * 1000}'
}
help_ms=$(best_ms 20 "$bin/wobble" --help)
help_game_ms=$(best_ms 20 "$bin/wobble-game" --help)

# A window under Xvfb, against the development server as scripts/play.sh runs it: the log
# lines give the first frame, the start-up exchange's go-ahead and the first level frame.
window_first="" window_go="" window_level="" window_floor=""
if command -v xvfb-run >/dev/null; then
  echo "window start ..." >&2
  mkdir -p "$work/packs"
  "$bin/tools/packbuilder/wobble-pack" "$work/packs/pack1.zip" assets/packs/pack1/*.json >/dev/null
  secret=$(openssl rand -hex 16)
  "$bin/tools/devserver/wobble-devserver" --port 0 --tls --packs "$work/packs" --secret "$secret" >"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do head -n 1 "$work/server.log" 2>/dev/null | grep -q '^{' && break; sleep 0.1; done
  head -n 1 "$work/server.log" >"$work/server.json"
  rm -rf "$work/d"
  WOBBLE_APP_SECRET="$secret" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x2000x24" \
    "$bin/wobble" --settings "$work/server.json" --autoplay --levels 1 --data-dir "$work/d" --verbose \
    >/dev/null 2>"$work/window.log" || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  window_floor=$(xvfb-run -a -s "-screen 0 1280x2000x24" "$bin/bench/window_floor" 2>/dev/null || true)
  since() { sed -n "s/^info: $1 \([0-9]*\) ms after start/\1/p" "$work/window.log" | head -1; }
  window_first=$(since "first frame presented")
  window_go=$(since "game may start")
  window_level=$(since "first level frame presented")
fi

printf '\nMachine: %s, %s cores, load %s\n\n' "$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
row "figure" "now" "${BASE:-the old way, same build}" "goal"
row "---" "---" "---" "---"
row "level frame, 1080x1920, software, all levels" "$(dist "$work/new.txt" "all levels")" "$(dist "$work/base.txt" "all levels")" "p50 <= 2, p99 <= 4"
row "rub frame (level01): changed regions vs whole" "$(dist "$work/new.txt" level01)" "$(dist "$work/whole.txt" level01)" "regions only"
row "drag frame (level05): changed regions vs whole" "$(dist "$work/new.txt" level05)" "$(dist "$work/whole.txt" level05)" "regions only"
row "share of the canvas redrawn per level frame" "$(sed -n 's/.*mean share of the canvas redrawn \(.*\)/\1/p' "$work/new.txt")" "100%" ""
row "frame, nothing changed (us)" "$(us "$work/redraw.csv" BM_FrameNothingChanged)" "$(us "$work/redraw.csv" BM_FrameNothingChangedEveryDrawableDrawn) all drawn again, $(us "$work/redraw.csv" BM_FrameDrawnWhole) whole" "~ frame step"
row "window frame, own canvas: main-thread CPU" "$(cpu_of "$win_soft" 'p50 \1, p99 \2 ms')" "$(cpu_of "$win_accel" 'p50 \1, p99 \2 ms') accelerated" "p50 <= 1, p99 <= 4"
row "window frame, own canvas: start to presented" "$(dist "$win_soft" "all levels")" "$(dist "$win_accel" "all levels") accelerated" ""
row "window frame, own canvas: CPU all threads" "$(cpu_of "$win_soft" '\4 ms')" "$(cpu_of "$win_accel" '\4 ms') accelerated" "<= 1.5 ms"
row "window peak memory" "$(peak_of "$win_soft")" "$(peak_of "$win_accel") accelerated" "<= 64 MB"
row "frame step alone (us)" "$(us "$work/redraw.csv" BM_FrameStepOnly)" "" ""
row "peak memory, every frame drawn" "$(peak_of "$work/new.txt")" "$(peak_of "$work/base.txt")" "<= 60 MB"
row "peak memory, headless without drawing" "$plain_mb MB" "" "<= 35 MB"
row "peak memory, 1000-level pack arriving, drawn" "$(pack_peak "$work/pack_drawn.txt")" "$(pack_peak "$work/pack.txt") without drawing" "<= 60 MB"
row "autoplay of 36 levels with screenshots" "$(echo "$shot_g / $shot_t" | bc -l | xargs printf '%.1fx real time')" "$(echo "$shotb_g / $shotb_t" | bc -l | xargs printf '%.1fx real time')" ">= 100x"
row "headless autoplay without drawing" "$(echo "$plain_g / $plain_t" | bc -l | xargs printf '%.0fx real time')" "$(echo "$plain_g / $plain_cpu" | bc -l | xargs printf '%.0fx on processor time alone')" ">= 1000x"
row "frame step, pointer at rest (us)" "$(us "$work/start.csv" BM_FrameStepPointerAtRest)" "$(us "$work/start.csv" BM_FrameStepRaycastEveryFrame) raycast every frame" ""
row "game scene load (ms)" "$(ms "$work/start.csv" BM_GameSceneLoad)" "$(ms "$work/start.csv" BM_GameSceneLoadParsingEveryLevel) every level parsed" ""
row "wobble --help, whole process (best of 20)" "$help_ms ms" "$help_game_ms ms wobble-game, every library" "<= 10 ms"
row "window start to first frame presented (Xvfb)" "${window_first:-n/a} ms" "${window_floor:-n/a} ms a bare SDL window" "<= 100 ms"
row "window start to first level frame presented" "${window_level:-n/a} ms" "game may start at ${window_go:-n/a} ms, then 0.5 s switch" "<= 100 ms"
