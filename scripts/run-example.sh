#!/usr/bin/env bash
# Installs what is needed, builds, and converts the bundled example page
# examples/example.html into out/example.pdf with the folium command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the command and the libraries under it: the tests, benchmarks and the window are
# built by the test command.
BUILD_TARGETS=folium bash scripts/build.sh
mkdir -p out
build=${BUILD_DIR:-build}
"$build/src/cli/folium" examples/example.html out/example.pdf
echo "wrote $PWD/out/example.pdf"
