#pragma once
// The horizontal rule: a HorzLine (the line itself, a leaf) inside an HRBlock (the block
// box that gives it margins and width, and aligns it when it is narrower than its column).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "layout/block.h"
#include "layout/section_base.h"
#include "platform/geometry.h"

namespace folium {

class Properties;

enum RuleAlignCode : uint8_t { raLeft = 1, raCenter = 2, raRight = 3 };

// The presentational attributes of an HR tag, as the builder read them.
struct RuleAttributes {
  std::string Align;        // ALIGN, as written
  std::string Width;        // WIDTH, as written ("50%", "200")
  int32_t WidthNumber = 0;  // the number WIDTH starts with
  int32_t Size = 0;         // SIZE
  std::optional<ColorRef> Color;
  bool NoShade = false;
};

class HorzLine : public SectionSubsBase {
 public:
  static constexpr int32_t kDefaultHeight = 2;
  static constexpr int32_t kMaxSize = 20;

  // The attributes also set the element's width and colour where no rule or style
  // attribute did, so that the rule's block sees them too.
  HorzLine(SectionList& document, Properties& props, const RuleAttributes& attrs);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;

  int32_t RuleHeight = kDefaultHeight;
  ColorRef RuleColor = NoColor;
  RuleAlignCode RuleAlign = raCenter;
  bool NoShade = false;
  int32_t LineWidth = 0;   // set at layout
  int32_t LineOffset = 0;  // left X at layout, from the X the line was laid out at

 private:
  HorzLine(SectionList& document, const HorzLine& source);
  void DrawFrame(Canvas& canvas, const Rect& r) const;
};

class HRBlock : public Block {
 public:
  // The block of a rule: `line` becomes its only child.
  HRBlock(SectionList& document, CellBasic* parent, Properties& props, std::unique_ptr<HorzLine> line);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  void ResolveMargins(int32_t width, int32_t height, int& autoCount) override;
  // An unset width fills the column (never less than 15 pixels); a narrower rule is
  // moved by its alignment.
  int32_t ResolveWidth(Canvas& canvas, int32_t width, int32_t height, int autoCount) override;

  RuleAlignCode RuleAlign = raCenter;
  // The rule inside (owned by the content list).
  HorzLine* Line = nullptr;

 private:
  HRBlock(SectionList& document, const HRBlock& source);
};

}  // namespace folium
