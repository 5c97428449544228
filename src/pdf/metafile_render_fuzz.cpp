// Arbitrary bytes as a page metafile replayed into a PDF page and saved: the replay must
// never read outside a record, whatever the header and records claim, and the document
// must still save.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "platform/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<folium::Metafile> m = folium::Metafile::FromBytes(std::vector<uint8_t>(data, data + size));
  if (!m) return 0;
  folium::PdfDocument doc(false, 1252);
  doc.AddPage();
  try {
    doc.Canvas().DrawMetafile(*m, 1, 0, 0);
  } catch (const folium::EPdfError&) {
    // Values the PDF engine refuses (a font size above 300 points) end the page; the
    // document is still whole.
  }
  folium::HeapMemoryStream out;
  doc.WriteToStream(out, 0);
  return 0;
}
