#!/usr/bin/env bash
# Builds the Debian package folium_<version>_<arch>.deb into out/ with CPack: the command,
# the window and its desktop entry, the manual page, libfolium with its header, pkg-config
# and CMake files, and the Python module, all under /usr. Depends are found from the
# libraries the binaries link (dpkg-shlibdeps); fonts are recommended.
#
#   bash scripts/package-deb.sh            # builds in build-deb (tests and benchmarks off)
#
# Install on a Debian 12 machine with: apt-get install ./out/folium_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-deb}
command -v dpkg-shlibdeps >/dev/null || { echo "package-deb: needs dpkg-dev" >&2; exit 1; }
command -v help2man >/dev/null || { echo "package-deb: needs help2man for the manual page" >&2; exit 1; }
# The same flags as a developer's build, so that its compiled objects are reused (ccache);
# the package's binaries are stripped.
BUILD_DIR=$build_dir bash scripts/build.sh -DCMAKE_INSTALL_PREFIX=/usr \
  -DFOLIUM_TESTS=OFF -DFOLIUM_BENCH=OFF -DFOLIUM_TSAN=OFF -DFOLIUM_SANITIZE=OFF
out_dir=$PWD/out
mkdir -p "$out_dir"
(cd "$build_dir" && cpack -G DEB -B "$out_dir" >/dev/null)
rm -rf out/_CPack_Packages
deb=$(ls -t out/folium_*.deb | head -n 1)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
