#pragma once
// The PDF values: null, numbers, strings, names, arrays and dictionaries, and the
// placeholder that refers to an indirect object by its number.
//
// Ownership: a container owns its direct items (passed as std::unique_ptr). An object
// registered with the PdfXref ("indirect") stays owned by the registry; putting it into a
// container stores a new PdfVirtualObject carrying its number, which is written as a
// reference ("12 0 R").
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

class PdfWrite;
class PdfObjectMgr;

enum PdfObjectKind : uint8_t { okDirect = 0, okIndirect = 1, okVirtual = 2 };

class PdfObject {
 public:
  PdfObject() = default;
  virtual ~PdfObject() = default;
  PdfObject(const PdfObject&) = delete;
  PdfObject& operator=(const PdfObject&) = delete;

  PdfObjectKind Kind() const { return kind_; }
  int32_t Number() const { return number_; }
  int32_t Generation() const { return generation_; }
  // Used by the registry when it takes the object.
  void SetIndirect(int32_t number) {
    kind_ = okIndirect;
    number_ = number;
  }

  // The value itself.
  virtual void WriteValue(PdfWrite& w);
  // The value when direct, else a reference: number, generation, "R".
  void WriteInto(PdfWrite& w);
  // "12 0 obj\n", the value, "\nendobj\n"; raises EPdfInvalidOperation "WriteValueTo" for
  // an object that was never registered.
  void WriteObject(PdfWrite& w);

 protected:
  PdfObjectKind kind_ = okDirect;
  int32_t number_ = -1;
  int32_t generation_ = 0;
};

class PdfVirtualObject : public PdfObject {
 public:
  explicit PdfVirtualObject(int32_t number) {
    kind_ = okVirtual;
    number_ = number;
  }
};

class PdfNull : public PdfObject {
 public:
  void WriteValue(PdfWrite& w) override;
};

class PdfNumber : public PdfObject {
 public:
  explicit PdfNumber(int32_t value = 0) : value_(value) {}
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }
  void WriteValue(PdfWrite& w) override;

 private:
  int32_t value_;
};

class PdfReal : public PdfObject {
 public:
  explicit PdfReal(double value = 0) : value_(value) {}
  double Value() const { return value_; }
  void SetValue(double value) { value_ = value; }
  void WriteValue(PdfWrite& w) override;

 private:
  double value_;
};

// ANSI text (bytes of the writer's code page), written as a literal string; in a Far-East
// code page, text holding a double-byte lead byte is written as UTF-16 hex instead.
class PdfText : public PdfObject {
 public:
  explicit PdfText(std::string value = {}) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  void WriteValue(PdfWrite& w) override;

 protected:
  std::string value_;
};

// UTF-8 text: a literal string when Windows-1252 can hold it, else "<FEFF" + UTF-16BE hex.
class PdfTextUTF8 : public PdfObject {
 public:
  explicit PdfTextUTF8(std::string utf8 = {}) : value_(std::move(utf8)) {}
  const std::string& Value() const { return value_; }
  void SetValue(std::string utf8) { value_ = std::move(utf8); }
  void WriteValue(PdfWrite& w) override;

 protected:
  std::string value_;
};

// A text string made from ANSI text (converted to UTF-8 here, with the given code page).
class PdfTextString : public PdfTextUTF8 {
 public:
  explicit PdfTextString(std::string_view ansi);
  PdfTextString(std::string_view ansi, int codePage);
};

// Bytes written verbatim (pre-formatted syntax such as "<...>" or "[1 2 3]").
class PdfRawText : public PdfText {
 public:
  using PdfText::PdfText;
  void WriteValue(PdfWrite& w) override;
};

// A name, held without its slash.
class PdfName : public PdfText {
 public:
  using PdfText::PdfText;
  void WriteValue(PdfWrite& w) override;
};

class PdfArray : public PdfObject {
 public:
  explicit PdfArray(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}

  static std::unique_ptr<PdfArray> FromIntegers(std::initializer_list<int32_t> values,
                                                PdfObjectMgr* objectMgr = nullptr);
  static std::unique_ptr<PdfArray> FromWords(std::span<const uint16_t> values,
                                             PdfObjectMgr* objectMgr = nullptr);
  static std::unique_ptr<PdfArray> FromNames(std::initializer_list<std::string_view> names,
                                             PdfObjectMgr* objectMgr = nullptr);
  static std::unique_ptr<PdfArray> FromReals(std::initializer_list<double> values,
                                             PdfObjectMgr* objectMgr = nullptr);

  // Appends a direct value; returns its index.
  int AddElement(std::unique_ptr<PdfObject> item);
  // Appends a reference to a registered object; returns its index. An object the array
  // holds already returns its existing index and nothing is added. A direct object the
  // array does not own raises EPdfInvalidOperation "AddElement".
  int AddElement(PdfObject* item);

  // The item, a placeholder resolved through the registry (nullptr without one).
  PdfObject* ItemAt(int index) const;
  // The item as stored (a placeholder stays a placeholder).
  PdfObject* RawItemAt(int index) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  PdfName* FindNameEntry(std::string_view name) const;
  bool DropNameEntry(std::string_view name);
  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }

  void WriteValue(PdfWrite& w) override;

 private:
  std::vector<std::unique_ptr<PdfObject>> items_;
  PdfObjectMgr* objectMgr_;
};

inline int ItemCount(const PdfArray* array) { return array ? array->ItemCount() : 0; }

class PdfDictionaryElement {
 public:
  // Raises EPdfInvalidValue "TPdfDictionaryElement" without a value.
  PdfDictionaryElement(std::string key, std::unique_ptr<PdfObject> value, bool hidden = false);

  const std::string& Key() const { return key_; }
  PdfObject* Value() const { return value_.get(); }
  bool IsHidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }

 private:
  std::string key_;
  std::unique_ptr<PdfObject> value_;
  bool hidden_;
};

class PdfDictionary : public PdfObject {
 public:
  explicit PdfDictionary(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}

  // Removes any element with the key, then appends (a hidden element is kept and can be
  // looked up but is not written). Returns the value as stored.
  PdfObject* PutItem(std::string_view key, std::unique_ptr<PdfObject> value, bool hidden = false);
  // The same with a reference to a registered object; a direct object (which this
  // dictionary could not own) raises EPdfInvalidOperation "PutItem".
  PdfObject* PutItem(std::string_view key, PdfObject* value, bool hidden = false);
  PdfName* AddName(std::string_view key, std::string_view name);
  PdfNumber* AddNumber(std::string_view key, int32_t value);
  PdfText* AddAnsiText(std::string_view key, std::string_view text);
  PdfTextString* AddTextString(std::string_view key, std::string_view ansi, int codePage);
  bool DropItem(std::string_view key);
  bool SetHidden(std::string_view key, bool hidden);

  // Linear search by exact key; placeholders are resolved through the registry.
  PdfObject* ValueOf(std::string_view key) const;
  PdfNumber* PdfNumberOf(std::string_view key) const;
  PdfText* PdfTextOf(std::string_view key) const;
  PdfArray* PdfArrayOf(std::string_view key) const;
  PdfDictionary* PdfDictionaryOf(std::string_view key) const;
  // The text of the value converted back to ANSI of the code page; empty when absent.
  std::string TextValueOf(std::string_view key, int codePage) const;
  // Text of the "Type" name, empty when absent.
  std::string TypeName() const;

  int ItemCount() const { return static_cast<int>(elements_.size()); }
  const PdfDictionaryElement& ElementAt(int index) const { return elements_[static_cast<size_t>(index)]; }
  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }

  void WriteValue(PdfWrite& w) override;

 private:
  PdfObject* Resolve(PdfObject* value) const;
  int IndexOf(std::string_view key) const;

  std::vector<PdfDictionaryElement> elements_;
  PdfObjectMgr* objectMgr_;
};

// The registry's side of the objects: numbering and lookup.
class PdfObjectMgr {
 public:
  virtual ~PdfObjectMgr() = default;
  virtual PdfObject* AddObject(std::unique_ptr<PdfObject> object) = 0;
  virtual PdfObject* ObjectByNumber(int32_t number) const = 0;
};

}  // namespace folium
