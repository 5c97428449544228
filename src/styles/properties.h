#pragma once
// The computed style of one element: 61 property values, which of them the element's own
// rules, style attribute or HTML attributes set, and what the element's font and links
// need (character set, em size, link fonts). Sets are created by the property stack as
// elements open, or belong to the style sheet (rule sets) and to style attributes.
#include <array>
#include <bitset>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/geometry.h"
#include "styles/box_values.h"
#include "styles/font_info.h"
#include "styles/prop_index.h"
#include "styles/prop_value.h"
#include "styles/selectors.h"
#include "styles/style_markers.h"

namespace folium {

class FontSizeScale;
using NamedValues = std::map<std::string, std::string, std::less<>>;
class MyFont;
class PropStack;
class StyleList;
class Properties;

// The set parsed from an element's style attribute. The element's own set keeps it alive
// for as long as it may recompute itself (link fonts after misnested markup), long after
// the reader has moved on to other tags.
using StyleAttrPtr = std::shared_ptr<const Properties>;

// Background position kinds: offsets from an edge, centred, a percentage of the free
// space, or a length in pixels.
enum BgPosKind : uint8_t { bpTop = 0, bpCenter = 1, bpBottom = 2, bpLeft = 3, bpRight = 4, bpPercent = 5, bpDim = 6 };

struct BgPosition {
  BgPosKind Kind = bpDim;
  int32_t Value = 0;
  friend bool operator==(const BgPosition&, const BgPosition&) = default;
};

struct BackgroundPositionRec {
  BgPosition X;  // horizontal
  BgPosition Y;  // vertical
  bool RepeatX = true;
  bool RepeatY = true;
  bool Fixed = false;
};

struct PageBreaks {
  bool Before = false;       // page-break-before: always
  bool After = false;        // page-break-after: always
  bool InsideAvoid = false;  // page-break-inside: avoid
};

class Properties {
 public:
  // A set for the style sheet or a style attribute.
  Properties();
  // A set of an element on `owner`, which matching consults for the element's ancestors.
  explicit Properties(PropStack* owner);
  ~Properties();
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;

  PropValue& operator[](PropIndex p) { return Values[Idx(p)]; }
  const PropValue& operator[](PropIndex p) const { return Values[Idx(p)]; }

  // --- building the set -------------------------------------------------------------

  // Starts the set of element `name` from its parent's: inherited properties are copied,
  // the others start unset. A span passes everything but its border style on; a table
  // row group passes everything on as if it were set on the row.
  void InheritFrom(std::string_view name, const Properties& parent);

  // The cascade: applies the style sheet's rules that match the element (its set sits at
  // `stackIndex` of its owner stack), then its style attribute, converts a font-size given
  // as text to points and, for a link, computes the four link fonts.
  void ApplyRules(const StyleList& styles, std::string_view name, int stackIndex, StyleAttrPtr styleAttr,
                  std::string_view title, std::string_view pseudo, std::string_view idKey,
                  std::string_view classKey);

  // Takes every value the rule set holds as set on this element. Font properties also
  // update the link fonts; font sizes given as text are relative to each link font's size.
  void Merge(const Properties& rule, const FontSizeScale& sizes);

  // After an element below this one was closed out of order: every value not set on this
  // element itself is inherited afresh from `parent`, the new set below it.
  void Reinherit(const Properties& parent, const StyleList& styles, int stackIndex);

  // For presentational HTML attributes, which yield to rules and style attributes: stores
  // the value only when nothing set the property on this element yet.
  void SetIfNotSet(PropIndex index, const PropValue& value);

  // A character set from a meta or font tag; 31 (ISO-8859-2) means character set 238 with
  // code page 28592. The code page follows the character set where one is known.
  void SetCharset(uint8_t charset);
  // A declared encoding: the text is decoded with `codePage`, fonts get `charset` (31 read
  // as above), where one character set has several encodings (KOI8-R and Windows-1251).
  void SetEncoding(int codePage, uint8_t charset);
  void SetUtf8();

  // Stores one declaration of the element's style attribute (the style attribute reader
  // calls it after expanding shorthands). Unknown names are ignored; a colour that is not
  // one stores black.
  void SetStyleAttributeValue(std::string_view property, std::string_view value);

  // When the element itself has a background colour, it becomes the background behind
  // its text (and that of its inline children).
  void SetInheritedBackground();

  // --- fonts ------------------------------------------------------------------------

  // The element's font, built on first use (which also sets EmPixels and ExPixels); the
  // caller owns the copy it receives.
  std::shared_ptr<const MyFont> BuildFont();
  FontInfo DescribeFont() const;

  // --- readers ----------------------------------------------------------------------

  // URL of background-image; empty for none.
  std::string BackgroundImageUrl() const;
  BackgroundPositionRec GetBackgroundPos() const;
  std::optional<AlignmentCode> GetVertAlign() const;
  bool IsOverflowHidden() const;
  // acLeft, acRight or acNone.
  std::optional<AlignmentCode> GetFloat() const;
  // Nothing when clear is not given. Reading it consumes it: clear applies to one
  // element only.
  std::optional<ClearSide> GetClear();
  Display GetDisplay() const;
  ListStyle GetListStyleType() const;
  std::string_view GetListStyleImage() const;
  Position GetPosition() const;
  Visibility GetVisibility() const;
  int GetZIndex() const;
  bool HasBorderWidth() const;
  bool IsCollapsed() const;
  // Pixels; -1 for normal. A bare number multiplies `normalHeight`.
  int32_t GetLineHeight(int32_t normalHeight) const;
  // Pixels, or a percentage when `isPercent` comes back set.
  int32_t GetTextIndent(bool& isPercent) const;
  TextTransform GetTextTransform() const;
  std::string_view GetFontVariant() const;
  PageBreaks GetPageBreaks() const;
  // The colour set on this element itself, NoColor otherwise.
  ColorRef GetBackgroundColor() const;
  ColorRef GetOriginalForegroundColor() const;
  // The colour text is drawn in (inherited or own); black when none is known.
  ColorRef GetTextColor() const;
  // Code of border-style; none when the element has no border-style text.
  std::optional<BorderStyleType> GetBorderStyle() const;
  // A border-style other than none.
  bool HasBorderStyle() const;
  bool ShowEmptyCells() const;
  BoxValues GetBoxValues() const { return PrepareBoxValues(*this); }

  // --- state ------------------------------------------------------------------------

  PropStack* OwnerStack = nullptr;
  std::shared_ptr<const MyFont> CachedFont;
  bool HasLinkFonts = false;
  std::unique_ptr<FontInfoArray> LinkFonts;
  std::string DefaultFontName;
  std::string TagName;  // element name; "default" for the base set; the key of a rule set
  std::string ClassKey;
  std::string IdKey;
  std::string Pseudo;  // "link", "visited", "hover" or empty
  std::string ElementTitle;
  StyleAttrPtr StyleAttrProps;  // shared with the attribute list that parsed it
  ColorRef InheritedBackground = NoColor;
  uint8_t FontCharset = 1;
  int32_t TextCodePage = 1252;
  int32_t EmPixels = 0;
  int32_t ExPixels = 0;
  std::array<PropValue, kPropCount> Values;
  std::bitset<kPropCount> SetHere;
  const uint64_t SerialNumber;

  // What selectors may ask of the element (null for sets that are no element's).
  std::shared_ptr<const ElementData> Element;
  // The element's last element child opened so far, and how many children of each name
  // it has had, for the positions of the next child.
  std::shared_ptr<const ElementData> LastChild;
  std::unique_ptr<std::unordered_map<std::string, int>> ChildNameCounts;

  // Custom properties ("--name") in force on the element, its own and inherited; for a
  // rule set or style attribute, those it declares. Shared until changed.
  std::shared_ptr<const NamedValues> CustomProps;
  // Declarations outside the 61 properties that generated content reads (content,
  // counter-reset, counter-increment, quotes); not inherited.
  std::shared_ptr<const NamedValues> ContentProps;

 private:
  friend class StyleList;
  // Stores a declared value as the style sheet (inStyleAttribute false) or a style
  // attribute stores it. Returns whether something was stored.
  bool StoreDeclaredValue(PropIndex index, std::string_view value, bool inStyleAttribute);
  void ApplyLookup(const StyleList& styles, std::string_view name, int stackIndex, std::string_view pseudo,
                   std::string_view idKey, std::string_view classKey, const Properties* styleAttr);
  void ComputeLinkFonts(const StyleList& styles, int stackIndex);
  void UpdateLinkFonts(PropIndex index, const PropValue& value, const FontSizeScale* sizes);
  void CopyValuesFrom(const Properties& source);
};

}  // namespace folium
