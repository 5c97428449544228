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

declare -A rank=()
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

status=0
[ -d "$root/src" ] || { echo "check-layers: no src folder in $root" >&2; exit 2; }
for dir in "$root"/src/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+set}" ]; then
    echo "src/$folder: a folder outside the library order (${order[*]})"
    status=1
    continue
  fi
  own=${rank[$folder]}
  # Quoted includes only: system and third-party headers come in angle brackets.
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<< "$text")
    case $target in
      */*) included=${target%%/*} ;;
      *) continue ;;  # a header beside the file
    esac
    [ -n "${rank[$included]+set}" ] || continue  # not one of our libraries
    if [ "${rank[$included]}" -gt "$own" ]; then
      echo "${file#"$root"/}:$line: $text    ($folder may not include $included, which comes after it)"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" \
             --include='*.h' --include='*.hpp' --include='*.inc' --include='*.cpp' --include='*.cc' || true)
done
if [ "$status" -eq 0 ]; then
  echo "check-layers: every include follows the library order (${order[*]})"
fi
exit $status
