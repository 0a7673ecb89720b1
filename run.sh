#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. With a display it opens the window;
# without one it plays a short headless session and writes screenshots, saying where.
# Extra arguments go to the game (./run.sh --language 7, ./run.sh --headband, ...).
# ./run.sh --web [--no-serve] builds the browser page instead (and serves it on 127.0.0.1).
set -euo pipefail
cd "$(dirname "$0")"
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}

scripts/install-deps.sh

# ./run.sh --web builds the browser page and serves it on 127.0.0.1; --no-serve only builds it.
if [ "${1:-}" = "--web" ]; then
  page=$(scripts/web-build.sh | tail -n 1)
  if [ "${2:-}" = "--no-serve" ]; then
    echo "The page is built: $page/index.html (serve that folder over http; file:// cannot load it)"
    exit 0
  fi
  echo "Serving $page on 127.0.0.1 (Ctrl-C stops it); open:"
  exec python3 web/serve.py "$page" --port "${VARNETIDE_WEB_PORT:-8080}"
fi
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target varnetide

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/varnetide --assets build/assets "$@"
fi

out="$(pwd)/build/run-screenshots"
mkdir -p "$out"
rm -rf "$out"/*.png "$out/save" # every session starts as a newcomer
script="$out/session.txt"
# The title, a touch into the chapter list, chapter 1's power-up scene and its start button, and a
# moment of the run the autoplay bot plays (the run loads behind its loading layer, then counts down).
cat > "$script" <<SCRIPT
at 4.5 screenshot $out/1-title.png
at 5.5 tap 240 160
at 8.2 screenshot $out/2-chapters.png
at 8.5 press chapter_01.png
at 11.5 press bn_start.png
at 28 screenshot $out/3-run.png
at 28.1 quit
SCRIPT
echo "No display found: running a headless session; screenshots go to $out"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./build/varnetide --headless --assets build/assets \
  --save-dir "$out/save" --autoplay --script "$script" "$@"
ls -1 "$out"/*.png
