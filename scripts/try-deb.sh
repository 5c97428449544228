#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12 system (as root): makes a minimal Debian 12
# root with debootstrap (once; ROOT is kept for the next try), installs the package there
# with apt-get as a user would, then converts the example with the command, converts a page
# with the Python module, and builds and runs a C program against the library with
# pkg-config.
#
#   bash scripts/try-deb.sh out/folium_0.1.0_amd64.deb [ROOT]   (default ROOT: out/deb12-root)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
root=$(realpath -m "${2:-out/deb12-root}")
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/proc"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"
cp examples/example.html "$root/tmp/example.html"
cp src/capi/installed_consumer/convert_page.c "$root/tmp/convert_page.c"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' folium)"
in_root folium -q /tmp/example.html /tmp/example.pdf
echo "command: /tmp/example.pdf, $(stat -c %s "$root/tmp/example.pdf") bytes, $(head -c 8 "$root/tmp/example.pdf" | tr -d '\n')"
echo "python: $(in_root python3 -c "import folium; print(folium.__version__, len(folium.convert('<h1>Hi</h1>')), 'bytes')")"
in_root man -w folium >/dev/null 2>&1 && echo "manual page: $(in_root man -w folium)" || echo "manual page: $(in_root sh -c 'ls /usr/share/man/man1/folium.1*')"
echo "desktop entry: $(in_root sh -c 'ls /usr/share/applications/*.desktop')"
# The development part: a C compiler is not in a minimal system, so it comes in for this.
in_root apt-get install -y -qq --no-install-recommends gcc libc6-dev pkg-config >/dev/null
in_root sh -c 'cc -std=c99 /tmp/convert_page.c -o /tmp/convert_page $(pkg-config --cflags --libs folium) && /tmp/convert_page' |
  sed 's/^/C program (pkg-config): /; s/$/ bytes of PDF/'
