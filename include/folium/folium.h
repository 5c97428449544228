/* Folium: HTML to PDF, as a C library.
 *
 * One call converts one HTML document (a file, or HTML bytes with the folder their
 * relative names are read from) into one PDF (a file, or bytes in a buffer the library
 * allocates). The options are those of the `folium` command, named as its long options
 * without the leading dashes ("margin-top", "paper", "no-links", ...), and take their
 * values as the command line does ("10mm", "Letter", "true").
 *
 * Threads: any number of conversions may run at the same time on different threads,
 * each with its own options object (an options object is not to be changed while a
 * conversion reads it). Everything the conversions share is made for sharing.
 *
 * Failures: every function that can fail returns a folium_status; the message of the
 * last failure on the calling thread is read with folium_last_error(). No C++ exception
 * leaves the library.
 *
 * ABI: the options are an opaque object with setters, so that new options never change
 * a structure's layout; status values and stage values are only ever added.
 */
#ifndef FOLIUM_FOLIUM_H
#define FOLIUM_FOLIUM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define FOLIUM_API __attribute__((visibility("default")))
#else
#define FOLIUM_API
#endif

#define FOLIUM_VERSION_MAJOR 0
#define FOLIUM_VERSION_MINOR 1
#define FOLIUM_VERSION_PATCH 0
#define FOLIUM_VERSION_STRING "0.1.0"
/* One number that grows with every release: major * 10000 + minor * 100 + patch. */
#define FOLIUM_VERSION_NUMBER (FOLIUM_VERSION_MAJOR * 10000 + FOLIUM_VERSION_MINOR * 100 + FOLIUM_VERSION_PATCH)

typedef enum folium_status {
  FOLIUM_OK = 0,
  /* A null pointer where one is needed, an unknown option or a value it does not take. */
  FOLIUM_ERROR_INVALID_ARGUMENT = 1,
  /* The HTML file (or a header or footer file) does not exist or cannot be read. */
  FOLIUM_ERROR_INPUT = 2,
  /* The PDF file cannot be written; nothing is left under its name then. */
  FOLIUM_ERROR_OUTPUT = 3,
  /* The document is above the "max-input-size" option, or needs more memory than there is. */
  FOLIUM_ERROR_TOO_LARGE = 4,
  /* The progress callback asked to stop. */
  FOLIUM_ERROR_CANCELLED = 5,
  /* Anything else: the message tells. */
  FOLIUM_ERROR_INTERNAL = 6
} folium_status;

/* Where a conversion is when it reports progress. */
typedef enum folium_stage {
  FOLIUM_STAGE_LOADING = 0, /* reading the HTML (done 0 of 1, then 1 of 1) */
  FOLIUM_STAGE_LAYOUT = 1,  /* laying out and cutting into pages (0 of 1, then 1 of 1) */
  FOLIUM_STAGE_PAGES = 2    /* drawing the pages into the PDF (page done of total) */
} folium_stage;

/* Called on the converting thread; returning nonzero cancels the conversion, which then
 * fails with FOLIUM_ERROR_CANCELLED and leaves no output. */
typedef int (*folium_progress_fn)(void* user_data, folium_stage stage, int done, int total);

typedef struct folium_options folium_options;

/* The library's version, "major.minor.patch"; the same as FOLIUM_VERSION_STRING of the
 * header it was built with. */
FOLIUM_API const char* folium_version(void);

/* The message of the last failure on this thread ("" when none); valid until the next
 * call into the library on this thread. */
FOLIUM_API const char* folium_last_error(void);

/* The name of a status ("input", "output", ...), for messages and bindings. */
FOLIUM_API const char* folium_status_name(folium_status status);

/* Options as the command's defaults: A4 portrait, 10 mm margins (or the document's
 * @page margins), print media, fonts embedded, links and outline on. Null when memory
 * is short. */
FOLIUM_API folium_options* folium_options_new(void);
FOLIUM_API void folium_options_free(folium_options* options);

/* Sets one option by its long name, with or without the leading dashes, and with
 * underscores for dashes if wished: "margin-top" "10mm", "paper" "Letter",
 * "header-center" "[page]/[topage]". Flags ("landscape", "pdfa", "no-links",
 * "header-line", ...) take "true" or "false" (also "1", "0", "yes", "no").
 * Besides the command's options:
 *   "max-input-size"  bytes of HTML above which FOLIUM_ERROR_TOO_LARGE (0: no limit);
 *   "date"            the moment written as the PDF's creation and change dates and
 *                     printed for [date] and [time], as seconds since 1970 (UTC); the
 *                     moment of conversion when unset.
 * An unknown name or a value the option does not take gives
 * FOLIUM_ERROR_INVALID_ARGUMENT and leaves the options as they were. */
FOLIUM_API folium_status folium_options_set(folium_options* options, const char* name, const char* value);

/* Progress reports and cancelling; a null callback reports nothing. */
FOLIUM_API void folium_options_set_progress(folium_options* options, folium_progress_fn callback, void* user_data);

/* Converts the HTML file `input` into the PDF file `output` (replaced whole when the
 * conversion succeeds; untouched otherwise). `options` may be null for the defaults. */
FOLIUM_API folium_status folium_convert_file(const char* input, const char* output, const folium_options* options);

/* Converts `size` bytes of HTML (their character set found as in a file) into PDF bytes.
 * Relative names in the HTML are read from `base_folder` (the current folder when null).
 * On success *pdf points to *pdf_size bytes that the caller frees with folium_free;
 * on failure *pdf is null and *pdf_size 0. */
FOLIUM_API folium_status folium_convert_bytes(const char* html, size_t size, const char* base_folder,
                                              const folium_options* options, unsigned char** pdf,
                                              size_t* pdf_size);

/* Frees a buffer the library returned; null is allowed. */
FOLIUM_API void folium_free(void* buffer);

#ifdef __cplusplus
}
#endif

#endif /* FOLIUM_FOLIUM_H */
