#include "layout/section_list.h"

#include <algorithm>

#include "layout/box_background.h"
#include "layout/font_obj.h"
#include "layout/form_control_obj.h"
#include "layout/indent_manager.h"
#include "layout/inline_list.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/picture_background.h"
#include "platform/canvas.h"
#include "styles/style_list.h"

namespace folium {

SectionList::SectionList()
    : Cell(this, "default"), MakeBackgroundImage(MakePictureBackground), Inlines(std::make_shared<InlineList>()) {}

SectionList::~SectionList() {
  // Sections take their runs off the link list and their names off the id list as they
  // go; emptying those lists first keeps that cheap.
  ClearOwnLists();
  Items.clear();
}

std::unique_ptr<SectionList> SectionList::CreateCopy() const {
  auto copy = std::make_unique<SectionList>();
  copy->Settings = Settings;
  copy->IsCopy = true;
  copy->LinkHoverActive = LinkHoverActive;
  copy->StyleName = StyleName;
  copy->Styles = Styles;
  copy->ImageCache = ImageCache;
  copy->Inlines = Inlines;
  copy->MakeBackgroundImage = MakeBackgroundImage;
  copy->BackgroundColor = BackgroundColor;
  copy->BackgroundUrl = BackgroundUrl;
  copy->BackgroundPos = BackgroundPos;
  if (BackgroundPicture) copy->BackgroundPicture = BackgroundPicture->CloneFor(*copy);
  std::unordered_map<const SectionBase*, SectionBase*> clones;
  // Only names need the record; a document without any is copied without it.
  if (IDNames.Count() > 0) copy->CloneRecord = &clones;
  copy->CloneItemsFrom(*this);
  copy->CloneRecord = nullptr;
  copy->TakeOverNames(IDNames, clones);
  return copy;
}

// Links into the document jump to the copy's positions, which paging lays out at its own
// width. A name of an object that is no node (an image, a form control) is not carried.
void SectionList::TakeOverNames(const IDNameList& names,
                                const std::unordered_map<const SectionBase*, SectionBase*>& clones) {
  names.ForEach([&](const std::string& name, IDObject* object) {
    if (const auto* position = dynamic_cast<const ChPosObj*>(object)) {
      IDNames.AddChPos(name, std::make_unique<ChPosObj>(this, position->SourcePos));
    } else if (auto it = clones.find(dynamic_cast<const SectionBase*>(object)); it != clones.end()) {
      IDNames.Add(name, it->second);
    }
  });
}

int32_t SectionList::LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                            int32_t& widest, int32_t& position) {
  ++LayoutPass;
  TableNestLevel = 0;
  TableLayoutCount = 0;
  for (FormControlObj* control : FormControls) control->SizeControl(canvas);
  canvas.SetTextJustification(0, 0);
  if (Inlines) Inlines->MarkDirty();
  const int32_t height = Cell::LayOut(canvas, y, width, availHeight, blockHeight, widest, position);
  if (!IsCopy && YOrder.Empty()) RegisterPositions();
  laidOutHeight_ = height;
  return height;
}

int32_t SectionList::Draw(const PaintContext& paint, const Rect& clip, int32_t clipWidth, int32_t x, int32_t y,
                          int32_t xRef, int32_t yRef) {
  paint.Cut.StartDrawing(Settings.ScrollY + clip.bottom);
  DrawImages.Clear();
  DrawDocumentPicture(paint.Surface, clip, clipWidth);
  const int32_t below = Cell::Draw(paint, clip, clipWidth, x, y, xRef, yRef);
  DrawImages.DrawAll();
  return below;
}

// The body's picture lies behind everything, tiled over the whole document from its top
// left corner, so that the tiles of one page go on where the last page's ended.
void SectionList::DrawDocumentPicture(Canvas& canvas, const Rect& clip, int32_t clipWidth) {
  if (BackgroundUrl.empty() || !Settings.ImagesOn) return;
  if (Settings.PagedMode && !Settings.BackgroundsInPrint) return;
  if (!BackgroundFetched) {
    BackgroundFetched = true;
    PrepareBackgroundPicture(*this, BackgroundUrl, BackgroundPicture, backgroundShown_);
  }
  const int32_t top = -Settings.ScrollY;
  const Rect box{0, top, std::max(clipWidth, clip.right), top + std::max(laidOutHeight_, clip.bottom - top)};
  DrawBackgroundPicture(canvas, BackgroundPicture, backgroundShown_, BackgroundPos, box, clip);
}

void SectionList::AddToYOrderList(SectionBase* section) { YOrder.Add(section); }

std::optional<YOrderList::Found> SectionList::FindSectionAtY(int32_t y) const {
  return YOrder.FindY(y, LayoutPass);
}

int32_t SectionList::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  const int32_t pos = Cell::SourceToDocPos(sourcePos, backwards);
  return pos < 0 ? PosCount : pos;
}

void SectionList::Clear() {
  ClearOwnLists();
  Items.clear();
  drawOrder_.Clear();
  FirstPos = PosCount = 0;
  BackgroundColor = NoColor;
  BackgroundUrl.clear();
  BackgroundFetched = false;
  BackgroundPicture.reset();
  backgroundShown_ = false;
  Settings.SelStart = Settings.SelEnd = 0;
  if (!IsCopy) {
    if (Styles) Styles->Clear();
    if (Inlines) Inlines->Clear();
  }
}

void SectionList::ClearOwnLists() {
  Links.Clear();
  DrawImages.Clear();
  HoverLink = nullptr;
  HoverObject = nullptr;
  FormControls.clear();
  Panels.clear();
  AnimatedImages.clear();
  MissingImages.clear();
  MapList.clear();
  TabOrder.clear();
  Forms.clear();
  IDNames.Clear();
  Headings.clear();
  if (!IsCopy) YOrder.Clear();
}

}  // namespace folium
