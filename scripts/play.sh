#!/usr/bin/env bash
# Fresh machine to a running game: install what is missing, build, start Wobble.
#   scripts/play.sh [wobble options]            with the development server: HTTPS on a free
#                                               loopback port, the sample record and pack
#   scripts/play.sh --offline [wobble options]  on the shipped defaults alone
#   scripts/play.sh --web [--host ADDR]         the browser build, served with the development
#                                               server; prints the page's URL (Ctrl-C stops)
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/play
server_log="$logs/devserver.log"
game_log="$logs/wobble.log"

usage() {
  cat <<EOF
usage: scripts/play.sh [--offline | --web [--host ADDR]] [wobble options]

Installs the Debian packages Wobble needs, builds it (build/release) and starts the game.
  (default)    against the development server, started on a free loopback port over HTTPS
               with the sample configuration record and level pack; its log is kept in
               $server_log
  The game's log (every line, also those the console leaves out) is kept in $game_log
  unless you give --log FILE.
  --offline    no server: the game plays on its shipped defaults
  --web        the browser build (scripts/web.sh), served by the development server on the same
               HTTPS origin; the page's URL is printed (Ctrl-C stops)
  --host ADDR  with --web: listen on ADDR so a phone on the same network can open the page
               (loopback by default)
  --help, -h   this text

Every other option goes to the game. Progress is kept in the game's data folder
(README.md, "Progress"); the game's --reset-progress starts afresh. JOBS=N limits the build
to N compilers at a time.
EOF
  if [ -x build/release/wobble ]; then
    echo
    build/release/wobble --help
  else
    echo
    echo "The game's options are in README.md (\"Running\"), and build/release/wobble --help lists"
    echo "them once it is built."
  fi
}

offline=0
game_args=()
# --web [--host ADDR]: the browser build, served; the page's URL is printed.
web=()
host=()
while [ $# -gt 0 ]; do
  case "$1" in
    --offline) offline=1 ;;
    --web) web=(--web build/web) ;;
    --host)
      if [ $# -lt 2 ]; then echo "play.sh: --host needs an address" >&2; exit 2; fi
      host=(--host "$2")
      shift
      ;;
    --help | -h) usage; exit 0 ;;
    *) game_args+=("$1") ;;
  esac
  shift
done
if [ "$offline" = 1 ] && [ ${#web[@]} -gt 0 ]; then
  echo "play.sh: --offline and --web do not go together (the page is served by the development server)" >&2
  exit 2
fi
if [ ${#host[@]} -gt 0 ] && [ ${#web[@]} = 0 ]; then
  echo "play.sh: --host is for --web (a phone on the same network opens the page)" >&2
  exit 2
fi
if [ ${#web[@]} -gt 0 ]; then
  web+=("${host[@]}")
  scripts/web.sh
fi

# A window on no display would play where nobody sees it.
headless=0 own_log=0
for arg in "${game_args[@]}"; do
  case "$arg" in
    --headless) headless=1 ;;
    --log | --log=*) own_log=1 ;;
  esac
done
if [ ${#web[@]} = 0 ] && [ "$headless" = 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  echo "scripts/play.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset);" >&2
  echo "  start one (e.g. Xvfb :1 & DISPLAY=:1 scripts/play.sh) or play without a window:" >&2
  echo "  scripts/play.sh --headless --autoplay" >&2
  exit 2
fi

source scripts/quietly.sh
scripts/install-deps.sh
targets=(wobble)
[ "$offline" = 1 ] || targets+=(wobble-devserver wobble-pack)
echo "building build/release (log: build/logs/release-build.log)"
quietly build/logs/release-configure.log \
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DWOBBLE_TESTS=OFF -DWOBBLE_BENCH=OFF
quietly build/logs/release-build.log cmake --build build/release -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
# The game appends to its log: each session starts a fresh one.
if [ "$own_log" = 0 ]; then
  mkdir -p "$logs"
  : >"$game_log"
  game_args=(--log "$game_log" "${game_args[@]}")
  echo "game log: $game_log"
fi
if [ "$offline" = 1 ]; then
  exec build/release/wobble "${game_args[@]}"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/wobble-play-XXXXXX")"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    echo "development server stopped; its log: $server_log"
  fi
  rm -rf "$work"
}
trap stop_server EXIT

mkdir -p "$work/packs" "$logs"
build/release/tools/packbuilder/wobble-pack "$work/packs/pack1.zip" assets/packs/pack1/*.json >/dev/null
build/release/tools/packbuilder/wobble-pack "$work/packs/pack2.zip" assets/packs/pack2/*.json >/dev/null
# The secret is made for this session. The server reads it from a file only we can read and
# the game from its environment: neither is on a command line other users can see.
secret="${WOBBLE_APP_SECRET:-$(openssl rand -hex 16)}"
(umask 077 && printf '%s\n' "$secret" >"$work/secret")
# A page cannot keep a secret: the page's server takes any.
server_options=(--secret-file "$work/secret")
if [ ${#web[@]} -gt 0 ]; then server_options=("${web[@]}"); fi
build/release/tools/devserver/wobble-devserver --port 0 --tls --packs "$work/packs" "${server_options[@]}" \
  >"$server_log" 2>&1 &
server_pid=$!
# The server's first line is the settings that point the game at it.
for _ in $(seq 1 100); do
  if [ -s "$server_log" ] && head -n 1 "$server_log" | grep -q '^{'; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    server_pid=""
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! head -n 1 "$server_log" | grep -q '^{'; then
  echo "scripts/play.sh: the development server did not start within 10 s; see $server_log" >&2
  exit 1
fi
head -n 1 "$server_log" >"$work/settings.json"
if [ ${#web[@]} -gt 0 ]; then
  sleep 0.2
  grep -m 1 "the game's page" "$server_log" | sed 's/^wobble-devserver: //'
  echo "(its certificate is made for this session: the browser asks once to accept it; Ctrl-C stops)"
  wait "$server_pid"
  exit 0
fi
for arg in "${game_args[@]}"; do
  case "$arg" in
    --settings | --settings=*)
      echo "note: your --settings file replaces the development server's settings (the first line of" \
        "$server_log); copy those keys into it to play against the server" >&2 ;;
  esac
done
echo "development server: $(sed -n 2p "$server_log" | sed 's/^wobble-devserver: //')"
echo "development server log: $server_log"
status=0
WOBBLE_APP_SECRET="$secret" build/release/wobble --settings "$work/settings.json" "${game_args[@]}" || status=$?
exit "$status"
