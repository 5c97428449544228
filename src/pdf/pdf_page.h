#pragma once
// One page: its dictionary (first key "MediaBox"), its document, and the text state the
// canvas keeps per page so that unchanged font and word-spacing operators are skipped.
#include <cstdint>

#include "pdf/pdf_objects.h"

namespace folium {

class PdfDocument;
class PdfFont;

class PdfPage : public PdfDictionary {
 public:
  // "MediaBox" [0 0 PageWidth PageHeight] of the document.
  explicit PdfPage(PdfDocument& doc);

  PdfDocument& Document() const { return *doc_; }
  PdfArray& MediaBox() const { return *mediaBox_; }
  virtual void SetPageWidth(int32_t width);
  virtual void SetPageHeight(int32_t height);
  int32_t PageWidth() const;
  int32_t PageHeight() const;

  // Text state of the page's content stream.
  PdfFont* CurrentFont = nullptr;
  float CurrentFontSize = 0;
  float CurrentWordSpace = 0;

 private:
  PdfDocument* doc_;
  PdfArray* mediaBox_;  // owned by this dictionary
};

}  // namespace folium
