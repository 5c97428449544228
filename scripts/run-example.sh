#!/usr/bin/env bash
# Installs what is needed, builds, and records the sample page metafile out/sample-page.emf.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p out
"${BUILD_DIR:-build}/src/cli/folium-sample-emf" out/sample-page.emf
echo "wrote out/sample-page.emf"
