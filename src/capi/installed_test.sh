#!/usr/bin/env bash
# Installs the library part of a build into a fresh prefix, then builds a C program
# against that copy twice, once with pkg-config and once with CMake's find_package, and
# runs it. usage: installed_test.sh BUILD_DIR WORK_DIR CONSUMER_SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") work=$(realpath -m "$2") consumer=$(realpath "$3")
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component library >/dev/null

pc_dir=$(dirname "$(find "$prefix" -name folium.pc)")
libdir=$(dirname "$(find "$prefix" -name 'libfolium.so' | head -n 1)")
# Compiled as C, strict: the header must be plain C.
cc -std=c99 -Wall -Wextra -Werror -pedantic "$consumer/convert_page.c" -o "$work/by-pkg-config" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs folium)
size=$(LD_LIBRARY_PATH=$libdir "$work/by-pkg-config")
echo "pkg-config build: $size bytes of PDF"

cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER_LAUNCHER= >/dev/null
cmake --build "$work/consumer" >/dev/null
size=$(LD_LIBRARY_PATH=$libdir "$work/consumer/convert_page")
echo "find_package build: $size bytes of PDF"
