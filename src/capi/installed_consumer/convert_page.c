/* Converts a page to PDF bytes through the installed library: built with nothing but the
 * installed header and pkg-config (or find_package). Prints the PDF's size; fails on any
 * error or on bytes that are not a PDF. */
#include <folium/folium.h>

#include <stdio.h>
#include <string.h>

static int contains(const unsigned char* bytes, size_t size, const char* text) {
  const size_t n = strlen(text);
  size_t i;
  for (i = 0; i + n <= size; ++i) {
    if (memcmp(bytes + i, text, n) == 0) return 1;
  }
  return 0;
}

int main(void) {
  const char html[] = "<html><body><h1>Installed</h1><p>A page from the C API.</p></body></html>";
  unsigned char* pdf = NULL;
  size_t size = 0;
  folium_options* options;
  folium_status status;

  if (strcmp(folium_version(), FOLIUM_VERSION_STRING) != 0) {
    fprintf(stderr, "library %s, header %s\n", folium_version(), FOLIUM_VERSION_STRING);
    return 1;
  }
  options = folium_options_new();
  if (options == NULL || folium_options_set(options, "paper", "Letter") != FOLIUM_OK) {
    fprintf(stderr, "options: %s\n", folium_last_error());
    return 1;
  }
  status = folium_convert_bytes(html, sizeof html - 1, NULL, options, &pdf, &size);
  folium_options_free(options);
  if (status != FOLIUM_OK) {
    fprintf(stderr, "%s: %s\n", folium_status_name(status), folium_last_error());
    return 1;
  }
  if (size < 100 || memcmp(pdf, "%PDF-", 5) != 0 || !contains(pdf, size, "/MediaBox [0 0 612 792 ]")) {
    fprintf(stderr, "not a Letter-sized PDF (%zu bytes)\n", size);
    folium_free(pdf);
    return 1;
  }
  printf("%zu\n", size);
  folium_free(pdf);
  return 0;
}
