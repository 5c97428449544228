# Shared by the bench scripts (sourced): installs wkhtmltopdf and GNU time for the
# comparison only (Folium does not use them), builds folium when needed, and measures runs.
# Expects $build and $work to be set.

bench_prepare() {
  mkdir -p "$work"
  local need=()
  command -v wkhtmltopdf >/dev/null || need+=(wkhtmltopdf)
  [ -x /usr/bin/time ] || need+=(time)
  if [ ${#need[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi
  [ -x "$build/src/cli/folium" ] || bash scripts/build.sh
}

# Prints "seconds peak-KiB" of one run.
measure_once() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    echo "failed: $*" >&2
    cat "$work/stderr.txt" >&2
    return 1
  }
  cat "$work/time.txt"
}

# Prints "seconds peak-KiB" of the best of $BENCH_RUNS runs (3 unless set): the least
# time and the least peak seen, for every program alike, so that a neighbour's burst on a
# shared machine does not decide a ratio.
measure() {
  local runs=${BENCH_RUNS:-3} best_t="" best_m="" t m
  for ((i = 0; i < runs; i++)); do
    read -r t m < <(measure_once "$@") || return 1
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then best_t=$t; fi
    if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
