#!/usr/bin/env bash
# The C library against the command on the 1 MB manual: the command's time per conversion
# (best of $BENCH_RUNS runs), then folium-library-bench: 20 conversions in one process with
# the resident memory after each, and the throughput of 8 threads against 1.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
work=${BENCH_DIR:-out/bench}
mkdir -p "$work"
[ -x "$build/src/capi/folium-library-bench" ] && [ -x "$build/src/cli/folium" ] ||
  BUILD_TARGETS="folium folium-library-bench" bash scripts/build.sh
source scripts/bench-docs.sh
doc="$work/manual.html"
[ -f "$doc" ] || manual_doc "$doc"
echo "document: $doc ($(wc -c < "$doc") bytes)"

runs=${BENCH_RUNS:-3}
best=""
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  "$build/src/cli/folium" -q "$doc" "$work/command.pdf"
  t=$(echo "$(date +%s.%N) - $start" | bc)
  best=$(echo "$t" "$best" | awk '{ if ($2 == "" || $1 < $2) print $1; else print $2 }')
done
printf "command: %.3f s per conversion (best of %d, process start included)\n" "$best" "$runs"
"$build/src/capi/folium-library-bench" "$doc" "${BENCH_LOOPS:-20}" "${BENCH_THREADS:-8}"
