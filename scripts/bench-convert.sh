#!/usr/bin/env bash
# Converts a generated manual-like document of about 1 MB (headings, paragraphs, lists and
# preformatted blocks) with folium (also with a header and footer on every page) and with
# wkhtmltopdf on this machine, and prints the wall time and peak memory of each and their
# ratios. wkhtmltopdf and GNU time are installed here for the comparison only; Folium does
# not use them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
work=${BENCH_DIR:-out/bench}
source scripts/bench-common.sh
bench_prepare

source scripts/bench-docs.sh
doc="$work/manual.html"
manual_doc "$doc"
echo "document: $doc ($(wc -c < "$doc") bytes)"

read -r f_time f_mem < <(measure "$build/src/cli/folium" -q "$doc" "$work/folium.pdf")
echo "folium:      ${f_time} s, peak ${f_mem} KiB, $(pages "$work/folium.pdf") pages"
# The same with running text in the margins of every page.
read -r b_time b_mem < <(measure "$build/src/cli/folium" -q --header-left "[title]" --header-right "[section]" \
  --footer-center "Page [page] of [topage]" --footer-line "$doc" "$work/folium-bands.pdf")
awk -v ft="$f_time" -v bt="$b_time" -v bm="$b_mem" 'BEGIN {
  printf "folium with header and footer: %s s, peak %s KiB (time %+.1f%%, target at most +5%%)\n",
         bt, bm, (ft > 0 ? 100 * (bt - ft) / ft : 0)
}'
read -r w_time w_mem < <(QT_QPA_PLATFORM=offscreen measure wkhtmltopdf -q "$doc" "$work/wkhtmltopdf.pdf")
echo "wkhtmltopdf: ${w_time} s, peak ${w_mem} KiB, $(pages "$work/wkhtmltopdf.pdf") pages"
awk -v ft="$f_time" -v fm="$f_mem" -v wt="$w_time" -v wm="$w_mem" 'BEGIN {
  printf "ratios (folium / wkhtmltopdf): time %.3f (target at most 0.2), peak memory %.3f (target at most 0.5)\n",
         (wt > 0 ? ft / wt : 0), (wm > 0 ? fm / wm : 0)
}'
