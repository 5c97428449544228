/*
 * Reads and writes entries of the wrapped information and catalog dictionaries through data_,
 * which SetData must have set before these setters run; the information readers return an empty
 * text or 0 without it.
 */
#include "pdf/pdf_dictionary_wrapper.h"

#include "pdf/pdf_errors.h"

namespace folium {

void PdfInfo::SetText(std::string_view key, std::string_view value) {
  data_->AddTextString(key, value, codePage_);
}

void PdfInfo::SetDate(std::string_view key, DateTime value) {
  data_->AddAnsiText(key, PdfDateText(value));
}

std::string PdfInfo::Text(std::string_view key) const {
  return data_ ? data_->TextValueOf(key, codePage_) : std::string();
}

DateTime PdfInfo::Date(std::string_view key) const {
  if (!data_) return 0;
  try {
    return PdfDateValue(data_->TextValueOf(key, codePage_));
  } catch (const EConvertError&) {
    return 0;
  }
}

void PdfCatalog::SetPageLayout(PdfPageLayout layout) {
  // The order must match PdfPageLayout, whose value is the index.
  static constexpr const char* kNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft",
                                           "TwoColumnRight"};
  const char* name = kNames[layout];
  if (auto* current = dynamic_cast<PdfName*>(data_->ValueOf("PageLayout"))) {
    current->SetValue(name);
  } else {
    data_->AddName("PageLayout", name);
  }
}

void PdfCatalog::SetPages(PdfDictionary* pages) {
  // Anything else is ignored silently, so the "Type" has to be added before this call, as Rebuild
  // does.
  if (pages && pages->TypeName() == "Pages") data_->PutItem("Pages", pages);
}

}  // namespace folium
