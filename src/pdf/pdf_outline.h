#pragma once
// Destinations (a view of a page), outline entries (the reader's bookmark tree) and the
// values written for them. The document creates and owns them (see PdfDocument's
// NewDestination, AddNamedDestination, AddLink and AddOutlineEntry).
#include <cstdint>
#include <memory>
#include <string>

#include "pdf/pdf_dictionary_wrapper.h"
#include "pdf/pdf_objects.h"

namespace folium {

class PdfDocument;
class PdfPage;

enum PdfDestinationType : uint8_t { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };

class PdfDestination {
 public:
  static constexpr int kMaxZoom = 10;

  // On the current page of the document's canvas. Raises EPdfInvalidOperation
  // "TPdfDestination" without a document and "GetPage" without a page.
  explicit PdfDestination(PdfDocument* doc);

  PdfDocument& Document() const { return *doc_; }
  PdfPage* Page() const { return page_; }
  PdfDestinationType DestinationType() const { return type_; }
  void SetDestinationType(PdfDestinationType type) { type_ = type; }

  // A negative value is stored as -1.
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Right() const { return right_; }
  int32_t Bottom() const { return bottom_; }
  void SetLeft(int32_t v) { left_ = v < 0 ? -1 : v; }
  void SetTop(int32_t v) { top_ = v < 0 ? -1 : v; }
  void SetRight(int32_t v) { right_ = v < 0 ? -1 : v; }
  void SetBottom(int32_t v) { bottom_ = v < 0 ? -1 : v; }
  float Zoom() const { return zoom_; }
  // Raises EPdfInvalidValue "Zoom<0" or "Zoom>10".
  void SetZoom(float zoom);

  // The direct array written for "Dest" and "OpenAction": [page /XYZ left top zoom] and
  // the forms of the other types.
  std::unique_ptr<PdfArray> GetValue() const;

 private:
  PdfDocument* doc_;
  PdfPage* page_;
  PdfDestinationType type_ = dtXYZ;
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t right_ = 0;
  int32_t bottom_ = 0;
  float zoom_ = 1;
};

class PdfOutlineEntry : public PdfDictionaryWrapper {
 public:
  // Registers its dictionary.
  PdfOutlineEntry(PdfDocument& doc, PdfOutlineEntry* parent);

  // A new last child with its own dictionary; every ancestor's descendant count grows by 1.
  // Raises EPdfInvalidValue "CreateEntry" without a parent.
  static PdfOutlineEntry* AddChild(PdfOutlineEntry* parent);

  // Writes the entry's keys into its dictionary; run for every entry before saving.
  virtual void Save();

  PdfOutlineEntry* Parent() const { return parent_; }
  PdfOutlineEntry* Next() const { return next_; }
  PdfOutlineEntry* Prev() const { return prev_; }
  PdfOutlineEntry* First() const { return first_; }
  PdfOutlineEntry* Last() const { return last_; }
  PdfDestination* Dest() const { return dest_; }
  void SetDest(PdfDestination* dest) { dest_ = dest; }
  const std::string& Title() const { return title_; }  // UTF-8
  void SetTitle(std::string title) { title_ = std::move(title); }
  bool Opened() const { return opened_; }
  int32_t Count() const { return count_; }
  int32_t Level() const { return level_; }
  void SetLevel(int32_t level) { level_ = level; }

 protected:
  PdfDocument* doc_;
  PdfOutlineEntry* parent_;
  PdfOutlineEntry* next_ = nullptr;
  PdfOutlineEntry* prev_ = nullptr;
  PdfOutlineEntry* first_ = nullptr;
  PdfOutlineEntry* last_ = nullptr;
  PdfDestination* dest_ = nullptr;
  std::string title_;
  bool opened_ = false;
  int32_t count_ = 0;
  int32_t level_ = 0;
};

// The top of the tree: open, no parent, "Type" /Outlines.
class PdfOutlineRoot : public PdfOutlineEntry {
 public:
  explicit PdfOutlineRoot(PdfDocument& doc);
  void Save() override;
};

}  // namespace folium
