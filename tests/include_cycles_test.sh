#!/usr/bin/env bash
# The include-cycle lister on a small made-up tree: a header and source pair counts as one
# unit, so a source that includes a header which includes the source's own header closes a
# cycle; a unit including its own header, a header beside the file and a one-way chain do
# not. A sound tree passes with nothing printed.
set -euo pipefail
script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/src/a" "$tree/src/b"
printf '#pragma once\n#include "a/y.h"\n' > "$tree/src/a/x.h"
printf '#include "a/x.h"\n' > "$tree/src/a/x.cpp"
printf '#pragma once\n' > "$tree/src/a/y.h"
printf '#include "a/y.h"\n#include <a/x.h>\n' > "$tree/src/a/y.cpp"
printf '#pragma once\n#include "a/x.h"\n' > "$tree/src/a/z.h"
printf '#pragma once\n#include "a/z.h"\n' > "$tree/src/b/p.h"
printf '#include "p.h"\n#include "q.h"\n' > "$tree/src/b/p.cpp"
printf '#pragma once\n#include "a/x.h"\n' > "$tree/src/b/q.h"
out=$(bash "$script" "$tree") || fail "a tree without cycles was refused: $out"
[ -z "$out" ] || fail "a tree without cycles printed: $out"

# y.cpp now includes z.h, which includes x.h, which includes y.h: x, y and z form a group.
printf '#include "a/z.h"\n' >> "$tree/src/a/y.cpp"
# q.h and p form a cycle through a header named beside the file.
printf '#include "b/p.h"\n' >> "$tree/src/b/q.h"
set +e
out=$(bash "$script" "$tree")
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status instead of 1: $out"
grep -qxF 'src/a: x -> y -> z -> x' <<< "$out" || fail "cycle in src/a not reported as expected: $out"
grep -qxF 'src/b: p -> q -> p' <<< "$out" || fail "cycle through a header beside the file not reported: $out"
[ "$(wc -l <<< "$out")" -eq 2 ] || fail "wrong number of reports: $out"
echo "ok"
