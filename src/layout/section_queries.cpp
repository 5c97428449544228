// The position queries of a text section: between document positions, source positions,
// points and characters, searches, and the selection's text.
#include <algorithm>

#include "layout/case_mapping.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "layout/selection_text.h"
#include "layout/text_codes.h"
#include "layout/text_positions.h"
#include "platform/canvas.h"

namespace folium {
namespace {

// How far left of a line's start a point still counts as on the line.
constexpr int32_t kLeftSlack = 10;

bool SameChar(char16_t a, char16_t b, bool matchCase) {
  return a == b || (!matchCase && ToLowerChar(a) == ToLowerChar(b));
}

}  // namespace

int32_t Section::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  if (IsDisplayNone()) return -1;
  const int32_t pos = Index.PosOfSource(sourcePos, backwards);
  return pos >= 0 ? FirstPos + pos : -1;
}

int32_t Section::DocToSourcePos(int32_t docPos) const {
  if (IsDisplayNone()) return -1;
  return Index.SourceAt(docPos - FirstPos);
}

bool Section::CharAtPos(int32_t position, char16_t& ch, IDObject*& object) const {
  const int32_t pos = position - FirstPos;
  if (IsDisplayNone() || pos < 0 || pos >= Length()) return false;
  ch = text_.Text[pos];
  object = IsObjectChar(ch) ? Objects.ObjectAt(pos) : nullptr;
  return true;
}

int32_t Section::FindText(int32_t from, std::u16string_view text, bool matchCase) const {
  if (IsDisplayNone() || text.empty()) return -1;
  const std::u16string_view all = text_.Text;
  const size_t start = static_cast<size_t>(std::clamp(from - FirstPos, 0, Length()));
  auto it = std::search(all.begin() + start, all.end(), text.begin(), text.end(),
                        [&](char16_t a, char16_t b) { return SameChar(a, b, matchCase); });
  return it == all.end() ? -1 : FirstPos + static_cast<int32_t>(it - all.begin());
}

// The last occurrence that starts before `from`.
int32_t Section::FindTextBack(int32_t from, std::u16string_view text, bool matchCase) const {
  if (IsDisplayNone() || text.empty()) return -1;
  const std::u16string_view all = text_.Text;
  const int32_t limit = std::clamp(from - FirstPos, 0, Length());
  const std::u16string_view head = all.substr(0, std::min<size_t>(all.size(), limit + text.size() - 1));
  auto it = std::find_end(head.begin(), head.end(), text.begin(), text.end(),
                          [&](char16_t a, char16_t b) { return SameChar(a, b, matchCase); });
  if (it == head.end()) return -1;
  const int32_t pos = static_cast<int32_t>(it - head.begin());
  return pos < limit ? FirstPos + pos : -1;
}

bool Section::CaretToPoint(Canvas* canvas, int32_t position, int32_t& x, int32_t& y) const {
  if (IsDisplayNone()) return false;
  const int32_t index = LineIndexOf(*this, position - FirstPos);
  if (index < 0) return false;
  const LineRec& line = LineList[index];
  Canvas screen;
  Canvas& c = canvas != nullptr ? *canvas : screen;
  x = LayoutX + line.StartX + XOfPosition(c, Content(), line, position - FirstPos);
  y = SectionY + line.Top;
  return true;
}

int32_t Section::PointToCaret(Canvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                              int32_t& caretHeight, bool& insideText) const {
  if (IsDisplayNone()) return -1;
  for (const LineRec& line : LineList) {
    const int32_t top = SectionY + line.Top;
    if (line.CharCount == 0 || y < top || y >= top + line.Advance()) continue;
    const int32_t dx = x - (LayoutX + line.StartX);
    const int32_t width = XOfPosition(canvas, Content(), line, line.End());
    if (dx < -kLeftSlack || dx > width) return -1;
    const int32_t pos = PositionAtX(canvas, Content(), line, std::max(dx, 0));
    caretX = LayoutX + line.StartX + XOfPosition(canvas, Content(), line, pos);
    caretY = top + line.GapAbove;
    caretHeight = line.LineTextHeight;
    insideText = dx >= 0;
    return FirstPos + pos;
  }
  return -1;
}

bool Section::ObjectAt(int32_t x, int32_t y, IDObject*& object, int32_t& xInside, int32_t& yInside) const {
  if (IsDisplayNone()) return false;
  for (const auto& image : Objects.Images()) {
    const int32_t ix = x - image->PlacedX;
    const int32_t iy = y - image->PlacedY;
    if (ix >= 0 && iy >= 0 && ix < image->ImageWidth && iy < image->ImageHeight) {
      object = image.get();
      xInside = ix;
      yInside = iy;
      return true;
    }
  }
  return false;
}

uint8_t Section::LinkAt(Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  if (IsDisplayNone()) return 0;
  IDObject* object = nullptr;
  int32_t ix = 0;
  int32_t iy = 0;
  if (ObjectAt(x, y, object, ix, iy)) {
    auto* image = static_cast<InlineObject*>(object);
    uint8_t flags = 0;
    hit.Title = !image->Title.empty() ? image->Title : image->AltText;
    if (!hit.Title.empty()) flags |= laTitle;
    if (Document != nullptr) Document->HoverObject = image;
    const FontObj& run = FontRuns.At(image->Pos);
    if (run.Url.IsLink()) {
      hit.Target = &run.Url;
      flags |= laLink;
    }
    return flags;
  }
  for (const LineRec& line : LineList) {
    const int32_t textTop = line.DrawY + line.GapAbove;
    if (line.CharCount == 0 || y <= textTop || y > textTop + line.LineTextHeight) continue;
    const int32_t pos = CharacterAtX(canvas, Content(), line, x - line.DrawX);
    if (pos < 0 || pos >= line.End() || IsObjectChar(text_.Text[pos])) return 0;
    FontObj& run = FontRuns.At(pos);
    uint8_t flags = 0;
    if (run.Url.IsLink()) {
      hit.Target = &run.Url;
      if (Document != nullptr) Document->HoverLink = &run;
      flags |= laLink;
    }
    if (!run.Title.empty()) {
      hit.Title = run.Title;
      flags |= laTitle;
    }
    return flags;
  }
  return 0;
}

void Section::CopySelection() const {
  if (IsDisplayNone() || Document == nullptr || Document->SelCollector == nullptr) return;
  SelTextCollector& out = *Document->SelCollector;
  const int32_t selStart = Document->Settings.SelStart - FirstPos;
  const int32_t selEnd = Document->Settings.SelEnd - FirstPos;
  const int32_t length = Length();
  for (const LineRec& line : LineList) {
    const int32_t from = std::max(selStart, line.Start);
    int32_t to = std::min(selEnd, line.End());
    if (line.CharCount == 0 || from >= to) continue;
    const bool lastLine = line.End() == length;
    if (lastLine && from == line.Start && to == line.End() && text_.Text[to - 1] == kSpaceChar) --to;
    out.AddText(std::u16string_view(text_.Text).substr(from, to - from));
  }
  if (selEnd > length) out.AddLineBreak();
}

}  // namespace folium
