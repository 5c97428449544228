/*
 * Turns the engine's output into strings that tests can compare: values and whole documents are
 * written to memory and read back, a page's content is fetched raw, and deflated data is unpacked.
 */
#pragma once
// Helpers shared by the PDF engine's tests.
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_write.h"

namespace folium::test {

// What the writer produced for the calls, with code page 1252.
inline std::string Written(const std::function<void(PdfWrite&)>& calls, int codePage = 1252) {
  // Declared before the writer, which refers to it, and so destroyed after it.
  HeapMemoryStream memory;
  PdfWrite w(memory, codePage);
  calls(w);
  return w.ToText();
}

inline std::string ValueText(PdfObject& object, int codePage = 1252) {
  return Written([&](PdfWrite& w) { object.WriteValue(w); }, codePage);
}

inline std::string SaveToString(PdfDocument& doc, DateTime modDate) {
  HeapMemoryStream memory;
  doc.WriteToStream(memory, modDate);
  return memory.ReadAll();
}

// The raw content written so far on a page.
inline std::string PageContent(PdfPage* page) {
  // The cast gives null when "Contents" is absent or not a stream, and the result is then an empty
  // string.
  auto* stream = dynamic_cast<PdfStream*>(page->ValueOf("Contents"));
  return stream ? stream->Data().ReadAll() : std::string();
}

inline std::string Inflate(std::string_view data) {
  z_stream z{};
  inflateInit(&z);
  std::string out;
  char buf[16384];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  // Truncated input ends the loop as well: inflate reports Z_BUF_ERROR once it can make no
  // progress, and the marker text is returned instead of partial data.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string("<inflate failed>");
}

inline std::filesystem::path TestTmp() {
  std::filesystem::path p(FOLIUM_TEST_TMP);
  std::filesystem::create_directories(p);
  return p;
}

// A fixed date: 26 February 2011, 15:46:27.
inline DateTime FixedDate() { return EncodeDateTime({2011, 2, 26, 15, 46, 27, 0}); }

}  // namespace folium::test
