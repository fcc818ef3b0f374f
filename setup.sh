#!/usr/bin/env bash
# Installs what the build needs on Debian 12, builds the plug-in in Release and installs the
# bundle into ~/.vst3. Run as root, or as a user who may use sudo.
set -euo pipefail
cd "$(dirname "$0")"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpng-dev zlib1g-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libepoxy-dev libx11-dev libxfixes-dev libgl-dev libglx-dev
  libsndfile1-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  fonts-inter fonts-dejavu-core locales
  g++-mingw-w64-x86-64 wine wine64 dpkg-dev
)
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}"
# A French numeric locale lets the tests prove that value texts ignore the process locale.
locale -a 2>/dev/null | grep -qi '^fr_FR.utf-\?8$' || $SUDO localedef -i fr_FR -f UTF-8 fr_FR.UTF-8 || true

# The Windows module's C libraries are built from Debian's source packages, which apt offers once
# every package source has its deb-src twin; they are fetched and built once into the build tree.
bash cmake/apt-deb-src.sh
bash cmake/mingw-w64-deps.sh fetch build/mingw-deps
bash cmake/mingw-w64-deps.sh build build/mingw-deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel
cmake --install build
