#!/usr/bin/env bash
# Words off the paper or over other words, on real manuals that fit a browser's page:
# DocBook (maint-guide, libxml2, GLib), javadoc (JUnit, jsoup, Commons IO) and texinfo
# (bash, diffutils, m4, gettext, flex) pages from Debian's documentation packages
# (`bash scripts/corpus.sh --install list` installs them). Each page is converted twice,
# with the command's defaults and with "--margin 0 --media-type screen", and measured by
# layout-sanity; a page whose package is missing is left out.
#
#   bash scripts/page-sanity.sh FOLIUM [OUTDIR]
#
# Prints one line a page: its path, then "outside N overlapping N" for each of the two
# conversions. Exits 1 when any page has a word outside or overlapping.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
folium=$1
out=${2:-out/page-sanity}
sanity=${LAYOUT_SANITY:-../shared/tools/layout-sanity}
[ -x "$sanity" ] || sanity=/work/shared/tools/layout-sanity

pages=(
  /usr/share/doc/maint-guide/html/index.en.html /usr/share/doc/maint-guide/html/first.en.html
  /usr/share/doc/maint-guide/html/modify.en.html /usr/share/doc/maint-guide/html/dreq.en.html
  /usr/share/doc/maint-guide/html/dother.en.html /usr/share/doc/maint-guide/html/build.en.html
  /usr/share/doc/maint-guide/html/checkit.en.html /usr/share/doc/maint-guide/html/advanced.en.html
  /usr/share/doc/libxml2-doc/html/index.html
  /usr/share/gtk-doc/html/glib/glib-Arrays.html /usr/share/gtk-doc/html/glib/glib-Asynchronous-Queues.html
  /usr/share/gtk-doc/html/glib/glib-Hash-Tables.html /usr/share/gtk-doc/html/glib/glib-Strings.html
  /usr/share/gtk-doc/html/glib/glib-Doubly-Linked-Lists.html /usr/share/gtk-doc/html/glib/deprecated.html
  /usr/share/doc/junit4/api/index.html /usr/share/doc/junit4/api/help-doc.html
  /usr/share/doc/junit4/api/org/junit/Test.html /usr/share/doc/junit4/api/org/junit/Rule.html
  /usr/share/doc/bash/bash.html /usr/share/doc/bash/bashref.html
  /usr/share/doc/diffutils/Comparison.html
  /usr/share/doc/m4/Define.html /usr/share/doc/m4/Ifelse.html /usr/share/doc/m4/Changequote.html
  /usr/share/doc/gettext/gettext_1.html /usr/share/doc/gettext/gettext_2.html
  /usr/share/doc/flex-doc/html/Actions.html /usr/share/doc/flex-doc/html/Patterns.html
  /usr/share/doc/flex-doc/html/Scanner-Options.html
)

mkdir -p "$out"
bad=0 measured=0
measure() {
  "$folium" -q "$@" 2>/dev/null || { echo "failed"; return; }
  "$sanity" "${@: -1}" | awk '{ print "outside " $6 " overlapping " $4 }'
}
for f in "${pages[@]}"; do
  [ -f "$f" ] || continue
  name=$(echo "${f#/}" | tr / +)
  a=$(measure "$f" "$out/$name.pdf")
  b=$(measure --margin 0 --media-type screen "$f" "$out/$name.screen.pdf")
  echo "$f | $a | $b"
  measured=$((measured + 1))
  [ "$a $b" = "outside 0 overlapping 0 outside 0 overlapping 0" ] || bad=$((bad + 1))
done
echo "$measured pages measured, $bad with words outside or overlapping"
[ "$bad" -eq 0 ]
