#!/usr/bin/env bash
# Installs what is needed, builds, records the sample page metafile out/sample-page.emf and
# turns it into out/sample-page.pdf.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p out
build=${BUILD_DIR:-build}
"$build/src/cli/folium-sample-emf" out/sample-page.emf
"$build/src/cli/folium-emf2pdf" -o out/sample-page.pdf out/sample-page.emf
echo "wrote out/sample-page.emf and out/sample-page.pdf"
