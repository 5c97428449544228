#!/usr/bin/env bash
# The layer check on a small made-up tree: it reports exactly the includes that reach up
# the library order, with their lines, and a folder the order does not name; it passes a
# tree whose folders of the order do not all exist yet.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'foreach(dir platform pdf styles html app)\n  add_subdirectory(src/${dir})\nendforeach()\n' > "$tree/CMakeLists.txt"
mkdir -p "$tree/src/platform" "$tree/src/styles" "$tree/src/html"
printf '#include "platform/a.h"\n#include <styles/system.h>\n#include "beside.h"\n' > "$tree/src/platform/a.cpp"
printf '#include "platform/a.h"\n#include "pdf/b.h"\n' > "$tree/src/styles/only_header.h"
printf '#include "styles/only_header.h"\n#include "zlib/z.h"\n' > "$tree/src/html/c.cpp"
out=$(bash "$check" "$tree") || fail "a sound tree with folders still to come was refused: $out"

printf '// leading comment\n  #  include "html/c.h"\n' >> "$tree/src/styles/only_header.h"
printf '#include "app/window.h"\n' > "$tree/src/html/d.h"
mkdir -p "$tree/src/stray"
set +e
out=$(bash "$check" "$tree")
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status instead of 1: $out"
grep -qF 'src/styles/only_header.h:4:   #  include "html/c.h"' <<< "$out" || fail "header-only file not reported: $out"
grep -qF 'src/html/d.h:1: #include "app/window.h"' <<< "$out" || fail "upward include not reported: $out"
grep -qF 'src/stray: a folder outside the library order' <<< "$out" || fail "stray folder not reported: $out"
[ "$(grep -c 'may not include' <<< "$out")" -eq 2 ] || fail "wrong number of reports: $out"
echo "ok"
