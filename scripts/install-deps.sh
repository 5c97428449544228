#!/usr/bin/env bash
# Installs everything Folium needs to build, test and run on a fresh Debian machine (as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  liblcms2-dev qt6-base-dev libcli11-dev python3-dev pybind11-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3-pytest
  help2man dpkg-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  # Faces for the scripts Latin faces lack: fallback finds them per character.
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  qpdf poppler-utils mupdf-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
