#!/usr/bin/env bash
# Wobble for the browser: installs what is missing, builds the bound libraries for
# WebAssembly once (build/web-deps), builds the game (build/wasm) and writes the page:
#   build/web/index.html, wobble.js, wobble.wasm, wobble.data (+ .gz copies for servers
#   that send them compressed)
# Serve the folder with `wobble-devserver --web build/web` (scripts/play.sh --web does it all).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${WOBBLE_JOBS:-6}"

packages=(emscripten python3-fonttools fonts-dejavu-core fonts-noto-color-emoji cmake make gzip)
scripts/install-deps.sh "${packages[@]}"

scripts/web-deps.sh

# What the page packs: the assets the game reads (not the development server's own files),
# and the fonts cut down to the characters the game's texts use: pictures are drawn from
# the emoji SVGs, and the colour emoji font keeps only the few pictures that have none.
build="$PWD/build/wasm"
assets="$build/web-assets"
rm -rf "$assets.new" && mkdir -p "$assets.new/fonts"
cp -r assets/. "$assets.new/"
rm -rf "$assets.new/devserver"
/usr/bin/python3 tools/web/subset_fonts.py "$assets.new/fonts" assets src \
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  --emoji /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf assets/emoji
# Only a changed set of assets makes the program link again.
if ! diff -rq "$assets.new" "$assets" >/dev/null 2>&1; then
  rm -rf "$assets" && mv "$assets.new" "$assets" && touch "$assets/.stamp"
else
  rm -rf "$assets.new"
fi

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF \
  -DWOBBLE_WEB_ASSETS="$assets" >"$build.configure.log" 2>&1 || { tail -n 40 "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target wobble-game

out="$PWD/build/web"
rm -rf "$out.new" && mkdir -p "$out.new"
cp web/index.html "$out.new/"
cp "$build"/wobble.js "$build"/wobble.wasm "$build"/wobble.data "$out.new/"
for f in "$out.new"/*; do gzip -9 -k -n "$f"; done
rm -rf "$out" && mv "$out.new" "$out"
echo "web: page written to build/web ($(du -ch "$out"/*.gz | tail -n 1 | cut -f1) compressed)"
