/*
 * Answers questions about a laid-out document by walking its tree recursively: a query tests the
 * dynamic type of a section, hands text to a Text helper and otherwise goes down into a block's
 * content list, a fieldset's legend or a table's cells. Positions are document-wide in the public
 * functions; the text helpers subtract the section's FirstPos to index their own text and add it
 * back to a position they answer. Point queries compare against coordinates stored in the tree, so
 * layout, and for links drawing too, must have run first. Selected text goes to a collector, which
 * lets one walk serve both counting and copying.
 */
#include "layout/section_queries.h"

#include <algorithm>

#include "layout/block.h"
#include "layout/body_block.h"
#include "layout/case_mapping.h"
#include "layout/cell.h"
#include "layout/cell_list.h"
#include "layout/cell_obj.h"
#include "layout/fieldset_block.h"
#include "layout/horizontal_rule.h"
#include "layout/html_table.h"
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

// Exact equality is tried first, so ToLowerChar runs only for characters that differ while case is
// ignored.
bool SameChar(char16_t a, char16_t b, bool matchCase) {
  return a == b || (!matchCase && ToLowerChar(a) == ToLowerChar(b));
}

// The bottom is exclusive: of two sections painted at 0 to 20 and 20 to 40, y = 20 belongs to the
// second alone.
bool CoversY(const SectionBase& s, int32_t y) { return s.PaintTop <= y && y < s.PaintBottom; }

// Calls f on every cell of the table, row by row, until it answers true.
template <typename F>
void ForEachCell(const HtmlTable& table, F f) {
  for (const auto& row : table.RowList) {
    for (const auto& cell : row->Cells) {
      // The return leaves both loops, so a true answer ends the whole walk and not just the
      // current row.
      if (f(*cell)) return;
    }
  }
}

// Cell boxes are relative to the table, so DrawX and SectionY move them to the point's
// coordinates. Right and bottom edges are exclusive: with DrawX 10, BoxX 5 and BoxWidth 20 a cell
// takes x from 15 to 34. A point in no cell gives null, which callers must check.
const CellObj* CellAt(const HtmlTable& table, int32_t x, int32_t y) {
  const CellObj* found = nullptr;
  ForEachCell(table, [&](const CellObj& cell) {
    const int32_t left = table.DrawX + cell.BoxX;
    const int32_t top = table.SectionY + cell.BoxY;
    if (x >= left && x < left + cell.BoxWidth && y >= top && y < top + cell.BoxHeight) found = &cell;
    return found != nullptr;
  });
  return found;
}

// The selection's range and where its text goes, while a copy runs.
struct SelectionCopy {
  // Both ends are document positions, Start inclusive and End exclusive.
  int32_t Start = 0;
  int32_t End = 0;
  // Held by reference, so the caller's collector must outlive the walk.
  SelTextCollector& Out;
};

// Declared ahead because the list form and the section form call each other.
void CopySelection(const SectionBase& section, const SelectionCopy& sel);

void CopySelection(const CellBasic& list, const SelectionCopy& sel) {
  for (const auto& s : list.Items) {
    // Relies on Items being in position order: the first section at or past End ends the loop.
    if (s->FirstPos >= sel.End) break;
    // A section that ends exactly at Start is skipped: with FirstPos 0 and PosCount 10 it covers 0
    // to 9, so a selection from 10 does not touch it.
    if (s->FirstPos + s->PosCount > sel.Start) CopySelection(*s, sel);
  }
}

// Clips the selection to each line in turn. The bounds become offsets from the section's start, so
// selStart may be negative and selEnd may exceed the length when the selection began earlier or
// goes on later.
void CopyTextSelection(const Section& s, const SelectionCopy& sel) {
  const int32_t selStart = sel.Start - s.FirstPos;
  const int32_t selEnd = sel.End - s.FirstPos;
  const int32_t length = s.Length();
  const std::u16string_view text = s.Text();
  for (const LineRec& line : s.LineList) {
    // The later start and the earlier end give the overlap with the line. For lines at 0 to 16 and
    // 16 to 21, a selection of 6 to 20 yields 6 to 16 and then 16 to 20.
    const int32_t from = std::max(selStart, line.Start);
    int32_t to = std::min(selEnd, line.End());
    if (line.CharCount == 0 || from >= to) continue;
    const bool lastLine = line.End() == length;
    // The final space is dropped only if the last line is taken whole; a selection that starts or
    // ends inside the line keeps its spaces. The check above guarantees from < to, so text[to - 1]
    // exists.
    if (lastLine && from == line.Start && to == line.End() && text[to - 1] == kSpaceChar) --to;
    sel.Out.AddText(text.substr(from, to - from));
  }
  // The selection must run past the section: one that ends exactly at its end adds no break.
  if (selEnd > length) sel.Out.AddLineBreak();
}

void CopyBlockSelection(const Block& b, const SelectionCopy& sel) {
  CopySelection(*b.ContentList, sel);
  // This break comes on top of those the text sections inside ask for when the selection runs past
  // them.
  if (b.TagAndClass.starts_with("p.") && sel.End > b.FirstPos + b.PosCount) sel.Out.AddLineBreak();
}

void CopySelection(const SectionBase& section, const SelectionCopy& sel) {
  // Tested ahead of IsDisplayNone, which would return before a hidden rule could give its break.
  if (const auto* rule = dynamic_cast<const HorzLine*>(&section)) {
    // A rule stands for a line break, display none or not.
    if (sel.Start < sel.End && sel.Start <= rule->FirstPos && rule->FirstPos < sel.End) sel.Out.AddLineBreak();
    return;
  }
  if (section.IsDisplayNone()) return;
  if (const auto* text = dynamic_cast<const Section*>(&section)) {
    CopyTextSelection(*text, sel);
  } else if (const auto* fieldset = dynamic_cast<const FieldsetBlock*>(&section)) {
    // The legend is kept apart from ContentList, so it is walked separately, before the content.
    // This branch must stay above the one for Block, which also matches a fieldset and would leave
    // the legend out.
    CopySelection(*fieldset->LegendCell, sel);
    CopyBlockSelection(*fieldset, sel);
  } else if (const auto* block = dynamic_cast<const Block*>(&section)) {
    CopyBlockSelection(*block, sel);
  } else if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    ForEachCell(*table, [&](const CellObj& cell) {
      CopySelection(*cell.CellContent, sel);
      // False keeps the walk going, since a selection can span several cells. Cells outside it add
      // nothing, because the list form filters their sections by position.
      return false;
    });
  }
}

// An empty or reversed selection answers 0 and leaves the collector untouched; 1 means that the
// walk ran, even if it found no text.
int32_t CopySelectionInto(const SectionList& document, SelTextCollector& out) {
  const DocumentSettings& settings = document.Settings;
  if (settings.SelStart >= settings.SelEnd) return 0;
  CopySelection(document, SelectionCopy{settings.SelStart, settings.SelEnd, out});
  return 1;
}

// --- text sections ---------------------------------------------------------------------

bool TextCaretToPoint(const Section& s, Canvas* canvas, int32_t position, int32_t& x, int32_t& y) {
  const int32_t index = LineIndexOf(s, position - s.FirstPos);
  // A negative index means that no line holds the position, which lets a list go on to its next
  // section.
  if (index < 0) return false;
  const LineRec& line = s.LineList[index];
  // Declared at this level so that the reference below stays valid while measuring.
  Canvas screen;
  Canvas& c = canvas != nullptr ? *canvas : screen;
  x = s.LayoutX + line.StartX + XOfPosition(c, s.Content(), line, position - s.FirstPos);
  // This is the top of the line with its gap included, whereas TextPointToCaret answers a y below
  // that gap.
  y = s.SectionY + line.Top;
  return true;
}

int32_t TextPointToCaret(const Section& s, Canvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                         int32_t& caretHeight, bool& insideText) {
  for (const LineRec& line : s.LineList) {
    const int32_t top = s.SectionY + line.Top;
    if (line.CharCount == 0 || y < top || y >= top + line.Advance()) continue;
    const int32_t dx = x - (s.LayoutX + line.StartX);
    const int32_t width = XOfPosition(canvas, s.Content(), line, line.End());
    // The line is settled by y alone, so a miss in x ends the search. A dx of -10 still counts and
    // is measured as 0; -11, or anything beyond the width, answers -1 and leaves the outputs
    // untouched.
    if (dx < -kLeftSlack || dx > width) return -1;
    const int32_t pos = PositionAtX(canvas, s.Content(), line, std::max(dx, 0));
    // The caret snaps to the position found, so its x can differ from the x asked for.
    caretX = s.LayoutX + line.StartX + XOfPosition(canvas, s.Content(), line, pos);
    caretY = top + line.GapAbove;
    caretHeight = line.LineTextHeight;
    // A point in the slack left of the line gets a position but is reported as outside the text.
    insideText = dx >= 0;
    return s.FirstPos + pos;
  }
  return -1;
}

int32_t TextFindText(const Section& s, int32_t from, std::u16string_view text, bool matchCase) {
  if (text.empty()) return -1;
  const std::u16string_view all = s.Text();
  // The clamp lets one document-wide `from` serve any section. With FirstPos 100 and length 20,
  // from 50 starts at 0, while from 200 starts at 20 and leaves nothing to search. A match must
  // lie within a single section.
  const size_t start = static_cast<size_t>(std::clamp(from - s.FirstPos, 0, s.Length()));
  auto it = std::search(all.begin() + start, all.end(), text.begin(), text.end(),
                        [&](char16_t a, char16_t b) { return SameChar(a, b, matchCase); });
  return it == all.end() ? -1 : s.FirstPos + static_cast<int32_t>(it - all.begin());
}

// The last occurrence that starts before `from`.
int32_t TextFindTextBack(const Section& s, int32_t from, std::u16string_view text, bool matchCase) {
  if (text.empty()) return -1;
  const std::u16string_view all = s.Text();
  const int32_t limit = std::clamp(from - s.FirstPos, 0, s.Length());
  // A match may start before the limit and reach past it, so text.size() - 1 further characters
  // are kept. With limit 8 and a three-letter word the head has 10 characters, which makes 7 the
  // latest possible start.
  const std::u16string_view head = all.substr(0, std::min<size_t>(all.size(), limit + text.size() - 1));
  auto it = std::find_end(head.begin(), head.end(), text.begin(), text.end(),
                          [&](char16_t a, char16_t b) { return SameChar(a, b, matchCase); });
  if (it == head.end()) return -1;
  const int32_t pos = static_cast<int32_t>(it - head.begin());
  return pos < limit ? s.FirstPos + pos : -1;
}

bool TextCharAtPos(const Section& s, int32_t position, char16_t& ch, IDObject*& object) {
  const int32_t pos = position - s.FirstPos;
  if (pos < 0 || pos >= s.Length()) return false;
  ch = s.Text()[pos];
  // Plain characters set object to null, so a pointer left from an earlier call is not mistaken
  // for this answer. When the position is outside, neither output is touched.
  object = IsObjectChar(ch) ? s.Objects.ObjectAt(pos) : nullptr;
  return true;
}

bool TextObjectAt(const Section& s, int32_t x, int32_t y, IDObject*& object, int32_t& xInside, int32_t& yInside) {
  for (const auto& image : s.Objects.Images()) {
    const int32_t ix = x - image->PlacedX;
    const int32_t iy = y - image->PlacedY;
    // Far edges are exclusive: an image 50 wide takes ix 0 to 49. Where images overlap, the first
    // in the list wins.
    if (ix >= 0 && iy >= 0 && ix < image->ImageWidth && iy < image->ImageHeight) {
      object = image.get();
      xInside = ix;
      yInside = iy;
      return true;
    }
  }
  return false;
}

uint8_t TextLinkAt(Section& s, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  IDObject* object = nullptr;
  int32_t ix = 0;
  int32_t iy = 0;
  // Images are tried first because the line search below answers 0 for an object's placeholder
  // character.
  if (TextObjectAt(s, x, y, object, ix, iy)) {
    auto* image = static_cast<InlineObject*>(object);
    uint8_t flags = 0;
    hit.Title = !image->Title.empty() ? image->Title : image->AltText;
    if (!hit.Title.empty()) flags |= laTitle;
    if (s.Document != nullptr) s.Document->HoverObject = image;
    // An image has its link from the font run at its position, so an image inside a link's text
    // acts as part of that link.
    const FontObj& run = s.FontRuns.At(image->Pos);
    if (run.Url.IsLink()) {
      hit.Target = &run.Url;
      flags |= laLink;
    }
    return flags;
  }
  for (const LineRec& line : s.LineList) {
    // Lines are matched at the place stored in DrawY and by text height only, so the gap above a
    // line hits nothing. The top is exclusive and the bottom inclusive: textTop 100 with height 20
    // accepts y 101 to 120.
    const int32_t textTop = line.DrawY + line.GapAbove;
    if (line.CharCount == 0 || y <= textTop || y > textTop + line.LineTextHeight) continue;
    const int32_t pos = CharacterAtX(canvas, s.Content(), line, x - line.DrawX);
    if (pos < 0 || pos >= line.End() || IsObjectChar(s.Text()[pos])) return 0;
    FontObj& run = s.FontRuns.At(pos);
    uint8_t flags = 0;
    if (run.Url.IsLink()) {
      hit.Target = &run.Url;
      if (s.Document != nullptr) s.Document->HoverLink = &run;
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

// --- blocks --------------------------------------------------------------------------

uint8_t BlockLinkAt(Block& b, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  uint8_t flags = 0;
  // HitRect is in screen coordinates, so y loses the scroll offset before the comparison: with
  // ScrollY 500, y 620 is tested as 120. The content below still gets the unscrolled y.
  const int32_t screenY = y - b.Document->Settings.ScrollY;
  if (!b.Title.empty() && b.HitRect.left <= x && x < b.HitRect.right && b.HitRect.top <= screenY &&
      screenY < b.HitRect.bottom) {
    hit.Title = b.Title;
    flags |= laTitle;
  }
  // The content is asked last, so a title found inside overwrites the block's own.
  return flags | LinkAt(*b.ContentList, canvas, x, y, hit);
}

uint8_t TableLinkAt(const HtmlTable& table, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  const CellObj* cell = CellAt(table, x, y);
  if (!cell) return 0;
  uint8_t flags = LinkAt(*cell->CellContent, canvas, x, y, hit);
  // The cell's own link and title only fill in what its content left open: a link in the text wins
  // over the cell's.
  if (!(flags & laLink) && cell->Link && cell->Link->IsLink()) {
    hit.Target = cell->Link.get();
    flags |= laLink;
  }
  if (!(flags & laTitle) && !cell->CellContent->Title.empty()) {
    hit.Title = cell->CellContent->Title;
    flags |= laTitle;
  }
  return flags;
}

// Holds the plain list search apart from the dispatching overloads. The document form must call
// this one, as the CellBasic form would send a SectionList straight back to it without end.
bool ListCaretToPoint(const CellBasic& list, Canvas* canvas, int32_t position, int32_t& x, int32_t& y) {
  for (const auto& s : list.Items) {
    if (CaretToPoint(*s, canvas, position, x, y)) return true;
  }
  return false;
}

uint8_t ListLinkAt(CellBasic& list, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  for (const auto& s : list.Items) {
    if (!CoversY(*s, y)) continue;
    // Zero does not end the search, so sections that share the same heights each get a turn until
    // one answers.
    if (const uint8_t flags = LinkAt(*s, canvas, x, y, hit)) return flags;
  }
  return 0;
}

void SetLinkHover(SectionList& document, int32_t linkId, bool hover) {
  // Every run of the link changes together, wherever the link's text was broken.
  document.Links.ForEach([&](FontObj* run) {
    if (run->Url.LinkID == linkId) run->SetHover(hover);
  });
}

}  // namespace

// --- caret ---------------------------------------------------------------------------

bool CaretToPoint(const SectionBase& section, Canvas* canvas, int32_t position, int32_t& x, int32_t& y) {
  if (section.IsDisplayNone()) return false;
  if (const auto* text = dynamic_cast<const Section*>(&section)) return TextCaretToPoint(*text, canvas, position, x, y);
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    return CaretToPoint(*block->ContentList, canvas, position, x, y);
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    bool found = false;
    ForEachCell(*table, [&](const CellObj& cell) {
      // The assignment is also the answer: it keeps the result for the return below and stops the
      // walk once true.
      return found = CaretToPoint(*cell.CellContent, canvas, position, x, y);
    });
    return found;
  }
  return false;
}

bool CaretToPoint(const CellBasic& list, Canvas* canvas, int32_t position, int32_t& x, int32_t& y) {
  // Overloads are chosen by static type, so a document passed as a CellBasic is recognised here
  // and still gets its rule for positions past the end.
  if (const auto* document = dynamic_cast<const SectionList*>(&list)) {
    return CaretToPoint(*document, canvas, position, x, y);
  }
  return ListCaretToPoint(list, canvas, position, x, y);
}

bool CaretToPoint(const SectionList& document, Canvas* canvas, int32_t position, int32_t& x, int32_t& y) {
  const int32_t end = document.FirstPos + document.PosCount;
  // The test for end > 0 keeps an empty document at position 0 from asking for -1. With 20
  // positions from 0, position 25 is looked up as 19 and then moved right.
  if (position >= end && end > 0) {
    if (!ListCaretToPoint(document, canvas, end - 1, x, y)) return false;
    x += 15;
    return true;
  }
  return ListCaretToPoint(document, canvas, position, x, y);
}

int32_t PointToCaret(const SectionBase& section, Canvas& canvas, int32_t x, int32_t y, int32_t& caretX,
                     int32_t& caretY, int32_t& caretHeight, bool& insideText) {
  if (section.IsDisplayNone()) return -1;
  if (const auto* text = dynamic_cast<const Section*>(&section)) {
    return TextPointToCaret(*text, canvas, x, y, caretX, caretY, caretHeight, insideText);
  }
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    // Topmost first.
    const auto items = block->ZOrderList.Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const SectionBase& s = **it;
      if (!CoversY(s, y)) continue;
      const int32_t pos = PointToCaret(s, canvas, x, y, caretX, caretY, caretHeight, insideText);
      // A section may cover y yet have no text at x; the next one below it is then tried.
      if (pos >= 0) return pos;
    }
    return -1;
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    // Cells of a row share their heights, so the cell is chosen by both x and y before its content
    // is asked.
    const CellObj* cell = CellAt(*table, x, y);
    return cell ? PointToCaret(*cell->CellContent, canvas, x, y, caretX, caretY, caretHeight, insideText) : -1;
  }
  return -1;
}

int32_t PointToCaret(const CellBasic& list, Canvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                     int32_t& caretHeight, bool& insideText) {
  for (const auto& s : list.Items) {
    if (!CoversY(*s, y)) continue;
    const int32_t pos = PointToCaret(*s, canvas, x, y, caretX, caretY, caretHeight, insideText);
    if (pos >= 0) return pos;
  }
  return -1;
}

// --- find ----------------------------------------------------------------------------

int32_t FindText(const SectionBase& section, int32_t from, std::u16string_view text, bool matchCase) {
  if (section.IsDisplayNone()) return -1;
  if (const auto* s = dynamic_cast<const Section*>(&section)) return TextFindText(*s, from, text, matchCase);
  if (const auto* fieldset = dynamic_cast<const FieldsetBlock*>(&section)) {
    // The legend comes first.
    const int32_t found = FindText(*fieldset->LegendCell, from, text, matchCase);
    // Both searches get the same `from`; if it lies past the legend, the legend finds nothing and
    // the content answers.
    return found >= 0 ? found : FindText(*fieldset->ContentList, from, text, matchCase);
  }
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    return FindText(*block->ContentList, from, text, matchCase);
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    int32_t found = -1;
    ForEachCell(*table, [&](const CellObj& cell) {
      // The comparison is needed because 0 is a valid position and -1 would count as true.
      return (found = FindText(*cell.CellContent, from, text, matchCase)) >= 0;
    });
    return found;
  }
  return -1;
}

int32_t FindText(const CellBasic& list, int32_t from, std::u16string_view text, bool matchCase) {
  for (const auto& s : list.Items) {
    if (const int32_t pos = FindText(*s, from, text, matchCase); pos >= 0) return pos;
  }
  return -1;
}

int32_t FindTextBack(const SectionBase& section, int32_t from, std::u16string_view text, bool matchCase) {
  if (section.IsDisplayNone()) return -1;
  if (const auto* s = dynamic_cast<const Section*>(&section)) return TextFindTextBack(*s, from, text, matchCase);
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    return FindTextBack(*block->ContentList, from, text, matchCase);
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    // ForEachCell runs only forwards, so rows and cells are reversed here; the last occurrence has
    // to be met first.
    for (auto row = table->RowList.rbegin(); row != table->RowList.rend(); ++row) {
      for (auto cell = (*row)->Cells.rbegin(); cell != (*row)->Cells.rend(); ++cell) {
        if (const int32_t pos = FindTextBack(*(*cell)->CellContent, from, text, matchCase); pos >= 0) return pos;
      }
    }
  }
  return -1;
}

int32_t FindTextBack(const CellBasic& list, int32_t from, std::u16string_view text, bool matchCase) {
  // Walking from the end makes the first answer the last occurrence in the list.
  for (auto it = list.Items.rbegin(); it != list.Items.rend(); ++it) {
    if (const int32_t pos = FindTextBack(**it, from, text, matchCase); pos >= 0) return pos;
  }
  return -1;
}

bool CharAtPos(const SectionBase& section, int32_t position, char16_t& ch, IDObject*& object) {
  if (section.IsDisplayNone()) return false;
  if (const auto* s = dynamic_cast<const Section*>(&section)) return TextCharAtPos(*s, position, ch, object);
  if (const auto* fieldset = dynamic_cast<const FieldsetBlock*>(&section)) {
    return CharAtPos(*fieldset->LegendCell, position, ch, object) ||
           CharAtPos(*fieldset->ContentList, position, ch, object);
  }
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    return CharAtPos(*block->ContentList, position, ch, object);
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    // Spares the walk through the cells when the position lies outside the table; the end is
    // exclusive.
    if (position < table->FirstPos || position >= table->FirstPos + table->PosCount) return false;
    bool found = false;
    ForEachCell(*table, [&](const CellObj& cell) { return found = CharAtPos(*cell.CellContent, position, ch, object); });
    return found;
  }
  return false;
}

bool CharAtPos(const CellBasic& list, int32_t position, char16_t& ch, IDObject*& object) {
  if (position < list.FirstPos || position >= list.FirstPos + list.PosCount) return false;
  for (const auto& s : list.Items) {
    if (CharAtPos(*s, position, ch, object)) return true;
  }
  return false;
}

// --- what lies under a point ---------------------------------------------------------

uint8_t LinkAt(SectionBase& section, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  if (section.IsDisplayNone()) return 0;
  if (auto* text = dynamic_cast<Section*>(&section)) return TextLinkAt(*text, canvas, x, y, hit);
  if (auto* fieldset = dynamic_cast<FieldsetBlock*>(&section)) {
    const uint8_t found = LinkAt(*fieldset->LegendCell, canvas, x, y, hit);
    // A hit in the legend is final; the fieldset's own title and content are asked only when the
    // legend has nothing.
    return found != 0 ? found : BlockLinkAt(*fieldset, canvas, x, y, hit);
  }
  if (auto* body = dynamic_cast<BodyBlock*>(&section)) {
    // The body's title holds wherever its content has none.
    uint8_t flags = 0;
    // Unlike BlockLinkAt, this tests no HitRect, so the title applies at any point.
    if (!body->Title.empty()) {
      hit.Title = body->Title;
      flags |= laTitle;
    }
    return flags | LinkAt(*body->ContentList, canvas, x, y, hit);
  }
  if (auto* block = dynamic_cast<Block*>(&section)) return BlockLinkAt(*block, canvas, x, y, hit);
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) return TableLinkAt(*table, canvas, x, y, hit);
  return 0;
}

uint8_t LinkAt(CellBasic& list, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  if (auto* document = dynamic_cast<SectionList*>(&list)) return LinkAt(*document, canvas, x, y, hit);
  return ListLinkAt(list, canvas, x, y, hit);
}

uint8_t LinkAt(SectionList& document, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit) {
  // The old link is remembered and then cleared, because TextLinkAt sets HoverLink only on a hit;
  // without clearing, a link would stay hovered after the point had left it.
  FontObj* previous = document.HoverLink;
  document.HoverLink = nullptr;
  document.HoverObject = nullptr;
  const uint8_t flags = ListLinkAt(document, canvas, x, y, hit);
  // Staying on the same run switches no fonts. Moving between two runs of one link, say both with
  // LinkID 3, turns 3 off and then on, so the off step must come first or the link would end up
  // without its hover font.
  if (document.LinkHoverActive && document.HoverLink != previous) {
    if (previous) SetLinkHover(document, previous->Url.LinkID, false);
    if (document.HoverLink) SetLinkHover(document, document.HoverLink->Url.LinkID, true);
  }
  return flags;
}

bool ObjectAt(const SectionBase& section, int32_t x, int32_t y, IDObject*& object, int32_t& xInside,
              int32_t& yInside) {
  if (section.IsDisplayNone()) return false;
  if (const auto* text = dynamic_cast<const Section*>(&section)) {
    return TextObjectAt(*text, x, y, object, xInside, yInside);
  }
  if (const auto* block = dynamic_cast<const Block*>(&section)) {
    const auto items = block->ZOrderList.Items();
    // Goes from the back of the z-order, as PointToCaret does, so that where images overlap the
    // topmost section answers.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const SectionBase& s = **it;
      if (CoversY(s, y) && ObjectAt(s, x, y, object, xInside, yInside)) return true;
    }
    return false;
  }
  if (const auto* table = dynamic_cast<const HtmlTable*>(&section)) {
    const CellObj* cell = CellAt(*table, x, y);
    return cell && ObjectAt(*cell->CellContent, x, y, object, xInside, yInside);
  }
  return false;
}

bool ObjectAt(const CellBasic& list, int32_t x, int32_t y, IDObject*& object, int32_t& xInside, int32_t& yInside) {
  for (const auto& s : list.Items) {
    if (CoversY(*s, y) && ObjectAt(*s, x, y, object, xInside, yInside)) return true;
  }
  return false;
}

// --- selection -----------------------------------------------------------------------

int32_t SelectedTextLength(const SectionList& document) {
  SelTextCount counter;
  CopySelectionInto(document, counter);
  return counter.Count();
}

int32_t CopySelectedText(const SectionList& document, char16_t* buffer, int32_t capacity) {
  // The capacity counts the terminating 0, so a text of n characters needs n + 1. Terminate also
  // runs after an empty selection.
  SelTextBuf copier(buffer, capacity);
  CopySelectionInto(document, copier);
  return copier.Terminate();
}

}  // namespace folium
