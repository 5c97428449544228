#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 30), starting from its seed corpus under tests/fuzz/<target>/ when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ BUILD_DIR=build-fuzz bash scripts/build.sh \
  -DFOLIUM_FUZZ=ON -DFOLIUM_TESTS=OFF -DFOLIUM_BENCH=OFF -DFOLIUM_APP=OFF
mapfile -t targets < <(find build-fuzz/src -type f -name '*_fuzz' -perm -u+x | sort)
# Leaks inside the libraries under us, not ours, are listed there.
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets yet"
  exit 0
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=()
  [ -d "tests/fuzz/$name" ] && seeds=("tests/fuzz/$name")
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    "$work" "${seeds[@]}" 2>&1 | tail -n 12
  rm -rf "$work"
done
