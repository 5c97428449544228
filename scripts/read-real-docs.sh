#!/usr/bin/env bash
# Reads the HTML documentation installed on this machine (every .html and .htm file
# under /usr/share/doc, or under the folders given) with folium-read-docs: each file to
# its end, with its style elements, linked style sheets and style attributes, and prints
# what was met. Nothing is written; the documents stay where they are.
#
#   bash scripts/read-real-docs.sh [--install] [FOLDER...]
#
# --install  first installs (apt-get, as root) a few Debian packages that ship HTML
#            manuals: bash-doc, diffutils-doc, db5.3-doc.
# BUILD_DIR  the build folder to use (default build); the program is built there when
#            needed. Use a folder configured with -DFOLIUM_SANITIZE=ON to read the
#            documents under AddressSanitizer and UndefinedBehaviorSanitizer.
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

build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja >/dev/null
fi
cmake --build "$build_dir" -j "${JOBS:-2}" --target folium-read-docs
[ ${#folders[@]} -eq 0 ] && folders=(/usr/share/doc)
"$build_dir/src/html/folium-read-docs" "${folders[@]}"
