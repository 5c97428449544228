/*
 * Builds a page's media box from the document's current size and keeps it as the one store of
 * width and height: setters and getters alike go to its items 2 and 3.
 */
#include "pdf/pdf_page.h"

#include "pdf/pdf_document.h"

namespace folium {

PdfPage::PdfPage(PdfDocument& doc) : PdfDictionary(&doc.Xref()), doc_(&doc) {
  mediaBox_ = static_cast<PdfArray*>(PutItem(
      "MediaBox", PdfArray::FromIntegers({0, 0, doc.PageWidth(), doc.PageHeight()}, &doc.Xref())));
}

void PdfPage::SetPageWidth(int32_t width) {
  static_cast<PdfNumber*>(mediaBox_->ItemAt(2))->SetValue(width);
}

void PdfPage::SetPageHeight(int32_t height) {
  static_cast<PdfNumber*>(mediaBox_->ItemAt(3))->SetValue(height);
}

int32_t PdfPage::PageWidth() const { return static_cast<PdfNumber*>(mediaBox_->ItemAt(2))->Value(); }
int32_t PdfPage::PageHeight() const { return static_cast<PdfNumber*>(mediaBox_->ItemAt(3))->Value(); }

}  // namespace folium
