#pragma once
// Objects of the document that are one registered dictionary each: the base wrapper, the
// document information and the catalog. The registry owns the dictionaries; the document
// owns the wrappers.
#include <string>
#include <string_view>

#include "pdf/pdf_date.h"
#include "pdf/pdf_objects.h"

namespace folium {

class PdfDestination;

class PdfDictionaryWrapper {
 public:
  PdfDictionaryWrapper() = default;
  virtual ~PdfDictionaryWrapper() = default;
  PdfDictionaryWrapper(const PdfDictionaryWrapper&) = delete;
  PdfDictionaryWrapper& operator=(const PdfDictionaryWrapper&) = delete;

  virtual void SetData(PdfDictionary* data) { data_ = data; }
  PdfDictionary* Data() const { return data_; }
  bool HasData() const { return data_ != nullptr; }

 protected:
  PdfDictionary* data_ = nullptr;
};

// The document information dictionary. Texts are ANSI text of the document's code page,
// stored as text strings; dates as "D:YYYYMMDDHHmmSS".
class PdfInfo : public PdfDictionaryWrapper {
 public:
  explicit PdfInfo(int codePage) : codePage_(codePage) {}

  void SetAuthor(std::string_view value) { SetText("Author", value); }
  void SetCreator(std::string_view value) { SetText("Creator", value); }
  void SetTitle(std::string_view value) { SetText("Title", value); }
  void SetSubject(std::string_view value) { SetText("Subject", value); }
  void SetKeywords(std::string_view value) { SetText("Keywords", value); }
  void SetCreationDate(DateTime value) { SetDate("CreationDate", value); }
  void SetModDate(DateTime value) { SetDate("ModDate", value); }

  std::string Author() const { return Text("Author"); }
  std::string Creator() const { return Text("Creator"); }
  std::string Title() const { return Text("Title"); }
  std::string Subject() const { return Text("Subject"); }
  std::string Keywords() const { return Text("Keywords"); }
  // 0 when absent or unreadable.
  DateTime CreationDate() const { return Date("CreationDate"); }
  DateTime ModDate() const { return Date("ModDate"); }

 private:
  void SetText(std::string_view key, std::string_view value);
  void SetDate(std::string_view key, DateTime value);
  std::string Text(std::string_view key) const;
  DateTime Date(std::string_view key) const;

  int codePage_;
};

enum PdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };

class PdfCatalog : public PdfDictionaryWrapper {
 public:
  // Replaces the "PageLayout" name in place when there is one, else adds it.
  void SetPageLayout(PdfPageLayout layout);
  // Stores the dictionary under "Pages" only when its "Type" is "Pages".
  void SetPages(PdfDictionary* pages);
  PdfDestination* OpenAction() const { return openAction_; }
  void SetOpenAction(PdfDestination* destination) { openAction_ = destination; }

 private:
  PdfDestination* openAction_ = nullptr;
};

}  // namespace folium
