#!/usr/bin/env bash
# Installs the Debian packages Wobble builds and runs with (only those missing), and the
# tools the scripts use: ImageMagick (compare-screenshots.sh), bc and GNU time (bench.sh).
#   scripts/install-deps.sh [PACKAGE ...]   the given packages instead (the browser scripts)
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core fonts-noto-color-emoji
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev libpng-dev
  libcpp-httplib-dev libssl-dev openssl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  imagemagick bc time
  vorbis-tools sox
)
if [ $# -gt 0 ]; then packages=("$@"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$0: these packages are missing and installing them needs root (no sudo here): ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "$0: no apt-get on this machine; install these (Debian names) another way: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
