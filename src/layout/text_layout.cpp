/*
 * Breaks a text section into lines and records each one in the section's LineList, while adding up
 * its FlowHeight and the widest room it needs. Run sizes the objects first, since their widths
 * decide what fits, then repeats one step: fit characters, choose the line end, and either finish
 * the line or insert an empty spacer that moves down past a float. All steps share start_, the
 * next character to place, and y_, the top of the next line; a finished line advances both, a
 * spacer only y_. Floats met in mid-line wait in pending_ until their line is finished.
 */
#include "layout/text_layout.h"

#include <algorithm>

#include "layout/block.h"
#include "layout/indent_manager.h"
#include "layout/inline_list.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "layout/text_codes.h"
#include "layout/text_width.h"

namespace folium {
namespace {

// The platform's scaled multiplication: rounded, halves away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t{a} * b;
  // Adding half the divisor before dividing rounds to nearest: 50 percent of 773 is 38650 / 100,
  // and (38650 + 50) / 100 gives 387.
  const int64_t q = (p >= 0) == (c > 0) ? (std::abs(p) + std::abs(c) / 2) / std::abs(c)
                                        : -((std::abs(p) + std::abs(c) / 2) / std::abs(c));
  return static_cast<int32_t>(q);
}

}  // namespace

// The fitter keeps references to content_ and pending_, so both must be declared before it and
// live as long as it does.
TextLayout::TextLayout(Section& section, Canvas& canvas, IndentManager& im, const TextLayoutArea& area)
    : s_(section),
      canvas_(canvas),
      im_(im),
      area_(area),
      content_(section.Content()),
      fitter_(canvas, content_, im, pending_) {}

// start_ is zero from construction and is not rewound here, so an object is good for one run.
int32_t TextLayout::Run(int32_t& maxWidth) {
  y_ = area_.y;
  if (s_.IndentPercent != 0) s_.TextIndentPx = area_.width * s_.IndentPercent / 100;
  const int32_t right = im_.RightEdgeAt(y_);
  s_.AvailRight = right - area_.x;
  const int32_t lineWidth = std::min(right - im_.LeftEdgeAt(y_), area_.width);
  widest_ = lineWidth;
  SizeObjects(lineWidth);
  // The unmeasured fit looks at the first run alone, so it is allowed only when that run covers
  // the whole text and no object takes up room.
  fastPath_ = s_.Objects.Empty() && s_.FontRuns.Count() == 1;
  BreakLines();
  GiveFirstBaseline();
  ReportProgress();
  maxWidth = widest_;
  return s_.FlowHeight;
}

void TextLayout::SizeObjects(int32_t lineWidth) {
  const int32_t height = area_.availHeight != 0 ? area_.availHeight : area_.blockHeight;
  for (const auto& image : s_.Objects.Images()) {
    if (s_.Document != nullptr) {
      image->SizeObject(*s_.Document, canvas_, &s_.FontRuns.At(image->Pos), lineWidth, height);
    }
    widest_ = std::max(widest_, image->ImageWidth);
  }
  for (FormControlObj* control : s_.Objects.Controls()) {
    if (control->PercentWidth) {
      const int32_t wanted = MulDiv(control->SpecWidth, lineWidth, 100);
      // A percentage width leaves room for the control's own side spaces but does not go below 10
      // pixels, even on a very narrow line.
      control->ImageWidth =
          std::max(10, std::min(wanted, lineWidth - control->SpaceLeft - control->SpaceRight));
    }
    widest_ = std::max(widest_, control->ImageWidth);
  }
}

void TextLayout::BreakLines() {
  bool first = true;
  while (LayOutNextLine(first)) first = false;
}

bool TextLayout::LayOutNextLine(bool firstLine) {
  if (s_.Length() - start_ <= 0) return false;
  if (firstLine) {
    const int32_t clear = s_.ClearDistance(im_, y_);
    // Clearing happens once, before the first line is fitted, so that fitting already sees the
    // edges at the lower Y.
    if (clear > 0) AddSpacer(clear);
  }
  FitResult fit;
  int32_t floatDrop = 0;
  const LineBreak brk = ChooseEnd(fit, floatDrop);
  if (brk.spacer) {
    AddSpacer(floatDrop);
    return true;
  }
  if (brk.overlong && !WholeLines()) {
    // A word too long for the room beside a float tries again below it.
    if (FloatNarrows(y_)) {
      AddSpacer(FloatDropAt(y_));
      return true;
    }
    // The overlong piece starts after the float edge and any first-line indent, so these count
    // towards the width the section needs.
    const int32_t offset = im_.LeftEdgeAt(y_) - area_.x + (start_ == 0 ? s_.TextIndentPx : 0);
    widest_ = std::max(widest_, offset + RunWidth(canvas_, content_, start_, brk.count, true));
  }
  // At least one character is taken even when nothing fits; without that start_ would stand still
  // and the loop would not end.
  FinishLine(std::max(brk.count, 1), fit);
  return true;
}

LineBreak TextLayout::ChooseEnd(FitResult& fit, int32_t& floatDrop) {
  LineBreakInput in;
  in.text = content_.Text;
  in.codes = content_.Codes;
  in.start = start_;
  in.remaining = s_.Length() - start_;
  in.fit = Fit(fit);
  // The drop matters only when nothing fitted at all; it is the distance to the next float edge,
  // and the caller uses the same value as the spacer's height.
  in.floatDrop = floatDrop = in.fit == 0 ? FloatDropAt(y_) : 0;
  in.wrapAnywhere = s_.WrapAnywhere;
  in.wholeRest = WholeLines();
  return ChooseLineEnd(in);
}

bool TextLayout::WholeLines() const { return s_.IsPreformatted() && !s_.WrapAnywhere; }

// Preformatted text is not measured to fit: its lines are whole source lines.
int32_t TextLayout::Fit(FitResult& fit) {
  if (WholeLines()) return 0;
  FitRequest r;
  r.start = start_;
  r.count = s_.Length() - start_;
  r.y = y_;
  r.indent = s_.TextIndentPx;
  r.fastPath = fastPath_;
  fit = fitter_.CountFit(r);
  return fit.count;
}

int32_t TextLayout::FloatDropAt(int32_t y) const { return im_.NextFloatEdge(y) - y; }

// A float beside this Y takes room that lines below it get back.
bool TextLayout::FloatNarrows(int32_t y) const {
  const int32_t below = im_.NextFloatEdge(y);
  // An edge not below y means there is no float to get past, so moving down would gain nothing.
  if (below <= y) return false;
  const int32_t here = im_.RightEdgeAt(y) - im_.LeftEdgeAt(y);
  return im_.RightEdgeAt(below) - im_.LeftEdgeAt(below) > here;
}

// A line with no characters: a gap down to where there is room. Floats the failed try
// met inside the line are met again by the next try.
void TextLayout::AddSpacer(int32_t height) {
  pending_.clear();
  LineRec& line = s_.LineList.emplace_back();
  line.Start = start_;
  line.Top = y_ - s_.SectionY;
  line.LineTextHeight = height;
  line.FullHeight = height;
  s_.FlowHeight += height;
  y_ += height;
}

bool TextLayout::HasText(int32_t start, int32_t count) const {
  const std::u16string_view t = content_.Text.substr(start, count);
  // A lone break is an empty line and still gets the height of its font.
  if (t.size() == 1 && t[0] == kBreakChar) return true;
  // One leading space does not count, so a line holding just a space and an image takes its height
  // from the image and not from the font.
  const size_t from = (!t.empty() && t[0] == kSpaceChar) ? 1 : 0;
  for (size_t i = from; i < t.size(); ++i) {
    if (!IsObjectChar(t[i]) && t[i] != kBreakChar) return true;
  }
  return false;
}

void TextLayout::TextHeights(LineRec& line) const {
  if (!HasText(line.Start, line.CharCount)) return;
  const FontList& runs = s_.FontRuns;
  const int32_t end = line.End();
  for (size_t i = runs.IndexAt(line.Start); i < runs.Count() && runs[i].Pos < end; ++i) {
    // A run with no characters on this line must not add its height, for instance one that ends
    // where it begins.
    if (runs.EndOf(i, s_.Length()) <= std::max(runs[i].Pos, line.Start)) continue;  // owns nothing here
    line.LineTextHeight = std::max(line.LineTextHeight, runs[i].FullFontHeight);
    line.FontDescent = std::max(line.FontDescent, runs[i].FontDescent);
  }
}

void TextLayout::ObjectHeights(LineRec& line, int32_t& above, int32_t& below) {
  const bool primary = s_.Document == nullptr || !s_.Document->IsCopy;
  ChunkWalker walker(content_, line.Start, line.End());
  TextChunk chunk;
  while (walker.Next(chunk)) {
    FloatingObj* obj = chunk.object;
    if (chunk.kind == TextChunk::Kind::Text || obj == nullptr) continue;
    const bool control = chunk.kind == TextChunk::Kind::Control;
    if (!control && obj->IsFloating()) continue;
    // Middle alignment needs a text height to centre on; a line without text borrows that of the
    // font at the object.
    if (obj->AlignKind == acMiddle && line.LineTextHeight == 0 && chunk.run != nullptr) {
      line.LineTextHeight = chunk.run->FullFontHeight;
      line.FontDescent = chunk.run->FontDescent;
    }
    MakeRoomFor(*obj, control, line, above, below);
    if (!control || primary) obj->PlacedY = y_;
  }
}

// An image's height includes its spaces; a control's margins add to its own height.
void TextLayout::MakeRoomFor(const FloatingObj& obj, bool control, const LineRec& line, int32_t& above,
                             int32_t& below) const {
  const int32_t lth = line.LineTextHeight;
  const int32_t h = control ? obj.ImageHeight : obj.TotalHeight();
  const int32_t t = control ? obj.SpaceTop : 0;
  const int32_t b = control ? obj.SpaceBottom : 0;
  switch (obj.AlignKind) {
    case acTop:
      below = std::max(below, h + t + b - lth);
      break;
    case acMiddle: {
      // The excess is split around the text, the odd pixel going above: an image 41 high on text
      // 20 high gives m = 10, so 10 below and 41 - 20 - 10 = 11 above.
      const int32_t m = (h - lth) / 2;
      below = std::max(below, m + b);
      above = std::max(above, h + t - lth - m);
      break;
    }
    case acBaseline:
      // Stands the object on the baseline, which lies LineTextHeight - FontDescent below the
      // text's top: with 50, 20 and 4 the gap above is 34, and 34 + 16 is the full 50.
      above = std::max(above, h + t + b + line.FontDescent - lth);
      break;
    default:
      // By default a control stands on the bottom of the text, an image on the baseline.
      above = std::max(above, control ? h + t + b - lth : h + line.FontDescent - lth);
      break;
  }
}

void TextLayout::FinishLine(int32_t count, const FitResult& fit) {
  LineRec& line = s_.LineList.emplace_back();
  line.Start = start_;
  line.CharCount = std::min(count, s_.Length() - start_);
  line.Top = y_ - s_.SectionY;
  line.NeedsMeasure = s_.Document != nullptr && s_.Document->Inlines != nullptr && !s_.Document->Inlines->Empty();
  TextHeights(line);
  int32_t above = 0;
  int32_t below = 0;
  if (s_.LineHeightPx >= 0) {
    const int32_t d = s_.LineHeightPx - line.LineTextHeight;
    // The difference to the set line height is shared above and below, with below taking the rest:
    // 7 gives 3 and 4. It is negative when line-height is smaller than the font, and then pulls
    // the lines together.
    above = d / 2;
    below = d - above;
  }
  ObjectHeights(line, above, below);
  // Must come before AlignLine, which adds the hyphen's width to the line when this is set.
  line.SoftHyphenEnd = content_.Code(line.End() - 1) == kSoftHyphenAfter;
  // Has to run while y_ is still the line's top, because the float edges are looked up there.
  AlignLine(line);
  line.GapAbove += above;
  line.GapBelow = below;
  start_ += line.CharCount;
  const int32_t height = line.LineTextHeight + above + below;
  s_.FlowHeight += line.LineTextHeight + below + line.GapAbove;
  y_ += height;
  line.FullHeight = std::max(height, fit.placedFloatHeight);
  s_.LowestObjectBottom = std::max(s_.LowestObjectBottom, fit.placedFloatBottom);
  PlacePendingFloats(line, height);
  s_.TallestLine = std::max(s_.TallestLine, line.FullHeight);
}

void TextLayout::AlignLine(LineRec& line) {
  const int32_t y = y_;
  const int32_t right = im_.RightEdgeAt(y);
  const int32_t left = im_.LeftEdgeAt(y) + (line.Start == 0 ? s_.TextIndentPx : 0);
  int32_t width = RunWidth(canvas_, content_, line.Start, line.CharCount, true);
  if (line.SoftHyphenEnd) width += HyphenWidth(canvas_, s_.FontRuns.At(line.End() - 1));
  s_.WidestLine = std::max(s_.WidestLine, width);
  const int32_t x = area_.x;
  switch (s_.TextAlignCode) {
    case taCenter:
      // Edges are absolute and StartX is relative to the area: with x and left 10, right 310 and
      // width 100, (320 - 100) / 2 - 10 = 100, the same room on both sides.
      line.StartX = (right + left - width) / 2 - x;
      break;
    case taRight:
      line.StartX = right - x - width;
      break;
    case taJustify:
      line.StartX = left - x;
      // The section's last line is not stretched. For the others the final character is left out
      // of the count, so a space that ends the line gets no share of the extra pixels.
      if (line.End() < s_.Length()) {
        // Only ordinary spaces: they are what the platform's justification widens.
        const std::u16string_view t = content_.Text.substr(line.Start, std::max(line.CharCount - 1, 0));
        line.SpaceCount = static_cast<int32_t>(std::count(t.begin(), t.end(), kSpaceChar));
        // With no space to widen, the extra stays 0 and the line remains at the left.
        line.ExtraPixels = line.SpaceCount > 0 ? right - left - width : 0;
      }
      break;
    default:
      line.StartX = left - x;
      break;
  }
  line.AvailWidth = right - left;
}

void TextLayout::PlacePendingFloats(LineRec& line, int32_t lineHeight) {
  for (FloatingObj* obj : pending_) {
    // y_ has already moved past the line, so these floats start below it and narrow only the lines
    // that follow.
    im_.AddFloatImage(y_, *obj);
    const int32_t f = obj->TotalHeight();
    line.FullHeight = std::max(line.FullHeight, lineHeight + f);
    s_.LowestObjectBottom = std::max(s_.LowestObjectBottom, y_ + f);
  }
  pending_.clear();
}

void TextLayout::GiveFirstBaseline() {
  SectionList* doc = s_.Document;
  if (doc == nullptr || doc->FirstBaselineTarget == nullptr || s_.LineList.empty()) return;
  const LineRec& first = s_.LineList.front();
  *doc->FirstBaselineTarget = s_.SectionY + first.LineTextHeight + first.GapAbove - first.FontDescent;
  // Cleared after use, so that only the first section with a line supplies the baseline.
  doc->FirstBaselineTarget = nullptr;
}

void TextLayout::ReportProgress() {
  SectionList* doc = s_.Document;
  if (doc == nullptr || doc->IsCopy || !doc->OnProgress || s_.ParagraphSeq == 0 || s_.ParagraphSeq % 50 != 0) return;
  // ProgressPass remembers the pass already reported, so laying out the same paragraph again
  // within one pass stays silent.
  if (s_.ProgressPass == doc->LayoutPass || doc->TextSectionCount <= 0) return;
  s_.ProgressPass = doc->LayoutPass;
  const int32_t start = doc->ProgressStart;
  // Maps the paragraph number onto the range from start to 100: paragraph 50 of 200 with start 20
  // gives 20 + 50 * 80 / 200 = 40. The product is 64-bit so that long documents do not overflow
  // it.
  doc->OnProgress(start + static_cast<int32_t>(int64_t{s_.ParagraphSeq} * (100 - start) / doc->TextSectionCount));
}

}  // namespace folium
