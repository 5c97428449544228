#!/usr/bin/env bash
# Runs the test suite as on a desktop that has more font packages than ours: the
# PostScript standard faces in CFF outlines, Noto, and the metric-compatible Calibri and
# Cambria faces. The packages are fetched with apt-get download and unpacked into a
# scratch folder that a fontconfig configuration of its own adds to the system's; nothing
# is installed. Extra arguments go to ctest.
#   EXTRA_FONTS_DIR  scratch folder (default: $TMPDIR/folium-extra-fonts), kept for reuse
#   BUILD_DIR        build folder (default: build), built first
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(fonts-urw-base35 fonts-noto-core fonts-crosextra-carlito fonts-crosextra-caladea)
scratch=${EXTRA_FONTS_DIR:-${TMPDIR:-/tmp}/folium-extra-fonts}
scratch=$(mkdir -p "$scratch" && cd "$scratch" && pwd)
root=$scratch/root

mkdir -p "$scratch/debs"
for p in "${packages[@]}"; do
  if ! compgen -G "$scratch/debs/${p}_*.deb" >/dev/null; then
    (cd "$scratch/debs" && apt-get download "$p")
  fi
done
if [ ! -d "$root/usr/share/fonts" ]; then
  for deb in "$scratch"/debs/*.deb; do dpkg -x "$deb" "$root"; done
fi

# The system's configuration files in their usual order, with the packages' own files
# (links to their conf.avail) in their places among them.
rm -rf "$scratch/conf.d"
mkdir -p "$scratch/conf.d" "$scratch/cache"
for f in /etc/fonts/conf.d/*.conf; do
  [ -e "$f" ] && ln -s "$(readlink -f "$f")" "$scratch/conf.d/$(basename "$f")"
done
if [ -d "$root/etc/fonts/conf.d" ]; then
  for f in "$root"/etc/fonts/conf.d/*.conf; do
    target=$(readlink "$f" || true)
    source=$root${target:-/etc/fonts/conf.d/$(basename "$f")}
    [ -e "$source" ] && ln -s "$source" "$scratch/conf.d/$(basename "$f")"
  done
fi
sed -e "s|<include ignore_missing=\"yes\">conf.d</include>|<include ignore_missing=\"yes\">$scratch/conf.d</include>|" \
    -e "0,/<dir>/s|<dir>|<dir>$root/usr/share/fonts</dir>\n\t<dir>|" \
    -e "/<cachedir/d" \
    -e "s|</fontconfig>|\t<cachedir>$scratch/cache</cachedir>\n</fontconfig>|" \
    /etc/fonts/fonts.conf >"$scratch/fonts.conf"
export FONTCONFIG_FILE=$scratch/fonts.conf

bash scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
