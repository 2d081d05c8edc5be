#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need (mold and lld
# only speed up linking; the build uses them when they are there).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config mold lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libfreetype-dev libflac-dev libmpg123-dev libfftw3-dev
  libxml2-dev libcairo2-dev libsndfile1-dev
  python3 lame twolame sox fonts-dejavu-core lsp-plugins-vst
  libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
  libxcb-xtest0-dev libxcb-xfixes0-dev xvfb x11-apps
  libx11-dev openbox xdotool x11-utils
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
