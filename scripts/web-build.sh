#!/usr/bin/env bash
# Builds the browser page: the desktop build's runtime assets first (the asset tools run on this
# machine), then the engine, the game and the web host with Debian's Emscripten into build-web/.
# Prints the page's folder on its last line.
#   scripts/web-build.sh
# VARNETIDE_WEB_ASSETS=DIR packs that runtime asset folder instead (no desktop build is made);
# VARNETIDE_WEB_BUILD_DIR=DIR builds there instead of build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # Debian's emscripten finds acorn there under node 20
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
prefix=$(scripts/web-deps.sh | tail -n 1)
assets=${VARNETIDE_WEB_ASSETS:-}
if [ -z "$assets" ]; then
  cmake --preset default "${launcher[@]}" >/dev/null
  cmake --build --preset default -j "$(nproc)" --target runtime_assets >/dev/null
  assets="$(pwd)/build/assets"
fi
out=${VARNETIDE_WEB_BUILD_DIR:-$(pwd)/build-web}
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DVARNETIDE_WEB_PREFIX="$prefix" \
  -DVARNETIDE_WEB_ASSETS="$assets" "${launcher[@]}" >/dev/null 2>&1 ||
  { echo "web-build: configuring $out failed (run emcmake cmake -S . -B $out by hand to see why)" >&2; exit 1; }
cmake --build "$out" -j "$(nproc)" --target varnetide_web >/dev/null
echo "$out/page"
