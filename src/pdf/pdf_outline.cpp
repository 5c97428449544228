/*
 * Builds page destinations, link annotations and the bookmark tree, and puts them into PDF
 * dictionaries. A destination takes the canvas's current page when it is created, and
 * DestinationArray turns it into the array stored under "Dest". A link to an unknown name waits in
 * pendingLinks_ until AddNamedDestination defines that name. Outline entries are joined into a
 * tree as they are added, but their keys are written by Save, so FinishOutlines has to run after
 * the last entry is added.
 */
#include "pdf/pdf_outline.h"

#include <cmath>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_page.h"

namespace folium {
namespace {

// Indexed by PdfDestinationType, so the order must match the enum: dtXYZ is 0 and gives "XYZ",
// dtFitBV is 7 and gives "FitBV".
constexpr const char* kDestinationTypeNames[] = {"XYZ", "Fit", "FitH", "FitV",
                                                 "FitR", "FitB", "FitBH", "FitBV"};

// Indexed by PdfAnnotationSubType, so the two must be changed together.
constexpr const char* kAnnotationNames[] = {
    "Text", "Link", "Sound", "FreeText", "Stamp", "Square", "Circle", "StrikeOut",
    "Highlight", "Underline", "Ink", "FileAttachment", "Popup"};

// Rounds to nearest with halves away from zero: 780.6 gives 781 and 2.5 gives 3.
int32_t RoundToInt(float v) { return static_cast<int32_t>(std::lround(v)); }

std::unique_ptr<PdfObject> Coordinate(int32_t v) {
  if (v < -100) return std::make_unique<PdfNull>();
  return std::make_unique<PdfNumber>(v);
}

}  // namespace

// --- PdfDestination ---

PdfDestination::PdfDestination(PdfDocument* doc) : doc_(doc), page_(nullptr) {
  // The check has to come before the canvas is reached through doc, which is why page_ is set in
  // the body and not in the initialiser list.
  if (!doc) throw EPdfInvalidOperation("TPdfDestination");
  page_ = doc->Canvas().GetPage();
}

void PdfDestination::SetZoom(float zoom) {
  // Both limits are allowed values, and a refused zoom leaves the old one in place.
  if (zoom < 0) throw EPdfInvalidValue("Zoom<0");
  if (zoom > kMaxZoom) throw EPdfInvalidValue("Zoom>" + std::to_string(kMaxZoom));
  zoom_ = zoom;
}

std::unique_ptr<PdfArray> PdfDestination::GetValue() const { return doc_->DestinationArray(*this); }

std::unique_ptr<PdfArray> PdfDocument::DestinationArray(const PdfDestination& d) const {
  auto a = std::make_unique<PdfArray>(xref_.get());
  // The page is a registered object, so this element is written as a reference and not as the
  // page's content.
  a->AddElement(d.Page());
  a->AddElement(std::make_unique<PdfName>(kDestinationTypeNames[d.DestinationType()]));
  switch (d.DestinationType()) {
    case dtXYZ:
      a->AddElement(Coordinate(d.Left()));
      a->AddElement(Coordinate(d.Top()));
      a->AddElement(std::make_unique<PdfReal>(d.Zoom() >= 0 ? d.Zoom() : 0));
      break;
    case dtFitH:
    case dtFitBH:
      a->AddElement(std::make_unique<PdfNumber>(d.Top()));
      break;
    case dtFitV:
    case dtFitBV:
      a->AddElement(std::make_unique<PdfNumber>(d.Left()));
      break;
    case dtFitR:
      // The format fixes this order: left, bottom, right, top.
      a->AddElement(std::make_unique<PdfNumber>(d.Left()));
      a->AddElement(std::make_unique<PdfNumber>(d.Bottom()));
      a->AddElement(std::make_unique<PdfNumber>(d.Right()));
      a->AddElement(std::make_unique<PdfNumber>(d.Top()));
      break;
    case dtFit:
    case dtFitB:
      break;
  }
  return a;
}

// --- outline entries ---

PdfOutlineEntry::PdfOutlineEntry(PdfDocument& doc, PdfOutlineEntry* parent)
    : doc_(&doc), parent_(parent) {
  // Registering at once gives the dictionary its number, so other entries can refer to it before
  // its keys are filled in.
  SetData(doc.Xref().Add(std::make_unique<PdfDictionary>(&doc.Xref())));
}

PdfOutlineEntry* PdfOutlineEntry::AddChild(PdfOutlineEntry* parent) {
  if (!parent) throw EPdfInvalidValue("CreateEntry");
  // The document owns the entry; the parent, child and sibling links are plain pointers that free
  // nothing.
  PdfOutlineEntry* entry =
      parent->doc_->AddWrapper(std::make_unique<PdfOutlineEntry>(*parent->doc_, parent));
  // The walk starts at the parent and ends at the root. A section added below a chapter raises the
  // chapter and the root by 1, while the new entry stays at 0.
  for (PdfOutlineEntry* p = parent; p; p = p->parent_) ++p->count_;
  // The old last child is linked to the new one before last_ is overwritten below, otherwise the
  // sibling chain would break.
  if (parent->last_) {
    parent->last_->next_ = entry;
    entry->prev_ = parent->last_;
  } else {
    parent->first_ = entry;
  }
  parent->last_ = entry;
  return entry;
}

void PdfOutlineEntry::Save() {
  // A negative count marks a closed entry: a closed chapter with two sections writes -2.
  data_->AddNumber("Count", opened_ ? count_ : -count_);
  data_->PutItem("Title", std::make_unique<PdfTextUTF8>(title_));
  if (dest_) data_->PutItem("Dest", doc_->DestinationArray(*dest_));
  if (parent_) data_->PutItem("Parent", parent_->Data());
  // AddChild sets first_ and last_ together, so one test covers both.
  if (first_) {
    data_->PutItem("First", first_->Data());
    data_->PutItem("Last", last_->Data());
  }
  if (prev_) data_->PutItem("Prev", prev_->Data());
  if (next_) data_->PutItem("Next", next_->Data());
}

PdfOutlineRoot::PdfOutlineRoot(PdfDocument& doc) : PdfOutlineEntry(doc, nullptr) {
  opened_ = true;
  data_->AddName("Type", "Outlines");
}

// The root has no title, destination, parent or siblings, so it writes only its count and children
// and does not call the base version.
void PdfOutlineRoot::Save() {
  data_->AddNumber("Count", count_);
  if (first_) {
    data_->PutItem("First", first_->Data());
    data_->PutItem("Last", last_->Data());
  }
}

// --- the document's side ---

PdfDestination* PdfDocument::NewDestination() {
  // Each destination is a separate heap object, so the returned pointer stays valid when the
  // vector grows.
  destinations_.push_back(std::make_unique<PdfDestination>(this));
  return destinations_.back().get();
}

PdfDestination* PdfDocument::AddNamedDestination(std::string_view name, float y) {
  // Page() is tested here because NewDestination would raise a different message when there is no
  // page.
  if (!canvas_->Page()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
  if (name.empty() || destinationNames_.Find(name) >= 0) {
    throw EPdfInvalidValue("Duplicated or void bookmark name \"" + std::string(name) + "\"");
  }
  PdfDestination* dest = NewDestination();
  dest->SetDestinationType(dtXYZ);
  dest->SetZoom(0);
  dest->SetLeft(0);
  dest->SetTop(RoundToInt(y));
  destinationNames_.Add(name, dest);
  // Links that were added before their target get it now. Each receives its own array, since the
  // dictionary takes ownership of what it is given.
  if (auto it = pendingLinks_.find(std::string(name)); it != pendingLinks_.end()) {
    for (auto link = it->second.rbegin(); link != it->second.rend(); ++link) {
      (*link)->PutItem("Dest", DestinationArray(*dest));
    }
    // The size must be read before the erase, which destroys the list.
    pendingLinkCount_ -= static_cast<int>(it->second.size());
    pendingLinks_.erase(it);
  }
  return dest;
}

PdfDictionary* PdfDocument::AddAnnotation(PdfAnnotationSubType kind, const PdfRect& rect) {
  // Without a page this raises before anything is registered, so a failed call leaves no stray
  // annotation.
  PdfPage* page = canvas_->GetPage();
  auto* annot = xref_->Add(std::make_unique<PdfDictionary>(xref_.get()));
  annot->AddName("Type", "Annot");
  annot->AddName("Subtype", kAnnotationNames[kind]);
  annot->PutItem("Rect", PdfArray::FromReals({rect.Left, rect.Bottom, rect.Right, rect.Top}, xref_.get()));
  PdfArray* annots = page->PdfArrayOf("Annots");
  // The array is made for the page's first annotation; later ones are appended to it.
  if (!annots) {
    annots = static_cast<PdfArray*>(page->PutItem("Annots", std::make_unique<PdfArray>(xref_.get())));
  }
  annots->AddElement(annot);
  return annot;
}

namespace {

PdfDictionary* AddBorderlessLink(PdfDocument& doc, const PdfRect& rect) {
  PdfDictionary* annot = doc.AddAnnotation(asLink, rect);
  // Without it readers draw the default one-point black box around every link.
  annot->PutItem("Border", PdfArray::FromIntegers({0, 0, 0}, &doc.Xref()));
  return annot;
}

}  // namespace

PdfDictionary* PdfDocument::AddUriLink(const PdfRect& rect, std::string_view uri) {
  PdfDictionary* annot = AddBorderlessLink(*this, rect);
  auto action = std::make_unique<PdfDictionary>(xref_.get());
  action->AddName("S", "URI");
  action->PutItem("URI", std::make_unique<PdfText>(std::string(uri)));
  annot->PutItem("A", std::move(action));
  return annot;
}

PdfDictionary* PdfDocument::AddLink(const PdfRect& rect, std::string_view name) {
  PdfDictionary* annot = AddBorderlessLink(*this, rect);
  if (const int i = destinationNames_.Find(name); i >= 0) {
    annot->PutItem("Dest", DestinationArray(*static_cast<PdfDestination*>(destinationNames_.Object(i))));
  } else {
    // The first link to a name creates its list. The stored pointer stays usable because the
    // registry owns the annotation.
    pendingLinks_[std::string(name)].push_back(annot);
    ++pendingLinkCount_;
  }
  return annot;
}

PdfOutlineEntry* PdfDocument::AddOutlineEntry(std::string_view title, int32_t level, float y) {
  // This comes before the page check, so a document without an outline ignores the call even when
  // it has no page.
  if (!outlineRoot_ && !lastOutlineEntry_) return nullptr;
  if (!canvas_->Page()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
  PdfOutlineEntry* parent = outlineRoot_;
  if (lastOutlineEntry_) {
    // Climbs from the last entry to the nearest one with a smaller level, stopping at the top of
    // the tree. After levels 1, 3 and 4, a new level 2 passes 4 and 3 and lands below 1.
    parent = lastOutlineEntry_;
    while (level <= parent->Level() && parent->Parent()) parent = parent->Parent();
  }
  PdfOutlineEntry* entry = PdfOutlineEntry::AddChild(parent);
  PdfDestination* dest = NewDestination();
  dest->SetDestinationType(dtXYZ);
  dest->SetZoom(0);
  dest->SetLeft(0);
  dest->SetTop(RoundToInt(y));
  entry->SetDest(dest);
  entry->SetTitle(std::string(title));
  entry->SetLevel(level);
  // The next call starts its climb here, so entries must be added in reading order.
  lastOutlineEntry_ = entry;
  outlineEntries_.push_back(entry);
  return entry;
}

void PdfDocument::FinishOutlines() {
  // Each entry fills only its own dictionary, so the order of visits does not matter;
  // a flat pass avoids recursing once per sibling.
  for (PdfOutlineEntry* e : outlineEntries_) e->Save();
}

}  // namespace folium
