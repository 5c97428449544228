#!/usr/bin/env bash
# Converts a generated manual-like document of about 1 MB (headings, paragraphs, lists and
# preformatted blocks) with folium and with wkhtmltopdf on this machine, and prints the
# wall time and peak memory of each and their ratios. wkhtmltopdf and GNU time are
# installed here for the comparison only; Folium does not use them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
work=${BENCH_DIR:-out/bench}
source scripts/bench-common.sh
bench_prepare

doc="$work/manual.html"
awk -v target=1048576 'BEGIN {
  print "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><html><head>"
  print "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>Manual</title></head><body>"
  words = "the converter reads every page of the manual and lays out its text in lines that fit " \
          "the width of the paper while headings lists and code samples keep their own style"
  n = split(words, w, " ")
  size = 0; chapter = 0
  while (size < target) {
    chapter++
    line = sprintf("<h1>Chapter %d</h1>", chapter); print line; size += length(line)
    for (s = 1; s <= 4; s++) {
      line = sprintf("<h2>Section %d.%d</h2>", chapter, s); print line; size += length(line)
      for (p = 1; p <= 3; p++) {
        text = "<p>"
        for (k = 0; k < 90; k++) text = text w[(chapter * 7 + s * 5 + p * 3 + k) % n + 1] " "
        text = text "</p>"; print text; size += length(text)
      }
      print "<ul>"; size += 4
      for (i = 1; i <= 5; i++) {
        line = sprintf("<li>Item %d of section %d.%d: %s %s %s</li>", i, chapter, s, w[i], w[i + 3], w[i + 7])
        print line; size += length(line)
      }
      print "</ul><pre>"; size += 11
      for (i = 1; i <= 6; i++) {
        line = sprintf("  option_%d = value(%d, %d)   # %s", i, chapter, s, w[i + 2]); print line; size += length(line)
      }
      print "</pre>"; size += 6
    }
  }
  print "</body></html>"
}' > "$doc"
echo "document: $doc ($(wc -c < "$doc") bytes)"

read -r f_time f_mem < <(measure "$build/src/cli/folium" -q "$doc" "$work/folium.pdf")
echo "folium:      ${f_time} s, peak ${f_mem} KiB, $(pages "$work/folium.pdf") pages"
read -r w_time w_mem < <(QT_QPA_PLATFORM=offscreen measure wkhtmltopdf -q "$doc" "$work/wkhtmltopdf.pdf")
echo "wkhtmltopdf: ${w_time} s, peak ${w_mem} KiB, $(pages "$work/wkhtmltopdf.pdf") pages"
awk -v ft="$f_time" -v fm="$f_mem" -v wt="$w_time" -v wm="$w_mem" 'BEGIN {
  printf "ratios (folium / wkhtmltopdf): time %.3f (target at most 0.2), peak memory %.3f (target at most 0.5)\n",
         (wt > 0 ? ft / wt : 0), (wm > 0 ? fm / wm : 0)
}'
