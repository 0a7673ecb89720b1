#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, but only those missing.
# Works as root or through sudo. Safe to run again: with everything present it does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libpng-dev zlib1g-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  openjdk-17-jdk-headless
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-noto-cjk sox libsox-fmt-mp3 lame python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: ${#missing[@]} package(s) missing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: updating the package lists"
$SUDO apt-get update -q
# apt's own progress, one line a package fetched, unpacked and set up: on a fresh machine this
# takes minutes, and silence would look like a hang.
echo "install-deps: installing"
$SUDO apt-get install -y --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}"
echo "install-deps: done"
