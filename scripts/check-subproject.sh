#!/usr/bin/env bash
# Builds the game library from a wrapper project that add_subdirectory()s this repository, the way
# another tree would embed it, and runs a program linked against it. test.sh runs it in CI.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/CMakeLists.txt" <<EOF_CMAKE
cmake_minimum_required(VERSION 3.20)
project(EmbedsVarnetide LANGUAGES C CXX)
add_subdirectory("$repo" varnetide)
add_executable(embedded_game main.cpp)
target_link_libraries(embedded_game PRIVATE varnetide_game engine)
EOF_CMAKE
cat > "$work/main.cpp" <<'EOF_MAIN'
#include "App/GameCommon.h"
int main() { return GameCommon::getInstance() ? 0 : 1; }
EOF_MAIN

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
echo "== subproject: configure and build the game library from a wrapper project"
cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$work/build" --target embedded_game -j "$(nproc)" >/dev/null
"$work/build/embedded_game"
echo "subproject: the wrapper built and linked varnetide_game"
