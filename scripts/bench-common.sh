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
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    echo "failed: $*" >&2
    cat "$work/stderr.txt" >&2
    return 1
  }
  cat "$work/time.txt"
}

pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
