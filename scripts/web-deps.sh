#!/usr/bin/env bash
# Builds the libraries the engine binds (SDL2, SDL2_ttf with FreeType, SDL2_image,
# SDL2_mixer, Box2D, libzip with zlib, libpng) for WebAssembly from Debian's source packages, once, into
#   build/web-deps/prefix
# The sources come from the Debian archive through a deb-src entry given to apt-get for
# these commands only; the machine's own apt sources stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD/build/web-deps"
prefix="$root/prefix"
stamp="$prefix/.complete-v3"
if [ -f "$stamp" ]; then exit 0; fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${WOBBLE_JOBS:-6}"
mkdir -p "$root/apt/sources" "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/src" "$root/build"

suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
cat >"$root/apt/sources/debian-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_private=(-o "Dir::Etc::SourceParts=$root/apt/sources" -o Dir::Etc::SourceList=/dev/null
             -o "Dir::State::Lists=$root/apt/lists" -o "Dir::Cache=$root/apt/cache")
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer box2d libzip)
if ! ls "$root"/src/libzip_*.orig.tar.* "$root"/src/libsdl2-mixer_*.orig.tar.* >/dev/null 2>&1; then
  echo "web-deps: fetching Debian sources: ${packages[*]}"
  apt-get "${apt_private[@]}" -qq update
  (cd "$root/src" && apt-get "${apt_private[@]}" -qq source --download-only "${packages[@]}")
fi

# The upstream tarball of a source package, unpacked once into build/web-deps/build/NAME.
unpack() {
  local name="$1" dir="$root/build/$1"
  if [ ! -d "$dir/src" ]; then
    local tarball
    tarball="$(ls "$root"/src/"$name"_*.orig.tar.* | head -n 1)"
    rm -rf "$dir" && mkdir -p "$dir/src"
    tar -xf "$tarball" -C "$dir/src" --strip-components=1
  fi
  echo "$dir"
}

# emcmake configure + build + install of one library; the rest of the arguments are its options.
build_lib() {
  local name="$1"
  shift
  local dir
  dir="$(unpack "$name")"
  echo "web-deps: building $name"
  emcmake cmake -S "$dir/src" -B "$dir/out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" \
    "$@" >"$dir/configure.log" 2>&1 || { tail -n 40 "$dir/configure.log" >&2; exit 1; }
  cmake --build "$dir/out" -j"$jobs" >"$dir/build.log" 2>&1 || { tail -n 40 "$dir/build.log" >&2; exit 1; }
  cmake --install "$dir/out" >"$dir/install.log" 2>&1 || { tail -n 40 "$dir/install.log" >&2; exit 1; }
}

# Debian's zlib source has no Windows resources, which its CMake build wants: its own configure.
zdir="$(unpack zlib)"
echo "web-deps: building zlib"
(cd "$zdir/src" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" install) \
  >"$zdir/build.log" 2>&1 || { tail -n 40 "$zdir/build.log" >&2; exit 1; }
build_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
# FreeType on the same zlib (its own copy would clash with it at link time).
build_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
build_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
build_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
# Sounds are Ogg Vorbis, read by the decoder SDL2_mixer carries (stb_vorbis); no other codec.
build_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
build_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# CMake reads type sizes out of the test program's binary, which a .wasm does not give
# back: libzip's are stated (wasm32).
zip_sizes=()
for pair in INT8_T:1 UINT8_T:1 INT16_T:2 UINT16_T:2 INT32_T:4 UINT32_T:4 INT64_T:8 UINT64_T:8 SHORT:2 INT:4 LONG:4 \
            LONG_LONG:8; do
  zip_sizes+=("-DHAVE_${pair%%:*}_LIBZIP=TRUE" "-D${pair%%:*}_LIBZIP=${pair##*:}")
done
zip_sizes+=(-DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4)
build_lib libzip "${zip_sizes[@]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# nlohmann-json is one header: the system's copy, beside the libraries.
mkdir -p "$prefix/include" && cp -r /usr/include/nlohmann "$prefix/include/"
touch "$stamp"
echo "web-deps: done ($prefix)"
