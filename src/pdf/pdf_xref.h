#pragma once
// The object registry: numbers indirect objects, owns them, and writes the
// cross-reference table. Object numbers are list indexes; entry 0 is the free head.
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/pdf_objects.h"

namespace folium {

class PdfWrite;

struct PdfXrefEntry {
  char EntryType = 'n';  // 'n' in use, 'f' the free head
  int64_t ByteOffset = -1;
  int32_t Generation = 0;
  std::unique_ptr<PdfObject> Object;
};

class PdfXref : public PdfObjectMgr {
 public:
  PdfXref();

  // Takes a direct object, numbers it (from 1 up) and makes it indirect. Raises
  // EPdfInvalidOperation "AddObject" for no object or one that is not direct.
  PdfObject* AddObject(std::unique_ptr<PdfObject> object) override;
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* p = object.get();
    AddObject(std::move(object));
    return p;
  }
  // nullptr for a number outside the table.
  PdfObject* ObjectByNumber(int32_t number) const override;
  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  PdfXrefEntry& Entry(int32_t number) { return entries_[static_cast<size_t>(number)]; }

  // "xref\n0 <count>\n" and one 20-byte line per entry.
  void WriteTable(PdfWrite& w);

 private:
  std::vector<PdfXrefEntry> entries_;
};

class PdfTrailer {
 public:
  explicit PdfTrailer(PdfObjectMgr* objectMgr);
  PdfDictionary& Attributes() { return attributes_; }
  int64_t XrefAddress() const { return xrefAddress_; }
  void SetXrefAddress(int64_t offset) { xrefAddress_ = offset; }

 private:
  PdfDictionary attributes_;
  int64_t xrefAddress_ = 0;
};

}  // namespace folium
