#!/usr/bin/env bash
# Converts two generated tables with a header row and four columns, of 5,000 rows (about
# 90 A4 pages) and of 50,000 rows, with folium and with wkhtmltopdf on this machine, and
# prints the wall time and peak memory of each and their ratios. wkhtmltopdf and GNU time
# are installed here for the comparison only; Folium does not use them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
work=${BENCH_DIR:-out/bench}
source scripts/bench-common.sh
bench_prepare

source scripts/bench-docs.sh

for rows in 5000 50000; do
  doc="$work/table-$rows.html"
  table_doc "$rows" "$doc"
  echo "document: $doc ($rows rows, $(wc -c < "$doc") bytes)"
  read -r f_time f_mem < <(measure "$build/src/cli/folium" -q "$doc" "$work/table-$rows-folium.pdf")
  echo "  folium:      ${f_time} s, peak ${f_mem} KiB, $(pages "$work/table-$rows-folium.pdf") pages"
  read -r w_time w_mem < <(QT_QPA_PLATFORM=offscreen measure wkhtmltopdf -q "$doc" "$work/table-$rows-wkhtmltopdf.pdf")
  echo "  wkhtmltopdf: ${w_time} s, peak ${w_mem} KiB, $(pages "$work/table-$rows-wkhtmltopdf.pdf") pages"
  awk -v ft="$f_time" -v fm="$f_mem" -v wt="$w_time" -v wm="$w_mem" 'BEGIN {
    printf "  ratios (folium / wkhtmltopdf): time %.3f (target at most 0.2), peak memory %.3f\n",
           (wt > 0 ? ft / wt : 0), (wm > 0 ? fm / wm : 0)
  }'
done
