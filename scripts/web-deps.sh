#!/usr/bin/env bash
# Builds the C libraries the browser build links (zlib, libpng, FreeType, pugixml) with Debian's
# Emscripten, from Debian's own source packages: Emscripten's ports would download from the
# internet, which these machines cannot reach. Installs what is missing first (as root or through
# sudo). Safe to run again: a finished build is kept in the cache and reused.
#   scripts/web-deps.sh            prints the prefix (include/ and lib/) on its last line
# The cache lives in $VARNETIDE_WEB_CACHE (default ~/.cache/varnetide-web).
set -euo pipefail

cache=${VARNETIDE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnetide-web}
prefix=$cache/prefix
stamp=$prefix/.complete-1
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "web-deps: need root or sudo to install packages" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

need=()
for p in emscripten dpkg-dev cmake make; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
# `apt-get source` needs deb-src lines; add them beside the machine's own (the security pool too,
# so the patched sources win where they exist).
srcfile=/etc/apt/sources.list.d/varnetide-deb-src.sources
if [ ! -f "$srcfile" ]; then
  echo "web-deps: adding Debian source package entries ($srcfile)"
  $SUDO tee "$srcfile" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need+=(update)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "web-deps: apt-get update"
  $SUDO apt-get update
  pkgs=()
  for p in "${need[@]}"; do [ "$p" = update ] || pkgs+=("$p"); done
  if [ ${#pkgs[@]} -gt 0 ]; then
    echo "web-deps: installing ${pkgs[*]}"
    $SUDO apt-get install -y --no-install-recommends "${pkgs[@]}"
  fi
fi

mkdir -p "$cache/src" "$prefix"
cd "$cache/src"
# The newest version that can be had: the security pool's patched source first, else the main pool's.
fetch() { # source package name, folder prefix -> unpacked folder
  local pkg=$1 dir version got=""
  dir=$(find . -maxdepth 1 -type d -name "$2-*" | sort | tail -n 1)
  if [ -z "$dir" ]; then
    for version in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r -V); do
      echo "web-deps: fetching the Debian source of $pkg $version" >&2
      if apt-get source --download-only "$pkg=$version" >/dev/null 2>&1; then
        got=$version
        break
      fi
      echo "web-deps: $pkg $version cannot be fetched here; trying an older one" >&2
    done
    [ -n "$got" ] || { echo "web-deps: no source of $pkg could be fetched" >&2; exit 1; }
    dpkg-source -x "${pkg}_${got#*:}.dsc" >/dev/null
    echo "$pkg $got" >> "$cache/src/versions.txt"
    dir=$(find . -maxdepth 1 -type d -name "$2-*" | sort | tail -n 1)
  fi
  [ -n "$dir" ] || { echo "web-deps: unpacking $pkg gave no $2-* folder" >&2; exit 1; }
  echo "$cache/src/${dir#./}"
}
jobs=$(nproc)
flags="-O2"

zlib=$(fetch zlib zlib)
echo "web-deps: building zlib ($(basename "$zlib"))"
(cd "$zlib" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
  emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)

libpng=$(fetch libpng1.6 libpng1.6)
echo "web-deps: building libpng ($(basename "$libpng"))"
rm -rf "$cache/build-png" && mkdir -p "$cache/build-png"
(cd "$cache/build-png" && emcmake cmake "$libpng" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY="" >/dev/null &&
  emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)

freetype=$(fetch freetype freetype)
echo "web-deps: building FreeType ($(basename "$freetype")), with this zlib"
rm -rf "$cache/build-ft" && mkdir -p "$cache/build-ft"
(cd "$cache/build-ft" && emcmake cmake "$freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null &&
  emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)

pugixml=$(fetch pugixml pugixml)
echo "web-deps: building pugixml ($(basename "$pugixml"))"
rm -rf "$cache/build-pugi" && mkdir -p "$cache/build-pugi"
(cd "$cache/build-pugi" && emcmake cmake "$pugixml" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF >/dev/null &&
  emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)

# Which Debian source versions went in (the README and the closing notes quote them).
cp "$cache/src/versions.txt" "$stamp"
echo "$prefix"
