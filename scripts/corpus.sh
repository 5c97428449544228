#!/usr/bin/env bash
# A fixed corpus of documents for checking that a change leaves the PDFs as they were: the
# test fixtures, the examples, the bench documents and HTML manuals from Debian's
# documentation packages (DocBook, javadoc, texinfo, Sphinx and others), a few pages of each.
#
#   bash scripts/corpus.sh [--install] list
#   bash scripts/corpus.sh [--install] convert FOLIUM OUTDIR   # every document, with FOLIUM
#   bash scripts/corpus.sh compare OUTDIR_A OUTDIR_B          # byte for byte, dates aside
#
# CORPUS_OPTIONS adds options to every conversion (for example "--margin 0 --media-type
# screen --no-document-info" for the placement the command had before it took margins).
#
# To compare a change with a commit: build both, convert with each binary into its own
# folder, then compare the folders. --install first installs (apt-get, as root) the
# documentation packages the corpus reads. Documents whose package is missing are left out
# and counted, so both runs must be made on the same machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-docs.sh

doc_packages=(
  bash-doc diffutils-doc libxml2-doc libglib2.0-doc git-doc junit4-doc libjsoup-java-doc
  python-attr-doc sphinx-doc python-requests-doc python-click-doc python-jinja2-doc gettext-doc
  autoconf-doc m4-doc flex-doc debian-policy developers-reference maint-guide libcurl4-doc
  libcommons-io-java-doc
)
# Folders whose first pages (in name order) join the corpus, and single manuals.
doc_folders=(
  /usr/share/doc/bash /usr/share/doc/diffutils /usr/share/doc/m4 /usr/share/doc/gettext
  /usr/share/doc/flex-doc /usr/share/doc/git-doc /usr/share/doc/debian-policy
  /usr/share/doc/developers-reference /usr/share/doc/maint-guide /usr/share/doc/sphinx-doc
  /usr/share/doc/python-requests-doc /usr/share/doc/python-click-doc
  /usr/share/doc/python-jinja2-doc /usr/share/doc/python-attr-doc /usr/share/doc/junit4
  /usr/share/doc/libjsoup-java /usr/share/doc/libcommons-io-java /usr/share/doc/libxml2-doc
  /usr/share/doc/docutils-doc /usr/share/doc/valgrind /usr/share/gtk-doc/html/glib
  /usr/share/doc/libcurl4-doc
)
doc_files=(
  /usr/share/doc/bzip2/manual.html /usr/share/doc/fontconfig/fontconfig-user.html
  /usr/share/doc/ccache/manual.html /usr/share/doc/bc/bc.html /usr/share/doc/gcc-12-base/NEWS.html
)
per_folder=${CORPUS_PER_FOLDER:-4}
gen=out/corpus-docs

install=0
if [ "${1:-}" = --install ]; then install=1; shift; fi
if [ "$install" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${doc_packages[@]}" >/dev/null
fi

# Prints the corpus, one file a line.
list() {
  mkdir -p "$gen"
  [ -f "$gen/manual.html" ] || manual_doc "$gen/manual.html"
  [ -f "$gen/table-5000.html" ] || table_doc 5000 "$gen/table-5000.html"
  ls tests/fixtures/html/*.html tests/fixtures/forms/*.html examples/*.html
  echo "$gen/manual.html"; echo "$gen/table-5000.html"
  local f d
  for f in "${doc_files[@]}"; do [ -f "$f" ] && echo "$f"; done
  for d in "${doc_folders[@]}"; do
    [ -d "$d" ] || continue
    find "$d" -type f \( -name '*.html' -o -name '*.htm' \) -size -3M | LC_ALL=C sort | awk -v n="$per_folder" 'NR <= n'
  done
}

# The PDF's name in an output folder: the document's path with its slashes as '+'.
pdf_name() { local p=${1#/}; echo "${p//\//+}.pdf"; }

convert() {
  local folium=$1 out=$2 n=0 failed=0 f
  mkdir -p "$out"
  while read -r f; do
    n=$((n + 1))
    "$folium" -q ${CORPUS_OPTIONS:-} "$f" "$out/$(pdf_name "$f")" || { failed=$((failed + 1)); echo "failed: $f" >&2; }
    case "$f" in
      tests/* | examples/*)
        # The small documents also go through PDF/A output and another paper.
        n=$((n + 1))
        "$folium" -q ${CORPUS_OPTIONS:-} --pdfa --paper A5 --landscape "$f" "$out/$(pdf_name "$f" | sed 's/\.pdf$/+pdfa-a5.pdf/')" ||
          { failed=$((failed + 1)); echo "failed: --pdfa $f" >&2; } ;;
    esac
  done < <(list)
  echo "converted $((n - failed)) of $n documents into $out"
}

# The creation and modification dates (info dictionary, XMP, the colour profile's header)
# and what follows from them (the file identifier, stream lengths, offsets) are left out of
# the comparison: streams are compared inflated, with the profile's date and identifier
# cleared.
normalized() {
  python3 - "$1" <<'PY'
import re, sys, zlib
data = open(sys.argv[1], "rb").read()
out, pos = [], 0
for m in re.finditer(rb"(?<!end)stream\r?\n", data):
    if m.start() < pos:
        continue
    end = data.find(b"endstream", m.end())
    if end < 0:
        break
    out.append(data[pos:m.start()])
    body = data[m.end():end]
    try:
        body = zlib.decompressobj().decompress(body)
    except zlib.error:
        pass
    if len(body) > 128 and body[36:40] == b"acsp":
        body = body[:24] + bytes(12) + body[36:84] + bytes(16) + body[100:]
    out.append(b"stream\n" + body)
    pos = end
out.append(data[pos:])
text = b"".join(out)
text = re.sub(rb"D:[0-9]{14}[^)]*", b"D:DATE", text)
text = re.sub(rb"<(xmp|xap):(CreateDate|ModifyDate|MetadataDate)>[^<]*<", rb"<\1:\2>DATE<", text)
text = re.sub(rb"/ID ?\[[^\]]*\]", b"/ID", text)
text = re.sub(rb"/Length [0-9]+", b"/Length", text)
text = re.sub(rb"xref\r?\n[0-9 \r\nfn]*trailer", b"xref trailer", text)
text = re.sub(rb"startxref\s+[0-9]+", b"startxref", text)
sys.stdout.buffer.write(text)
PY
}

compare() {
  local a=$1 b=$2 same=0 differ=0 f name
  for f in "$a"/*.pdf; do
    name=$(basename "$f")
    if [ ! -f "$b/$name" ]; then echo "only in $a: $name"; differ=$((differ + 1)); continue; fi
    if cmp -s "$f" "$b/$name" || cmp -s <(normalized "$f") <(normalized "$b/$name"); then
      same=$((same + 1))
    else
      echo "differs: $name"; differ=$((differ + 1))
    fi
  done
  for f in "$b"/*.pdf; do
    [ -f "$a/$(basename "$f")" ] || { echo "only in $b: $(basename "$f")"; differ=$((differ + 1)); }
  done
  echo "$same identical, $differ different"
  [ "$differ" -eq 0 ]
}

case "${1:-}" in
  list) list ;;
  convert) [ $# -eq 3 ] || { echo "usage: $0 convert FOLIUM OUTDIR" >&2; exit 2; }; convert "$2" "$3" ;;
  compare) [ $# -eq 3 ] || { echo "usage: $0 compare OUTDIR_A OUTDIR_B" >&2; exit 2; }; compare "$2" "$3" ;;
  *) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
