#pragma once
// Reads a whole document symbol by symbol the way the document builder drives the
// reader, without building anything: style elements, linked style sheets and style
// attributes are read into a style sheet, scripts and textareas through the raw readers,
// meta tags may change the character set. Used to check the reader against real
// documents, by the fuzz target and by the benchmark.
#include <cstddef>
#include <cstdint>
#include <string>

namespace folium {

class StyleList;

struct ScanOptions {
  // The folder of the document (without a trailing slash), against which linked style
  // sheets are found; empty to leave linked sheets alone.
  std::string DocumentFolder;
};

struct ScanCounts {
  size_t Symbols = 0;  // every symbol, the end of the source included
  size_t StartTags = 0;
  size_t EndTags = 0;
  size_t UnknownTags = 0;
  size_t TextRuns = 0;
  size_t TextChars = 0;  // 16-bit characters of all text runs
  size_t Attributes = 0;
  size_t Ids = 0;
  size_t StyleElements = 0;
  size_t StyleAttributes = 0;
  size_t LinkedSheets = 0;         // linked sheets read
  size_t LinkedSheetsMissing = 0;  // local ones that could not be read
  size_t Scripts = 0;
  size_t TextAreas = 0;
  int FinalCodePage = 0;
  bool ByteOrderMark = false;
  bool CommentLeftOpen = false;
  // Sum of all characters and positions read, so that runs can be compared.
  uint64_t Checksum = 0;

  friend bool operator==(const ScanCounts&, const ScanCounts&) = default;
};

// Reads `source` to its end. `sheet` should hold the default rules (SetDefaults); the
// document's own rules are added to it.
ScanCounts ScanDocument(std::string source, StyleList& sheet, const ScanOptions& options = {});

}  // namespace folium
