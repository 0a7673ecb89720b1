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
script="$out/session.txt"
cat > "$script" <<SCRIPT
at 1 screenshot $out/shot_01s.png
at 4 screenshot $out/shot_04s.png
at 8 screenshot $out/shot_08s.png
at 9 quit
SCRIPT
echo "No display found: running a headless session; screenshots go to $out"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./build/varnetide --headless --assets build/assets \
  --save-dir "$out/save" --script "$script" "$@"
ls -1 "$out"/*.png
