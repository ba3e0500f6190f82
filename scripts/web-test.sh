#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh) and the desktop game and development
# server, serves the page over HTTPS on 127.0.0.1, and plays it in headless Chromium as a
# phone (tests/web/web_test.mjs, puppeteer-core pinned in tests/web/package-lock.json).
# Ends with "N passed, N failed". WOBBLE_WEB_TESTS=word,word runs only tests named so.
#   scripts/web-test.sh --bench   the browser figures instead (tests/web/web_bench.mjs);
#     WOBBLE_BENCH_RENDERER=accelerated|software picks what draws, WOBBLE_WEB_PAGE=DIR serves
#     another build of the page (one kept from before a change) instead of build/web
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${WOBBLE_JOBS:-6}"

scripts/web.sh
scripts/install-deps.sh
packages=(chromium)
command -v npm >/dev/null 2>&1 || packages+=(npm)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
scripts/install-deps.sh "${packages[@]}"
(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF >/dev/null
cmake --build build/release -j"$jobs" --target wobble wobble-devserver wobble-pack >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/wobble-web-test-XXXXXX")"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

mkdir -p "$work/packs" "$work/artifacts"
cp -r "${WOBBLE_WEB_PAGE:-build/web}" "$work/web"
build/release/tools/packbuilder/wobble-pack "$work/packs/pack1.zip" assets/packs/pack1/*.json >/dev/null
build/release/tools/devserver/wobble-devserver --port 0 --tls --packs "$work/packs" --web "$work/web" \
  >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  if [ -s "$work/server.log" ] && grep -q "the game's page" "$work/server.log"; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then cat "$work/server.log" >&2; exit 1; fi
  sleep 0.1
done
head -n 1 "$work/server.log" >"$work/desktop-settings.json"
base="$(head -n 1 "$work/server.log" | sed -E 's/.*"configServerURL":"([^"]+)".*/\1/')"
echo "web-test: page at $base (server log $work/server.log)"

program=tests/web/web_test.mjs
if [ "${1:-}" = "--bench" ]; then program=tests/web/web_bench.mjs; fi
status=0
WOBBLE_BASE_URL="$base" WOBBLE_WEB_DIR="$work/web" WOBBLE_DESKTOP="$PWD/build/release/wobble" \
WOBBLE_DEVSERVER="$PWD/build/release/tools/devserver/wobble-devserver" \
WOBBLE_DESKTOP_SETTINGS="$work/desktop-settings.json" WOBBLE_ARTIFACTS="$work/artifacts" \
  node "$program" || status=$?
exit "$status"
