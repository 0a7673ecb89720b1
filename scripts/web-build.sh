#!/usr/bin/env bash
# Builds the browser page: the desktop build's runtime assets first (the asset tools run on this
# machine), then the engine, the game and the web host with Debian's Emscripten into build-web/.
# Prints the page's folder on its last line.
#   scripts/web-build.sh
# VARNETIDE_WEB_ASSETS=DIR packs that runtime asset folder instead (no desktop build is made; the
# label font check is then DIR/../tests/test_assets_labelfont);
# VARNETIDE_WEB_BUILD_DIR=DIR builds there instead of build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # Debian's emscripten finds acorn there under node 20
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
prefix=$(scripts/web-deps.sh | tail -n 1)
# The page's label font is cut with Debian's fontTools (run by Debian's own python3).
if ! dpkg-query -W -f='${Status}' python3-fonttools 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "web-build: need root or sudo to install python3-fonttools" >&2; exit 1; }
    SUDO="sudo"
  fi
  echo "web-build: apt-get update" >&2
  $SUDO apt-get update >&2
  echo "web-build: installing python3-fonttools" >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends python3-fonttools >&2
fi
assets=${VARNETIDE_WEB_ASSETS:-}
if [ -z "$assets" ]; then
  # The runtime assets, and the label font check the cut font must pass (tests/assets/labelfont_test).
  cmake --preset default "${launcher[@]}" >/dev/null
  cmake --build --preset default -j "$(nproc)" --target runtime_assets test_assets_labelfont >/dev/null
  assets="$(pwd)/build/assets"
fi
out=${VARNETIDE_WEB_BUILD_DIR:-$(pwd)/build-web}
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DVARNETIDE_WEB_PREFIX="$prefix" \
  -DVARNETIDE_WEB_ASSETS="$assets" "${launcher[@]}" >/dev/null 2>&1 ||
  { echo "web-build: configuring $out failed (run emcmake cmake -S . -B $out by hand to see why)" >&2; exit 1; }
cmake --build "$out" -j "$(nproc)" --target varnetide_web >/dev/null
echo "$out/page"
