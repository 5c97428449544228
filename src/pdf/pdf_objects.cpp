/*
 * Turns PDF values into file syntax and looks after what arrays and dictionaries hold. WriteObject
 * frames a registered object and calls its WriteValue; containers pass each item to WriteInto,
 * which nests direct values and writes a reference for the others. Registered objects enter a
 * container as placeholders carrying just a number, and lookups turn these back into objects
 * through the PdfObjectMgr the container was given. Without a manager such a lookup gives nullptr,
 * though writing still works.
 */
#include "pdf/pdf_objects.h"

#include <algorithm>

#include "pdf/pdf_errors.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_write.h"
#include "platform/codepage.h"

namespace folium {
namespace {

// Copies only the number, so the item must have been registered first: an unregistered object
// still has number -1.
std::unique_ptr<PdfObject> Placeholder(const PdfObject& item) {
  return std::make_unique<PdfVirtualObject>(item.Number());
}

}  // namespace

void PdfObject::WriteValue(PdfWrite&) {}

// The kind decides, not the type: a direct 5 is written as its value, while object 12 becomes "12
// 0 R" wherever it is used. This also ends the recursion at registered objects, so objects may
// refer to each other in a circle.
void PdfObject::WriteInto(PdfWrite& w) {
  if (kind_ == okDirect) {
    WriteValue(w);
  } else {
    w.AddIntegerSpaced(number_).AddIntegerSpaced(generation_).AddByte('R');
  }
}

void PdfObject::WriteObject(PdfWrite& w) {
  // Placeholders are refused as well as direct values, since neither has a body to write under a
  // number.
  if (kind_ != okIndirect) throw EPdfInvalidOperation("WriteValueTo");
  w.AddIntegerSpaced(number_).AddIntegerSpaced(generation_).AddText("obj\n");
  WriteValue(w);
  w.AddText("\nendobj\n");
}

void PdfNull::WriteValue(PdfWrite& w) { w.AddText("null"); }

void PdfNumber::WriteValue(PdfWrite& w) { w.AddInteger(value_); }

void PdfReal::WriteValue(PdfWrite& w) { w.AddReal(value_); }

void PdfText::WriteValue(PdfWrite& w) {
  const int cp = w.CodePage();
  if (IsFarEastCodePage(cp)) {
    // One double-byte character is enough to send the whole text out as hex; text without any
    // falls through to the literal string.
    for (const char ch : value_) {
      // The cast keeps bytes from 0x80 up from turning negative where char is signed.
      if (CharByteLength(cp, static_cast<uint8_t>(ch)) > 1) {
        w.AddText("<FEFF").AddAnsiAsUtf16Hex(value_).AddByte('>');
        return;
      }
    }
  }
  w.AddByte('(').AddEscapedText(value_).AddByte(')');
}

// The form depends on the text alone, not on the writer's code page. FEFF is the byte order mark
// that tells readers the string is UTF-16BE: U+4E2D, which Windows-1252 lacks, becomes <FEFF4E2D>.
void PdfTextUTF8::WriteValue(PdfWrite& w) {
  if (IsCp1252Utf8(value_)) {
    w.AddByte('(').AddEscapedText(Utf8ToCp1252(value_)).AddByte(')');
  } else {
    w.AddText("<FEFF").AddUtf16Hex(Utf8ToUtf16(value_)).AddByte('>');
  }
}

PdfTextString::PdfTextString(std::string_view ansi) : PdfTextUTF8(AnsiTextToUtf8(ansi)) {}
PdfTextString::PdfTextString(std::string_view ansi, int codePage)
    : PdfTextUTF8(AnsiTextToUtf8(ansi, codePage)) {}

// Nothing is escaped or checked, so the caller must supply complete syntax.
void PdfRawText::WriteValue(PdfWrite& w) { w.AddText(value_); }

void PdfName::WriteValue(PdfWrite& w) { w.AddByte('/').AddEscapedName(value_); }

// --- PdfArray ---

std::unique_ptr<PdfArray> PdfArray::FromIntegers(std::initializer_list<int32_t> values,
                                                 PdfObjectMgr* objectMgr) {
  // The manager serves only to resolve placeholders added later; the numbers put in here are
  // direct and need none.
  auto a = std::make_unique<PdfArray>(objectMgr);
  for (const int32_t v : values) a->AddElement(std::make_unique<PdfNumber>(v));
  return a;
}

std::unique_ptr<PdfArray> PdfArray::FromWords(std::span<const uint16_t> values,
                                              PdfObjectMgr* objectMgr) {
  auto a = std::make_unique<PdfArray>(objectMgr);
  for (const uint16_t v : values) a->AddElement(std::make_unique<PdfNumber>(v));
  return a;
}

std::unique_ptr<PdfArray> PdfArray::FromNames(std::initializer_list<std::string_view> names,
                                              PdfObjectMgr* objectMgr) {
  auto a = std::make_unique<PdfArray>(objectMgr);
  for (const std::string_view n : names) a->AddElement(std::make_unique<PdfName>(std::string(n)));
  return a;
}

std::unique_ptr<PdfArray> PdfArray::FromReals(std::initializer_list<double> values,
                                              PdfObjectMgr* objectMgr) {
  auto a = std::make_unique<PdfArray>(objectMgr);
  for (const double v : values) a->AddElement(std::make_unique<PdfReal>(v));
  return a;
}

// Takes ownership of a direct value. A placeholder is accepted too, as it is a small object of its
// own and not the registered one.
int PdfArray::AddElement(std::unique_ptr<PdfObject> item) {
  if (!item) throw EPdfInvalidValue("AddElement");
  if (item->Kind() == okIndirect) {
    // The registry owns it already: never free it from here.
    item.release();
    throw EPdfInvalidOperation("AddElement");
  }
  items_.push_back(std::move(item));
  return static_cast<int>(items_.size()) - 1;
}

int PdfArray::AddElement(PdfObject* item) {
  if (!item) throw EPdfInvalidValue("AddElement");
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  // A raw pointer hands over no ownership, so a direct value cannot be stored through it.
  if (item->Kind() == okDirect) throw EPdfInvalidOperation("AddElement");
  items_.push_back(Placeholder(*item));
  return static_cast<int>(items_.size()) - 1;
}

// The sign is tested before the cast, which would turn -1 into a huge index.
PdfObject* PdfArray::RawItemAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

// nullptr may mean an index out of range or a placeholder in an array without a manager; RawItemAt
// tells the two apart.
PdfObject* PdfArray::ItemAt(int index) const {
  PdfObject* item = RawItemAt(index);
  if (item && item->Kind() == okVirtual) {
    return objectMgr_ ? objectMgr_->ObjectByNumber(item->Number()) : nullptr;
  }
  return item;
}

// Looks at the items as stored, so a name that sits behind a placeholder is not found.
PdfName* PdfArray::FindNameEntry(std::string_view name) const {
  for (const auto& item : items_) {
    auto* n = dynamic_cast<PdfName*>(item.get());
    if (n && n->Value() == name) return n;
  }
  return nullptr;
}

bool PdfArray::DropNameEntry(std::string_view name) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    auto* n = dynamic_cast<PdfName*>(it->get());
    if (n && n->Value() == name) {
      // Only the first match goes. Returning at once matters, because erase makes the iterator
      // invalid.
      items_.erase(it);
      return true;
    }
  }
  return false;
}

void PdfArray::WriteValue(PdfWrite& w) {
  w.AddByte('[');
  for (const auto& item : items_) {
    item->WriteInto(w);
    // Each item is followed by a space, the last one too, so a one-name array reads "[/DCTDecode
    // ]"; the image test expects exactly this.
    w.AddByte(' ');
  }
  w.AddByte(']');
}

// --- PdfDictionary ---

PdfDictionaryElement::PdfDictionaryElement(std::string key, std::unique_ptr<PdfObject> value,
                                           bool hidden)
    : key_(std::move(key)), value_(std::move(value)), hidden_(hidden) {
  // Tests the member, because the parameter has been moved from by now and is empty in every case.
  if (!value_) throw EPdfInvalidValue("TPdfDictionaryElement");
}

int PdfDictionary::IndexOf(std::string_view key) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].Key() == key) return static_cast<int>(i);
  }
  return -1;
}

PdfObject* PdfDictionary::PutItem(std::string_view key, std::unique_ptr<PdfObject> value,
                                  bool hidden) {
  if (value && value->Kind() == okIndirect) {
    // The registry owns it already: never free it from here.
    value.release();
    throw EPdfInvalidOperation("PutItem");
  }
  // Build the element first: a missing value must leave the dictionary as it was.
  PdfDictionaryElement element(std::string(key), std::move(value), hidden);
  // The pointer stays good after the element moves into the vector, since moving a unique_ptr
  // leaves the object where it is.
  PdfObject* stored = element.Value();
  // A replaced key moves to the end: putting Width again into Width, Height gives Height, Width.
  // The old value is destroyed here, so pointers to it obtained earlier must not be used
  // afterwards.
  if (const int i = IndexOf(key); i >= 0) elements_.erase(elements_.begin() + i);
  elements_.push_back(std::move(element));
  return stored;
}

PdfObject* PdfDictionary::PutItem(std::string_view key, PdfObject* value, bool hidden) {
  if (!value) throw EPdfInvalidValue("TPdfDictionaryElement");
  if (value->Kind() == okDirect) throw EPdfInvalidOperation("PutItem");
  PutItem(key, Placeholder(*value), hidden);
  // Gives back the registered object and not the placeholder stored for it.
  return value;
}

PdfName* PdfDictionary::AddName(std::string_view key, std::string_view name) {
  // The cast holds because PutItem returns the very object passed in; the other Add methods rely
  // on this too.
  return static_cast<PdfName*>(PutItem(key, std::make_unique<PdfName>(std::string(name))));
}

PdfNumber* PdfDictionary::AddNumber(std::string_view key, int32_t value) {
  return static_cast<PdfNumber*>(PutItem(key, std::make_unique<PdfNumber>(value)));
}

PdfText* PdfDictionary::AddAnsiText(std::string_view key, std::string_view text) {
  return static_cast<PdfText*>(PutItem(key, std::make_unique<PdfText>(std::string(text))));
}

PdfTextString* PdfDictionary::AddTextString(std::string_view key, std::string_view ansi,
                                            int codePage) {
  return static_cast<PdfTextString*>(PutItem(key, std::make_unique<PdfTextString>(ansi, codePage)));
}

bool PdfDictionary::DropItem(std::string_view key) {
  const int i = IndexOf(key);
  if (i < 0) return false;
  elements_.erase(elements_.begin() + i);
  return true;
}

bool PdfDictionary::SetHidden(std::string_view key, bool hidden) {
  const int i = IndexOf(key);
  if (i < 0) return false;
  // The element keeps its place and can still be looked up; WriteValue just passes over it.
  elements_[static_cast<size_t>(i)].SetHidden(hidden);
  return true;
}

PdfObject* PdfDictionary::Resolve(PdfObject* value) const {
  if (value && value->Kind() == okVirtual) {
    return objectMgr_ ? objectMgr_->ObjectByNumber(value->Number()) : nullptr;
  }
  return value;
}

PdfObject* PdfDictionary::ValueOf(std::string_view key) const {
  const int i = IndexOf(key);
  return i < 0 ? nullptr : Resolve(elements_[static_cast<size_t>(i)].Value());
}

PdfNumber* PdfDictionary::PdfNumberOf(std::string_view key) const {
  // A missing key and a value of another type both give nullptr, as dynamic_cast passes a null
  // pointer through. The typed getters below behave alike.
  return dynamic_cast<PdfNumber*>(ValueOf(key));
}
PdfText* PdfDictionary::PdfTextOf(std::string_view key) const {
  // Also matches PdfName and PdfRawText, which derive from PdfText, but not PdfTextUTF8 or
  // PdfTextString, so a value stored by AddTextString is not found this way.
  return dynamic_cast<PdfText*>(ValueOf(key));
}
PdfArray* PdfDictionary::PdfArrayOf(std::string_view key) const {
  return dynamic_cast<PdfArray*>(ValueOf(key));
}
PdfDictionary* PdfDictionary::PdfDictionaryOf(std::string_view key) const {
  return dynamic_cast<PdfDictionary*>(ValueOf(key));
}

std::string PdfDictionary::TextValueOf(std::string_view key, int codePage) const {
  PdfObject* v = ValueOf(key);
  // These bytes are returned unconverted, and codePage counts only for the UTF-8 kinds below. A
  // name comes back without its slash, and a number or a container gives empty text.
  if (auto* t = dynamic_cast<PdfText*>(v)) return t->Value();
  if (auto* u = dynamic_cast<PdfTextUTF8*>(v)) return Utf8ToAnsiText(u->Value(), codePage);
  return {};
}

std::string PdfDictionary::TypeName() const {
  auto* n = dynamic_cast<PdfName*>(ValueOf("Type"));
  return n ? n->Value() : std::string();
}

void PdfDictionary::WriteValue(PdfWrite& w) {
  w.AddText("<<\n");
  for (const PdfDictionaryElement& e : elements_) {
    // Skips key and value together. With Width 3 as the only visible entry the result is
    // "<<\n/Width 3\n>>".
    if (e.IsHidden()) continue;
    w.AddByte('/').AddEscapedName(e.Key()).AddByte(' ');
    e.Value()->WriteInto(w);
    w.AddByte('\n');
  }
  w.AddText(">>");
}

}  // namespace folium
