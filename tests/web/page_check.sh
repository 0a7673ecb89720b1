#!/usr/bin/env bash
# ctest's entry to the browser page check: builds the page from this build's runtime assets into
# BUILD_DIR/web-page, then plays it in headless Chromium (tests/web/page_check.py). Skipped (exit
# 77) on a machine without Debian's emscripten or chromium, so the desktop builds never need them.
#   tests/web/page_check.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
for tool in emcc chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "web page check skipped: no $tool on this machine"
    exit 77
  fi
done
page=$(VARNETIDE_WEB_ASSETS="$build/assets" VARNETIDE_WEB_BUILD_DIR="$build/web-page" \
  "$root/scripts/web-build.sh" | tail -n 1)
exec python3 "$root/tests/web/page_check.py" "$page" "$build"
