#!/usr/bin/env bash
# Installs what is needed, builds, and converts the bundled example page
# examples/example.html into out/example.pdf with the folium command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p out
build=${BUILD_DIR:-build}
"$build/src/cli/folium" examples/example.html out/example.pdf
echo "wrote $PWD/out/example.pdf"
