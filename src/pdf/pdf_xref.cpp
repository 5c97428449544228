/*
 * Keeps indirect objects in a list where the index is the object number, and writes that list as
 * the cross-reference table. Byte offsets must be set through Entry before WriteTable runs.
 */
#include "pdf/pdf_xref.h"

#include "pdf/pdf_errors.h"
#include "pdf/pdf_write.h"

namespace folium {

PdfXref::PdfXref() {
  entries_.reserve(64);
  // Taking index 0 makes the first added object number 1. The head's offset of -1 is written as
  // ten zeros.
  PdfXrefEntry head;
  head.EntryType = 'f';
  head.Generation = 65535;
  entries_.push_back(std::move(head));
}

PdfObject* PdfXref::AddObject(std::unique_ptr<PdfObject> object) {
  if (!object) throw EPdfInvalidOperation("AddObject");
  if (object->Kind() != okDirect) {
    // An indirect object is ours already (or someone else's placeholder target): never free it.
    if (object->Kind() == okIndirect) object.release();
    throw EPdfInvalidOperation("AddObject");
  }
  PdfXrefEntry e;
  e.Generation = object->Generation();
  // The number is the index the entry is about to get, so nothing may be appended between here and
  // push_back.
  object->SetIndirect(static_cast<int32_t>(entries_.size()));
  e.Object = std::move(object);
  entries_.push_back(std::move(e));
  return entries_.back().Object.get();
}

PdfObject* PdfXref::ObjectByNumber(int32_t number) const {
  if (number < 0 || static_cast<size_t>(number) >= entries_.size()) return nullptr;
  return entries_[static_cast<size_t>(number)].Object.get();
}

void PdfXref::WriteTable(PdfWrite& w) {
  w.AddText("xref\n0 ").AddInteger(EntryCount()).AddByte('\n');
  for (const PdfXrefEntry& e : entries_) {
    // 10 digits, a space, 5 digits, a space, the type, a space and a line feed make the fixed 20
    // bytes.
    w.AddPadded(e.ByteOffset, 10).AddPadded(e.Generation, 5).AddByte(static_cast<uint8_t>(e.EntryType));
    w.AddByte(' ').AddByte('\n');
  }
}

PdfTrailer::PdfTrailer(PdfObjectMgr* objectMgr) : attributes_(objectMgr) {
  attributes_.AddNumber("Size", 0);
}

}  // namespace folium
