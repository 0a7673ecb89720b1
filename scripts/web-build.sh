#!/usr/bin/env bash
# Builds the browser page: the desktop build's runtime assets first (the asset tools run on this
# machine), then the engine, the game and the web host with Debian's Emscripten into build-web/.
# Prints the page's folder on its last line.
#   scripts/web-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # Debian's emscripten finds acorn there under node 20
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
prefix=$(scripts/web-deps.sh | tail -n 1)
cmake --preset default "${launcher[@]}" >/dev/null
cmake --build --preset default -j "$(nproc)" --target runtime_assets >/dev/null
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVARNETIDE_WEB_PREFIX="$prefix" \
  -DVARNETIDE_WEB_ASSETS="$(pwd)/build/assets" "${launcher[@]}" >/dev/null
cmake --build build-web -j "$(nproc)" --target varnetide_web >/dev/null
echo "$(pwd)/build-web/page"
