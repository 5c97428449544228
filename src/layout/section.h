#pragma once
// A paragraph's worth of inline content: 16-bit text in font runs, with images, panels and
// form controls standing in the text as one placeholder character each. The builder feeds
// it characters and font changes; when the paragraph ends the text is cleaned up once.
// Layout breaks it into lines that flow around floats, sizes each line from its fonts,
// objects and line-height, and aligns or justifies it; drawing puts the lines on the
// canvas and, in paged mode, tells the pager where a page must end.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/font_list.h"
#include "layout/inline_content.h"
#include "layout/inline_objects.h"
#include "layout/line_rec.h"
#include "layout/section_base.h"
#include "layout/section_text.h"
#include "layout/source_index.h"
#include "layout/url_target.h"

namespace folium {

class HtmlPropStack;
class Properties;

// What the builder knows about the text it hands over besides the characters.
struct TextContext {
  // The open elements; the top set styles the text (display, text-transform,
  // font-variant). Small capitals push and pop "small" on it. May be null.
  HtmlPropStack* Stack = nullptr;
  bool NoWrap = false;  // inside NOBR (or a NOWRAP cell)
};

enum TextAlignCode : uint8_t { taLeft = 1, taCenter = 2, taRight = 3, taJustify = 4 };

class Section : public SectionSubsBase {
 public:
  // A section styled by `props`. `firstLineIndent` gives it the element's text-indent;
  // `link` is the enclosing link, if any; `clearAttr` the value of a CLEAR attribute and
  // `id` an id to register.
  Section(SectionList* document, Properties& props, bool firstLineIndent, const UrlTarget* link,
          std::optional<std::string_view> clearAttr = std::nullopt, std::string_view id = {});
  ~Section() override;

  // --- building --------------------------------------------------------------------

  // 16: one character at a source position.
  virtual void AppendChar(char16_t c, int32_t sourceIndex, const TextContext& context);
  // 17: characters with one source position each.
  virtual void AddTokens(std::u16string_view chars, std::span<const int32_t> sources, const TextContext& context);
  // 18: cleans the text up once the paragraph ends at `closingSource`.
  virtual void FinishText(int32_t closingSource);

  // Starts a run in the font of `props` (or restyles the last run when it is still
  // empty); the run stays in the link the previous run was in.
  void ChangeFont(Properties& props);
  // Starts a run of link text.
  void StartLinkRun(Properties& props, const UrlTarget& target);
  // A line may end after the last character (the WBR element); nothing without text.
  void MarkBreakAfterLast();
  // An image or panel at the current end of the text, placeholder 4.
  InlineObject& AddImage(std::unique_ptr<InlineObject> image, int32_t sourceIndex, const TextContext& context);
  // A form control at the current end of the text, placeholder 2 (hidden controls have
  // no place in the text and are not given here).
  void AddControl(FormControlObj* control, int32_t sourceIndex, const TextContext& context);

  // --- the shared operations ------------------------------------------------------

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;
  int32_t DocToSourcePos(int32_t docPos) const override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

  bool DiscardWhenAppended() const override;
  int32_t WidestTextLine() const override { return WidestLine; }

  // --- what layout, drawing and the queries share --------------------------------

  // The content as the helpers see it.
  InlineContent Content() const;
  // Preformatted text takes whole source lines and is not measured to fit.
  virtual bool IsPreformatted() const { return false; }
  int32_t Length() const { return text_.Length(); }
  std::u16string_view Text() const { return text_.Text; }
  std::string_view BreakCodes() const { return text_.BreakCodes; }

  // --- fields ---------------------------------------------------------------------

  int32_t ParagraphSeq = 0;  // among the document's non-empty text sections, from 1
  int32_t ProgressPass = -1;  // the layout pass this section last reported progress in
  FontList FontRuns;
  InlineObjects Objects;
  SourceIndex Index;
  std::vector<LineRec> LineList;
  uint8_t TextAlignCode = taLeft;
  ClearSide ClearCode = ClearSide::None;
  int32_t LineHeightPx = -1;  // -1 for normal
  int32_t AvailRight = 0;     // right edge of the first line less the section's X
  bool HasAnchor = false;
  int32_t MinWidth = 0;  // MeasureWidths' results; 0 until measured
  int32_t MaxWidth = 0;
  int32_t TextIndentPx = 0;
  int32_t IndentPercent = 0;  // text-indent in percent (0 when given otherwise), at most 90
  bool WrapAnywhere = false;  // word-wrap: break-word
  int32_t WidestLine = 0;
  int32_t LowestObjectBottom = 0;  // lowest bottom of the floats placed by the last layout
  int32_t TallestLine = 0;  // largest FullHeight of the last layout, to find lines by Y
  int32_t LayoutX = 0;      // the X the section was laid out at

 protected:
  // For CloneInto.
  Section(SectionList* document, const Section& source);
  // Appends characters as they are (already transformed), with their break code.
  void AppendRaw(std::u16string_view chars, std::span<const int32_t> sources, char code);
  // Small capitals: the upper-case form, lower-case letters in the "small" font.
  void AppendSmallCaps(std::u16string_view chars, std::span<const int32_t> sources, char code,
                       HtmlPropStack& stack);
  // The break code of text added now.
  virtual char BreakCodeFor(const TextContext& context) const;
  // Finishes the bookkeeping after the text was normalised.
  void CompleteText();
  // Height of the section when it holds no characters.
  virtual int32_t EmptyHeight(const IndentManager& im, int32_t y) const;
  int32_t ClearDistance(const IndentManager& im, int32_t y) const;
  int32_t MeasureObjects(Canvas& canvas, int32_t& minWidth);

  SectionText text_;
  std::vector<int32_t> breaks_;  // positions of forced breaks

 private:
  friend class TextLayout;
  friend class TextDrawer;

  void ReadProperties(Properties& props, bool firstLineIndent);
  void AddRun(std::unique_ptr<FontObj> run);
  void JoinLinkList(FontObj& run);
  void LeaveLinkList(FontObj& run);
};

}  // namespace folium
