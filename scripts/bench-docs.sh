# Generators of the bench documents (sourced by the bench scripts and the corpus script).

# manual_doc FILE: a manual-like document of about 1 MB (headings, paragraphs, lists and
# preformatted blocks).
manual_doc() {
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
  }' > "$1"
}

# table_doc ROWS FILE: a table of ROWS rows and four columns under a header row.
table_doc() {
  awk -v rows="$1" 'BEGIN {
    print "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><html><head><title>Inventory</title></head><body>"
    print "<table border=1 cellspacing=0 cellpadding=2 width=\"100%\">"
    print "<thead><tr><th>Number</th><th>Item</th><th>Quantity</th><th>Description</th></tr></thead><tbody>"
    for (r = 1; r <= rows; r++)
      printf "<tr><td>%d</td><td>Item %d</td><td align=right>%d</td><td>part of batch %d, shelf %c</td></tr>\n",
             r, r, (r * 37) % 1000, int(r / 50), 65 + r % 26
    print "</tbody></table></body></html>"
  }' > "$2"
}
