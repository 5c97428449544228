#!/usr/bin/env bash
# Checks the library order: every source and header in src/<folder> includes only headers
# of its own folder or of the folders before it in the order the top CMakeLists.txt builds
# them (its "foreach(dir ...)" line, read here so that the two cannot drift apart). Prints
# each offending include as file:line: text and exits 1 when there is one.
#
# usage: scripts/check-layers.sh [ROOT]   (ROOT: the checkout, by default this script's)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cmake_file=$root/CMakeLists.txt

order_line=$(grep -E '^[[:space:]]*foreach\(dir[[:space:]]' "$cmake_file" | head -n 1 || true)
if [ -z "$order_line" ]; then
  echo "check-layers: no 'foreach(dir ...)' line with the library order in $cmake_file" >&2
  exit 2
fi
read -r -a order <<< "$(sed -E 's/^[[:space:]]*foreach\(dir[[:space:]]+([^)]*)\).*/\1/' <<< "$order_line")"

status=0
[ -d "$root/src" ] || { echo "check-layers: no src folder in $root" >&2; exit 2; }
for dir in "$root"/src/*/; do
  folder=$(basename "$dir")
  # Not a pipe into grep -q: grep leaving early would fail the pipe under pipefail.
  if [[ " ${order[*]} " != *" $folder "* ]]; then
    echo "src/$folder: a folder outside the library order (${order[*]})"
    status=1
  fi
done

# Quoted includes only: system and third-party headers come in angle brackets. A quoted
# include without a folder names a header beside the file; one whose folder is not in the
# order is not one of our libraries.
if ! { grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/src" \
         --include='*.h' --include='*.hpp' --include='*.inc' --include='*.cpp' --include='*.cc' || true; } |
     awk -v order="${order[*]}" -v prefix="$root/src/" '
       BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
       {
         # file:line:text, where the file starts with prefix
         colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
         colon = index(rest, ":"); line = substr(rest, 1, colon - 1); text = substr(rest, colon + 1)
         folder = substr(file, length(prefix) + 1); sub(/\/.*/, "", folder)
         target = text; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
         if (!(folder in rank) || !(target in rank) || rank[target] <= rank[folder]) next
         printf "src/%s:%s: %s    (%s may not include %s, which comes after it)\n", \
                substr(file, length(prefix) + 1), line, text, folder, target
         found = 1
       }
       END { exit found ? 1 : 0 }'; then
  status=1
fi
if [ "$status" -eq 0 ]; then
  echo "check-layers: every include follows the library order (${order[*]})"
fi
exit $status
