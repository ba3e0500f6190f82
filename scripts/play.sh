#!/usr/bin/env bash
# Fresh machine to a running game: install what is missing, build, start Wobble.
#   scripts/play.sh [wobble options]            with the development server: HTTPS on a free
#                                               loopback port, the sample record and pack
#   scripts/play.sh --offline [wobble options]  on the shipped defaults alone
#   scripts/play.sh --web [--host ADDR]         the browser build, served with the development
#                                               server; prints the page's URL (Ctrl-C stops)
set -euo pipefail
cd "$(dirname "$0")/.."
offline=0
if [ "${1:-}" = "--offline" ]; then
  offline=1
  shift
fi
web=()
if [ "${1:-}" = "--web" ]; then
  web=(--web build/web)
  shift
  if [ "${1:-}" = "--host" ]; then web+=(--host "$2"); shift 2; fi
  scripts/web.sh
fi
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF >/dev/null
if [ "$offline" = 1 ]; then
  cmake --build build/release -j"$(nproc)" --target wobble
  exec build/release/wobble "$@"
fi
cmake --build build/release -j"$(nproc)" --target wobble wobble-devserver wobble-pack

work="$(mktemp -d "${TMPDIR:-/tmp}/wobble-play-XXXXXX")"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_server EXIT

mkdir -p "$work/packs"
build/release/tools/packbuilder/wobble-pack "$work/packs/pack1.zip" assets/packs/pack1/*.json >/dev/null
# The secret is made for this session and given to the game through the environment.
secret="${WOBBLE_APP_SECRET:-$(openssl rand -hex 16)}"
# A page cannot keep a secret: the page's server takes any.
secret_option=(--secret "$secret")
if [ ${#web[@]} -gt 0 ]; then secret_option=("${web[@]}"); fi
build/release/tools/devserver/wobble-devserver --port 0 --tls --packs "$work/packs" "${secret_option[@]}" \
  >"$work/server.log" 2>&1 &
server_pid=$!
# The server's first line is the settings that point the game at it.
for _ in $(seq 1 100); do
  if [ -s "$work/server.log" ] && head -n 1 "$work/server.log" | grep -q '^{'; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then cat "$work/server.log" >&2; exit 1; fi
  sleep 0.1
done
head -n 1 "$work/server.log" >"$work/settings.json"
echo "development server: $(sed -n 2p "$work/server.log" | sed 's/^wobble-devserver: //')"
echo "server log: $work/server.log (removed when the game exits)"
if [ ${#web[@]} -gt 0 ]; then
  grep -m 1 "the game's page" "$work/server.log" | sed 's/^wobble-devserver: //'
  echo "(the certificate is made for this session: the browser asks once to accept it; Ctrl-C stops)"
  wait "$server_pid"
  exit 0
fi
status=0
WOBBLE_APP_SECRET="$secret" build/release/wobble --settings "$work/settings.json" "$@" || status=$?
exit "$status"
