/*
 * Collects a paragraph's inline content and then measures, lays out and draws it. Characters and
 * object placeholders go through AppendRaw into text_, while font runs and objects hold the text
 * position they belong to, so a run or object is placed before its characters are appended.
 * FinishText then normalises the text and CompleteText builds the break list and source index that
 * the later passes and the position mapping rely on. Line breaking and painting are handed to
 * TextLayout and TextDrawer, which work on this section by reference. Link runs are also listed in
 * the document, so adding, replacing or destroying a run updates that list.
 */
#include "layout/section.h"

#include <algorithm>
#include <cstdlib>

#include "layout/case_mapping.h"
#include "layout/indent_manager.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "layout/text_codes.h"
#include "layout/text_draw.h"
#include "layout/text_layout.h"
#include "layout/text_normalizer.h"
#include "layout/text_widths.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"

namespace folium {
namespace {

// The comparison is exact, and a value other than these three, an empty one included, aligns left.
uint8_t AlignCodeOf(const Properties& props) {
  const std::string_view v = props[PropIndex::TextAlign].TextView();
  if (v == "right") return taRight;
  if (v == "center") return taCenter;
  if (v == "justify") return taJustify;
  return taLeft;
}

// Setting bit 0x20 folds ASCII capitals to lower case, so "LEFT" matches "left". A value that is
// neither left nor right, even an empty one, clears both sides.
ClearSide ClearAttrCode(std::string_view value) {
  auto equals = [&](std::string_view word) {
    return value.size() == word.size() &&
           std::equal(value.begin(), value.end(), word.begin(),
                      [](char a, char b) { return (a | 0x20) == b; });
  };
  if (equals("left")) return ClearSide::Left;
  if (equals("right")) return ClearSide::Right;
  return ClearSide::Both;
}

bool NeverSwitchesCase(char16_t c) { return c == u' ' || (c >= u'0' && c <= u'9'); }

}  // namespace

// The first run must exist before ReadProperties, which takes the line height from FontRuns[0].
// The clear of the style is applied after the CLEAR attribute and so wins over it.
Section::Section(SectionList* document, Properties& props, bool firstLineIndent, const UrlTarget* link,
                 std::optional<std::string_view> clearAttr, std::string_view id)
    : SectionSubsBase(document, props.GetDisplay()) {
  auto run = std::make_unique<FontObj>(props, 0);
  if (link != nullptr && link->IsLink()) {
    if (props.HasLinkFonts && props.LinkFonts) run->SetLinkFonts(*props.LinkFonts);
    run->Url = *link;
  }
  AddRun(std::move(run));
  ReadProperties(props, firstLineIndent);
  if (clearAttr) ClearCode = ClearAttrCode(*clearAttr);
  if (std::optional<ClearSide> clear = props.GetClear()) ClearCode = *clear;
  if (!id.empty() && Document != nullptr) Document->IDNames.Add(id, this);
}

// Copies what building produced, including the finished text and its index, so the copy needs no
// FinishText. Lines and measured widths start empty and are worked out again. The cloned runs are
// new objects and are entered in the link list of the new document, not of the source's.
Section::Section(SectionList* document, const Section& source)
    : SectionSubsBase(document, source),
      ParagraphSeq(source.ParagraphSeq),
      Index(source.Index),
      TextAlignCode(source.TextAlignCode),
      ClearCode(source.ClearCode),
      LineHeightPx(source.LineHeightPx),
      HasAnchor(source.HasAnchor),
      TextIndentPx(source.TextIndentPx),
      IndentPercent(source.IndentPercent),
      WrapAnywhere(source.WrapAnywhere),
      text_(source.text_),
      breaks_(source.breaks_) {
  source.FontRuns.CloneInto(FontRuns);
  for (size_t i = 0; i < FontRuns.Count(); ++i) JoinLinkList(FontRuns[i]);
  source.Objects.CloneInto(Objects);
}

// The document's link list holds plain pointers to the runs, so they are taken out while the runs
// still exist. The document must therefore outlive its sections.
Section::~Section() {
  for (size_t i = 0; i < FontRuns.Count(); ++i) LeaveLinkList(FontRuns[i]);
}

std::unique_ptr<SectionBase> Section::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new Section(&document, *this));
}

void Section::ReadProperties(Properties& props, bool firstLineIndent) {
  const int32_t fontHeight = std::abs(FontRuns[0].TheFont().Height());
  // A font height of 0 would give a relative line height nothing to work from, so the em size
  // takes its place.
  LineHeightPx = props.GetLineHeight(fontHeight != 0 ? fontHeight : props.EmPixels);
  if (firstLineIndent) {
    bool percent = false;
    const int32_t indent = props.GetTextIndent(percent);
    if (percent) {
      // Percentages are capped, so 120 is stored as 90; an indent in pixels is stored as it is.
      IndentPercent = std::min(indent, 90);
    } else {
      TextIndentPx = indent;
    }
  }
  TextAlignCode = AlignCodeOf(props);
  WrapAnywhere = props[PropIndex::WordWrap].IsTextValue("break-word");
}

// --- runs ------------------------------------------------------------------------

void Section::JoinLinkList(FontObj& run) {
  if (Document != nullptr && run.Url.IsLink()) Document->Links.Add(&run);
}

void Section::LeaveLinkList(FontObj& run) {
  if (Document != nullptr) Document->Links.Remove(&run);
}

// Keeps at most one run starting at a given position: when no text was added since the last run,
// the new one replaces it. The old run leaves the link list first, because the list would
// otherwise keep a pointer to a run that is gone.
void Section::AddRun(std::unique_ptr<FontObj> run) {
  FontObj* added;
  if (!FontRuns.Empty() && FontRuns.Last().Pos == run->Pos) {
    LeaveLinkList(FontRuns.Last());
    added = &FontRuns.ReplaceLast(std::move(run));
  } else {
    added = &FontRuns.Add(std::move(run));
  }
  JoinLinkList(*added);
}

void Section::ChangeFont(Properties& props) {
  auto run = std::make_unique<FontObj>(props, Length());
  // The link is copied before AddRun, which may replace the very run it is read from.
  run->Url = FontRuns.Last().Url;
  if (run->Url.IsLink() && props.HasLinkFonts && props.LinkFonts) run->SetLinkFonts(*props.LinkFonts);
  AddRun(std::move(run));
}

void Section::StartLinkRun(Properties& props, const UrlTarget& target) {
  auto run = std::make_unique<FontObj>(props, Length());
  run->Url = target;
  if (target.IsLink() && props.HasLinkFonts && props.LinkFonts) run->SetLinkFonts(*props.LinkFonts);
  AddRun(std::move(run));
}

// Changes the code of the last character already in the text, so it has to be called before more
// text is appended.
void Section::MarkBreakAfterLast() {
  if (!text_.BreakCodes.empty()) text_.BreakCodes.back() = kMarkedBreak;
}

// --- characters ------------------------------------------------------------------

char Section::BreakCodeFor(const TextContext& context) const {
  return context.NoWrap ? kNoBreak : kBreakAfter;
}

// Goes through the virtual AddTokens, so single characters get the same transformations as longer
// text.
void Section::AppendChar(char16_t c, int32_t sourceIndex, const TextContext& context) {
  const int32_t source[] = {sourceIndex};
  AddTokens(std::u16string_view(&c, 1), source, context);
}

// Text under display none is dropped here and leaves no characters or source positions. Tabs
// become single spaces, and the case is changed before small capitals are considered, so uppercase
// text has no lower-case letters left to shrink. Without a stack the text is added with no styling
// at all.
void Section::AddTokens(std::u16string_view chars, std::span<const int32_t> sources, const TextContext& context) {
  if (chars.empty()) return;
  Properties* top = context.Stack != nullptr ? &context.Stack->Top() : nullptr;
  if (top != nullptr && top->GetDisplay() == Display::None) return;
  std::u16string text(chars);
  std::replace(text.begin(), text.end(), u'\t', u' ');
  const TextTransform transform = top != nullptr ? top->GetTextTransform() : TextTransform::None;
  if (transform == TextTransform::Uppercase) ToUpperInPlace(text);
  if (transform == TextTransform::Lowercase) ToLowerInPlace(text);
  const char code = BreakCodeFor(context);
  if (top != nullptr && top->GetFontVariant() == "small-caps") {
    AppendSmallCaps(text, sources, code, *context.Stack);
  } else {
    AppendRaw(text, sources, code);
  }
}

void Section::AppendRaw(std::u16string_view chars, std::span<const int32_t> sources, char code) {
  text_.Append(chars, sources, code);
  // New text makes the measured widths stale; 0 makes the next MeasureWidths work them out again.
  MinWidth = MaxWidth = 0;
}

// Letters that have a capital are written as capitals in the "small" font of the element;
// a switch happens only at letters, never at spaces or digits.
void Section::AppendSmallCaps(std::u16string_view chars, std::span<const int32_t> sources, char code,
                              HtmlPropStack& stack) {
  // With "aB c" the text becomes "AB C": "A" goes in the small font, "B " in the normal one, the
  // space staying with the letter before it, and "C" in the small font again. The pending part is
  // flushed before each ChangeFont, because the new run starts at the current length and would
  // otherwise claim letters that came before the switch.
  std::u16string upper(chars);
  ToUpperInPlace(upper);
  bool small = false;
  size_t pending = 0;
  auto flush = [&](size_t end) {
    if (end > pending) {
      // When there are fewer source positions than characters, the part is passed on without
      // positions rather than reading past the end.
      const auto part = sources.size() >= end ? sources.subspan(pending, end - pending) : sources.subspan(0, 0);
      AppendRaw(std::u16string_view(upper).substr(pending, end - pending), part, code);
    }
    pending = end;
  };
  auto toggle = [&](size_t at) {
    flush(at);
    if (small) {
      stack.PopElement("small");
    } else {
      stack.PushElement("small", "", "", nullptr, "", "");
    }
    small = !small;
    ChangeFont(stack.Top());
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    if (NeverSwitchesCase(chars[i])) continue;
    const bool changed = upper[i] != chars[i];
    if (changed != small) toggle(i);
  }
  flush(chars.size());
  // Pops the "small" element still open, so the caller gets its stack back balanced and later text
  // starts in the normal font.
  if (small) toggle(chars.size());
}

InlineObject& Section::AddImage(std::unique_ptr<InlineObject> image, int32_t sourceIndex,
                                const TextContext& context) {
  // Taken before the placeholder is appended, so that Pos is the index of the placeholder itself.
  image->Pos = Length();
  InlineObject& added = Objects.AddImage(std::move(image));
  const int32_t source[] = {sourceIndex};
  AppendRaw(u"\x04", source, BreakCodeFor(context));
  return added;
}

void Section::AddControl(FormControlObj* control, int32_t sourceIndex, const TextContext& context) {
  control->Pos = Length();
  Objects.AddControl(control);
  const int32_t source[] = {sourceIndex};
  AppendRaw(u"\x02", source, BreakCodeFor(context));
}

// --- finishing -------------------------------------------------------------------

void Section::FinishText(int32_t closingSource) {
  NormalizeHooks hooks;
  hooks.floatingImageAt = [this](int32_t pos) { return Objects.IsFloatingImageAt(pos); };
  // Runs and objects are both tied to text positions, so they have to be remapped together when
  // normalising moves characters.
  hooks.remap = [this](std::span<const int32_t> newPos) {
    FontRuns.Remap(newPos);
    Objects.Remap(newPos);
  };
  const int32_t oldLength = NormalizeText(text_, closingSource, hooks);
  if (oldLength >= 0) {
    // The final space belongs to the run that ended the text, not to an empty one after it.
    for (size_t i = 0; i < FontRuns.Count(); ++i) {
      if (FontRuns[i].Pos >= oldLength) FontRuns[i].Pos = Length();
    }
  }
  CompleteText();
}

// Needs the final text, as the positions of forced breaks are recorded here. Empty text returns
// early and gets no paragraph number, so the numbers count only sections with text.
void Section::CompleteText() {
  breaks_.clear();
  for (int32_t i = 0; i < Length(); ++i) {
    if (text_.Text[i] == kBreakChar) breaks_.push_back(i);
  }
  if (text_.Text.empty()) return;
  text_.BreakCodes.push_back(kBreakAfter);
  // The index takes over the mapping to source positions, so it is built before the list is
  // released. Swapping with an empty vector gives the memory back, which clear() need not do.
  Index.Build(text_.Sources);
  std::vector<int32_t>().swap(text_.Sources);
  if (Document != nullptr) ParagraphSeq = ++Document->TextSectionCount;
}

// An empty section that clears floats still moves what follows below them.
bool Section::DiscardWhenAppended() const {
  // An empty preformatted section is kept, since it stands for a blank source line.
  return !IsPreformatted() && text_.Text.empty() && Objects.Empty() && ClearCode == ClearSide::None;
}

InlineContent Section::Content() const {
  return InlineContent{text_.Text, text_.BreakCodes, FontRuns, Objects, breaks_};
}

int32_t Section::ClearDistance(const IndentManager& im, int32_t y) const { return im.ClearDistance(ClearCode, y); }

int32_t Section::EmptyHeight(const IndentManager& im, int32_t y) const { return ClearDistance(im, y); }

// --- passes ----------------------------------------------------------------------

int32_t Section::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t, int32_t, int32_t width, int32_t availHeight,
                        int32_t blockHeight, IndentManager& im, int32_t& maxWidth, int32_t& position) {
  // Results of an earlier layout are cleared before the display test, so a section that is now
  // hidden keeps no old lines.
  LineList.clear();
  WidestLine = LowestObjectBottom = TallestLine = 0;
  if (IsDisplayNone()) return LayOutAsNothing(y, position, maxWidth);
  SectionY = AnchorYValue = PaintTop = y;
  FirstPos = position;
  PosCount = 0;
  FlowHeight = 0;
  LayoutX = x;
  maxWidth = 0;
  if (Length() == 0) {
    FlowHeight = EmptyHeight(im, y);
  } else {
    TextLayout(*this, canvas, im, {x, y, width, availHeight, blockHeight}).Run(maxWidth);
    PosCount = Length();
    position = FirstPos + PosCount;
  }
  // Floats may reach below the text. With y 100, FlowHeight 40 and a float ending at 180,
  // PaintHeight is 80 and PaintBottom 180, while InnerBottom stays 140. Without floats the
  // difference is not above zero for y from 0 up, and FlowHeight decides.
  PaintHeight = std::max(LowestObjectBottom - y, FlowHeight);
  InnerBottom = y + FlowHeight;
  PaintBottom = y + PaintHeight;
  return FlowHeight;
}

int32_t Section::Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t, int32_t) {
  if (IsDisplayNone()) return 0;
  return TextDrawer(*this, paint, clip, im, x).Draw();
}

void Section::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  if (IsDisplayNone()) {
    minWidth = maxWidth = 0;
    return;
  }
  // Stored widths are reused only when there are no images; with images the objects are sized
  // again on each call.
  if (MinWidth >= 1 && Objects.Images().empty()) {
    minWidth = MinWidth;
    maxWidth = MaxWidth;
    return;
  }
  int32_t objectMin = 0;
  // Runs before Content() is taken, because it also sets break codes at floats. Floats of 120 and
  // 80 with a widest segment of 300 give a maximum of 500; with a widest word of 90 and an object
  // of 150 in the flow, the minimum is 200, the floats side by side.
  const int32_t floatSum = MeasureObjects(canvas, objectMin);
  const InlineContent content = Content();
  MaxWidth = floatSum + WidestSegment(canvas, content, TextIndentPx, IndentPercent);
  const int32_t words = WrapAnywhere ? WidestCharacter(canvas, content) : WidestWord(canvas, content);
  MinWidth = std::max({floatSum, words, objectMin});
  minWidth = MinWidth;
  maxWidth = MaxWidth;
}

// Sizes the objects for no room at all; answers the width of the floats together, and in
// `minWidth` the widest object in the flow. A float may always end a line.
int32_t Section::MeasureObjects(Canvas& canvas, int32_t& minWidth) {
  int32_t floatSum = 0;
  for (const auto& image : Objects.Images()) {
    if (Document != nullptr) image->SizeObject(*Document, canvas, &FontRuns.At(image->Pos), 0, 0);
    // An object sized in percent depends on the width being looked for, so it adds nothing to
    // either result.
    if (image->PercentWidth) continue;
    if (image->IsFloating()) {
      floatSum += image->TotalWidth();
      if (image->Pos < static_cast<int32_t>(text_.BreakCodes.size())) text_.BreakCodes[image->Pos] = kBreakAfter;
    } else {
      minWidth = std::max(minWidth, image->TotalWidth());
    }
  }
  for (FormControlObj* control : Objects.Controls()) {
    if (!control->PercentWidth) minWidth = std::max(minWidth, control->TotalWidth());
  }
  return floatSum;
}

// --- position mapping ----------------------------------------------------------------

int32_t Section::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  // Hidden text has no document positions. Otherwise the index answers a position inside this
  // section, and FirstPos from the last layout shifts it: 7 in a section starting at 200 is 207.
  if (IsDisplayNone()) return -1;
  const int32_t pos = Index.PosOfSource(sourcePos, backwards);
  return pos >= 0 ? FirstPos + pos : -1;
}

int32_t Section::DocToSourcePos(int32_t docPos) const {
  if (IsDisplayNone()) return -1;
  return Index.SourceAt(docPos - FirstPos);
}

}  // namespace folium
