#!/usr/bin/env bash
# Reads the HTML documentation installed on this machine (every .html and .htm file
# under /usr/share/doc, or under the folders given) with folium-read-docs: each file to
# its end, with its style elements, linked style sheets and style attributes; then each
# is built, laid out at 773 pixels (an A4 page) and drawn page by page. It runs under
# AddressSanitizer and UndefinedBehaviorSanitizer and fails on their first report.
# Nothing is written; the documents stay where they are.
#
#   bash scripts/read-real-docs.sh [--install] [FOLDER...]
#
# --install  first installs (apt-get, as root) a few Debian packages that ship HTML
#            manuals: bash-doc, diffutils-doc, db5.3-doc.
# BUILD_DIR  the build folder to use (default build-asan, configured with
#            -DFOLIUM_SANITIZE=ON); the program is built there when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

install=0
folders=()
for arg in "$@"; do
  case "$arg" in
    --install) install=1 ;;
    *) folders+=("$arg") ;;
  esac
done

if [ "$install" = 1 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    bash-doc diffutils-doc db5.3-doc
fi

build_dir=${BUILD_DIR:-build-asan}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DFOLIUM_SANITIZE=ON -DFOLIUM_BENCH=OFF -DFOLIUM_APP=OFF >/dev/null
fi
cmake --build "$build_dir" -j "${JOBS:-2}" --target folium-read-docs
[ ${#folders[@]} -eq 0 ] && folders=(/usr/share/doc)
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build_dir/src/html/folium-read-docs" "${folders[@]}"
