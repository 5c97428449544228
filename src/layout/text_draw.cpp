#include "layout/text_draw.h"

#include <algorithm>

#include "layout/block.h"
#include "layout/border_painter.h"
#include "layout/draw_list.h"
#include "layout/indent_manager.h"
#include "layout/inline_list.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "layout/text_codes.h"
#include "platform/canvas.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

// Lines this far outside the clip are skipped unmeasured.
constexpr int32_t kClipSlack = 40;

ColorRef Inverse(ColorRef c) { return c ^ 0xFFFFFF; }

// Light text would vanish on white paper when backgrounds are not printed.
ColorRef PrintableColor(ColorRef c) {
  return RedOf(c) >= 224 && GreenOf(c) >= 224 ? Rgb(160, 160, 160) : c;
}

}  // namespace

TextDrawer::TextDrawer(Section& section, const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x)
    : s_(section),
      canvas_(paint.Surface),
      cut_(paint.Cut),
      clip_(clip),
      im_(im),
      x_(x),
      doc_(section.Document),
      content_(section.Content()) {
  if (doc_ != nullptr) {
    scrollY_ = doc_->Settings.ScrollY;
    paged_ = doc_->Settings.PagedMode;
    selStart_ = doc_->Settings.SelStart - s_.FirstPos;
    selEnd_ = doc_->Settings.SelEnd - s_.FirstPos;
    reportLinks_ = static_cast<bool>(doc_->OnLinkDrawn);
  }
}

int32_t TextDrawer::Draw() {
  const int32_t below = s_.SectionY + s_.FlowHeight;
  if (s_.Length() == 0 || s_.LineList.empty() || FarFromClip()) return below;
  const uint32_t oldAlign = canvas_.textAlign();
  canvas_.SetTextAlign(kTaBaseline);
  for (size_t i = FirstLineNearClip(); i < s_.LineList.size(); ++i) {
    LineRec& line = s_.LineList[i];
    const int32_t top = s_.SectionY + line.Top;
    if (PastClip(top)) {
      // The first line on the next page takes a heading that would end this one along.
      if (paged_ && line.CharCount > 0 && top >= cut_.CutY) {
        cut_.MoveToNextPage(top, top + line.FullHeight, clip_.Height());
      }
      break;
    }
    if (ShouldDraw(line, top)) DrawLine(line, top);
  }
  canvas_.SetTextAlign(oldAlign);
  return below;
}

bool TextDrawer::FarFromClip() const {
  const int32_t top = s_.SectionY - scrollY_;
  const int32_t bottom = std::max(s_.PaintBottom, s_.SectionY + s_.FlowHeight) - scrollY_;
  return bottom < clip_.top - kClipSlack || top > clip_.bottom + kClipSlack;
}

// Lines are in increasing Y and none is taller than TallestLine, so every line before the
// one found ends above the clip.
size_t TextDrawer::FirstLineNearClip() const {
  const int32_t from = clip_.top + scrollY_ - kClipSlack - s_.TallestLine - s_.SectionY;
  auto it = std::lower_bound(s_.LineList.begin(), s_.LineList.end(), from,
                             [](const LineRec& l, int32_t y) { return l.Top < y; });
  return static_cast<size_t>(it - s_.LineList.begin());
}

bool TextDrawer::PastClip(int32_t top) const {
  if (paged_ && top >= cut_.CutY) return true;
  return top - scrollY_ > clip_.bottom + kClipSlack;
}

// The paged protocol: a line that would cross the cut line is left for the next page
// (lowering the cut to its top) unless it could never fit on a page, the cut was fixed by
// a table, or the line belongs to an absolutely positioned box. Lines holding no
// characters (the gaps beside floats) protect nothing.
bool TextDrawer::ShouldDraw(const LineRec& line, int32_t top) {
  if (line.CharCount == 0) return false;
  const int32_t bottom = top + line.FullHeight;
  if (!paged_ || doc_ == nullptr) {
    return top - scrollY_ < clip_.bottom + kClipSlack && bottom - scrollY_ > clip_.top - kClipSlack;
  }
  if (bottom > cut_.CutY) {
    const bool absolute = s_.HostBlock != nullptr && s_.HostBlock->IsAbsolute();
    if (line.FullHeight >= clip_.Height() || cut_.TableCut || absolute) return true;
    cut_.MoveToNextPage(top, bottom, clip_.Height());
    return false;
  }
  // A line whose last row is the page's first row was drawn whole on the page before: a
  // page-break marker starts the next page one pixel above itself, on that row.
  if (bottom - 1 <= clip_.top + scrollY_) return false;
  if (s_.HostBlock == nullptr || s_.HostBlock->HeadingLevel() == 0) cut_.ReleaseHeading();
  return true;
}

void TextDrawer::DrawLine(LineRec& line, int32_t top) {
  LineBox box;
  box.top = top;
  box.textTop = top + line.GapAbove;
  box.bottom = box.textTop + line.LineTextHeight;
  box.baseline = box.bottom - line.FontDescent;
  box.objectsBottom = std::max(box.bottom, top + line.FullHeight);
  if (line.NeedsMeasure && !line.BordersMade) {
    MakeBorderRecs(line, box);
    WalkLine(line, box, true);
    line.MeasuredX = x_;
    line.BordersMade = true;
  }
  PaintBorderRecs(line, x_ - line.MeasuredX);
  WalkLine(line, box, false);
  line.DrawX = x_ + line.StartX;
  line.DrawY = top;
  cut_.FirstOnPage = false;
}

void TextDrawer::MakeBorderRecs(LineRec& line, const LineBox& box) {
  line.BorderRecs.clear();
  if (doc_ == nullptr || doc_->Inlines == nullptr) return;
  const int32_t first = s_.FirstPos + line.Start;
  const int32_t last = s_.FirstPos + line.End();
  doc_->Inlines->ForEachOverlapping(*doc_, first, last, [&](const InlineRec& rec) {
    BorderRec b;
    b.OpenStart = rec.StartDoc < first;
    b.OpenEnd = rec.EndDoc > last;
    b.Start = std::max(rec.StartDoc, first) - s_.FirstPos;
    b.End = std::min(rec.EndDoc, last) - s_.FirstPos;
    b.Style = rec.Style;
    // The box stands on the bottom of the line's text, not on its baseline, so that its
    // border passes below the descenders instead of through them; its top reaches the
    // tallest run inside it.
    b.Box = Rect{x_ + line.StartX, box.bottom, x_ + line.StartX, box.bottom};
    const FontList& runs = s_.FontRuns;
    for (size_t i = runs.IndexAt(b.Start); i < runs.Count() && runs[i].Pos < std::max(b.End, b.Start + 1); ++i) {
      b.Box.top = std::min(b.Box.top, box.bottom - runs[i].FullFontHeight + 1);
    }
    line.BorderRecs.push_back(b);
  });
}

void TextDrawer::PaintBorderRecs(const LineRec& line, int32_t shiftX) {
  for (const BorderRec& b : line.BorderRecs) {
    const Rect inner{b.Box.left + shiftX, b.Box.top - scrollY_, b.Box.right + shiftX, b.Box.bottom - scrollY_};
    if (b.Style.Background != NoColor) {
      canvas_.SetBrush(Brush{b.Style.Background, BrushStyle::Solid});
      canvas_.FillRect(inner);
    }
    const auto& w = b.Style.Widths;
    const Rect outer{inner.left - w[0], inner.top - w[1], inner.right + w[2], inner.bottom + w[3]};
    BorderSides sides = b.Style.Sides;
    if (b.OpenStart) sides.styles[0] = bssNone;
    if (b.OpenEnd) sides.styles[2] = bssNone;
    PaintBorderSides(canvas_, outer, inner, sides);
  }
}

void TextDrawer::CollectCuts(const LineRec& line) {
  cuts_.clear();
  auto add = [&](int32_t p) {
    if (p > line.Start && p < line.End()) cuts_.push_back(p);
  };
  add(selStart_);
  add(selEnd_);
  for (const BorderRec& b : line.BorderRecs) {
    add(b.Start);
    add(b.End);
  }
  std::sort(cuts_.begin(), cuts_.end());
}

int32_t TextDrawer::NextCut(int32_t after, int32_t limit) const {
  auto it = std::upper_bound(cuts_.begin(), cuts_.end(), after);
  return (it != cuts_.end() && *it < limit) ? *it : limit;
}

void TextDrawer::WalkLine(LineRec& line, const LineBox& box, bool measuring) {
  CollectCuts(line);
  const bool justified = line.SpaceCount > 0;
  if (justified) canvas_.SetTextJustification(line.ExtraPixels, line.SpaceCount);
  int32_t x = x_ + line.StartX;
  ChunkWalker walker(content_, line.Start, line.End());
  TextChunk chunk;
  while (walker.Next(chunk)) {
    if (chunk.kind != TextChunk::Kind::Text) {
      if (measuring) RecordEdges(line, chunk.start, x + (chunk.object ? chunk.object->SpaceLeft : 0), true);
      const int32_t next = DrawObject(chunk, box, x, measuring);
      if (measuring) RecordEdges(line, chunk.start + 1, next - (chunk.object ? chunk.object->SpaceRight : 0), false);
      // Floating objects take no room in the line; they are drawn with the deferred images.
      if (!measuring && chunk.object && next > x) {
        // An object may reach from the line's top to below its text.
        NoteDrawn(chunk.run, Rect{x + chunk.object->SpaceLeft, box.top, next - chunk.object->SpaceRight,
                                  box.objectsBottom});
      }
      x = next;
      continue;
    }
    for (int32_t p = chunk.start; p < chunk.start + chunk.count;) {
      const int32_t q = NextCut(p, chunk.start + chunk.count);
      if (measuring) RecordEdges(line, p, x, true);
      const int32_t from = x;
      if (chunk.run != nullptr) x = DrawText(line, box, *chunk.run, p, q, x, measuring);
      if (measuring) RecordEdges(line, q, x, false);
      if (!measuring && x > from) NoteDrawn(chunk.run, Rect{from, box.textTop, x, box.bottom});
      p = q;
    }
  }
  if (!measuring) ReportLink();
  if (justified) canvas_.SetTextJustification(0, 0);
}

void TextDrawer::NoteDrawn(const FontObj* run, const Rect& area) {
  if (!reportLinks_) return;
  const bool link = run != nullptr && run->Url.IsLink();
  const Rect screen{area.left, area.top - scrollY_, area.right, area.bottom - scrollY_};
  if (linkRun_ != nullptr && link && run->Url.LinkID == linkRun_->Url.LinkID) {
    linkArea_ = Rect{std::min(linkArea_.left, screen.left), std::min(linkArea_.top, screen.top),
                     std::max(linkArea_.right, screen.right), std::max(linkArea_.bottom, screen.bottom)};
    return;
  }
  ReportLink();
  if (!link) return;
  linkRun_ = run;
  linkArea_ = screen;
}

void TextDrawer::ReportLink() {
  if (linkRun_ == nullptr) return;
  doc_->OnLinkDrawn(linkArea_, linkRun_->Url);
  linkRun_ = nullptr;
}

void TextDrawer::RecordEdges(LineRec& line, int32_t pos, int32_t x, bool atStart) {
  for (BorderRec& b : line.BorderRecs) {
    if (atStart && b.Start == pos) b.Box.left = x;
    if (!atStart && b.End == pos) b.Box.right = x;
  }
}

int32_t TextDrawer::DrawText(const LineRec& line, const LineBox& box, const FontObj& run, int32_t start, int32_t end,
                             int32_t x, bool measuring) {
  const bool endsLine = end == line.End();
  int32_t count = end - start;
  if (endsLine && count > 0) {
    const char16_t last = content_.Text[end - 1];
    if (last == kSpaceChar || last == kBreakChar) --count;
  }
  std::u16string_view text = content_.Text.substr(start, count);
  if (endsLine && line.SoftHyphenEnd) {
    scratch_.assign(text);
    scratch_.push_back(u'-');
    text = scratch_;
  }
  if (text.empty()) return x;
  run.Select(canvas_);
  const TextSpacing spacing = canvas_.textSpacing();
  canvas_.TextAdvances(text, advances_);
  int64_t extent = 0;
  for (int32_t a : advances_) extent += a;
  // Transparent text keeps its place on the line and draws nothing.
  const bool selected = start >= selStart_ && start < selEnd_;
  if (!measuring && (run.TheFont().Color != NoColor || selected)) {
    SetTextColors(run, selected);
    int32_t baseline = box.baseline;
    if (run.ScriptKind == acSuper) baseline -= run.FullFontHeight / 3;
    if (run.ScriptKind == acSub) baseline += run.FontDescent / 2 + 1;
    Rect clipRect;
    uint32_t options = 0;
    if (s_.IsPreformatted() && !(s_.HostBlock != nullptr && s_.HostBlock->ClipOverflow)) {
      clipRect = Rect{im_.ContentLeftX, box.top - scrollY_, x_ + im_.PaintClipWidth, box.bottom - scrollY_};
      options = kEtoClipped;
    }
    canvas_.ExtTextOut(x, baseline - scrollY_, options, options ? &clipRect : nullptr, text, advances_);
  }
  if (spacing.breakCount > 0) {
    const TextSpacing rest = RemainingSpacing(spacing, text);
    canvas_.SetTextJustification(rest.breakExtra, rest.breakCount);
  }
  return static_cast<int32_t>(x + extent);
}

void TextDrawer::SetTextColors(const FontObj& run, bool selected) {
  const MyFont& font = run.TheFont();
  if (selected) {
    canvas_.SetBkMode(kOpaque);
    canvas_.SetBkColor(font.Color);
    canvas_.SetTextColor(font.BgColor != NoColor ? font.BgColor : Inverse(font.Color));
    return;
  }
  const bool printing = paged_ && doc_ != nullptr && !doc_->Settings.BackgroundsInPrint;
  canvas_.SetTextColor(printing ? PrintableColor(font.Color) : font.Color);
  if (font.BgColor != NoColor) {
    canvas_.SetBkMode(kOpaque);
    canvas_.SetBkColor(font.BgColor);
  } else {
    canvas_.SetBkMode(kTransparent);
  }
}

int32_t TextDrawer::DrawObject(const TextChunk& chunk, const LineBox& box, int32_t x, bool measuring) {
  FloatingObj* obj = chunk.object;
  if (obj == nullptr) return x;
  const bool control = chunk.kind == TextChunk::Kind::Control;
  if (!control && obj->IsFloating()) {
    if (!measuring && doc_ != nullptr) {
      const int32_t fx = im_.ContentLeftX + obj->FloatX;
      doc_->DrawImages.AddImage(ImageRec{obj, &canvas_, fx, obj->PlacedY, obj->PlacedY, chunk.run});
    }
    return x;
  }
  if (!measuring) {
    const int32_t left = x + obj->SpaceLeft;
    if (control) {
      auto* c = static_cast<FormControlObj*>(obj);
      const int32_t top = ControlTop(*c, box) + c->PlacementDrop();
      // Pages carry a picture of the control; on screen the control is placed instead.
      if (paged_) {
        c->PrintControl(canvas_, left, top - scrollY_);
      } else {
        c->PlacedX = left;
        c->PlacedY = top;
        c->Shown = true;
      }
    } else {
      obj->PlacedX = left;
      obj->Draw(canvas_, left, box.textTop, box.baseline, chunk.run);
    }
  }
  return x + obj->TotalWidth();
}

// Where a control's box starts, by its alignment, so that it takes the room the line's
// height made for it.
int32_t TextDrawer::ControlTop(const FloatingObj& c, const LineBox& box) const {
  const int32_t h = c.ImageHeight;
  const int32_t lth = box.bottom - box.textTop;
  switch (c.AlignKind) {
    case acTop:
      return box.textTop + c.SpaceTop;
    case acMiddle:
      return box.textTop - (h - lth - (h - lth) / 2);
    case acBaseline:
      return box.baseline - c.SpaceBottom - h;
    default:
      return box.bottom - c.SpaceBottom - h;
  }
}

}  // namespace folium
