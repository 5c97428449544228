#pragma once
// The document root: the top-level content, the settings a paging copy takes over, the
// lists the document owns (ids, links, deferred images, positions), and the page state
// through which drawing in paged mode tells the pager where a page must end.
//
// The paged drawing protocol: the pager draws the whole document once per page with
// PagedMode set, ScrollY at the document Y of the page top, the clip the page's rectangle
// and its own page cut (page_cut.h) in the paint context, then reads the cut's CutY as the
// Y where the next page starts. While drawing, a section may lower CutY (never raise it)
// to the top of something that must not be cut: a text line crossing it, a block that
// must start a page or stay whole, a table row.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/background_image.h"
#include "layout/cell.h"
#include "layout/draw_list.h"
#include "layout/id_name_list.h"
#include "layout/link_list.h"
#include "layout/map_item.h"
#include "layout/shared_box_values.h"
#include "layout/y_order_list.h"
#include "platform/document_names.h"
#include "platform/geometry.h"
#include "styles/default_styles.h"
#include "styles/properties.h"
#include "styles/style_markers.h"

namespace folium {

class FloatingObj;
class FontObj;
class FormControlObj;
class HtmlForm;
struct ImageEvents;
class InlineList;
class StringBitmapList;
class StyleList;
class UrlTarget;

// What a paging copy takes over from the document as a whole.
struct DocumentSettings {
  bool ImagesOn = true;          // images are loaded and drawn
  bool PagedMode = false;        // drawing paged output
  int32_t ScrollY = 0;           // document Y shown at the top of the drawing area
  bool ControlsNeedPlacing = false;
  int32_t SelStart = 0;          // the selection, in document positions
  int32_t SelEnd = 0;
  ColorRef LinkColor = Rgb(0, 0, 255);
  ColorRef VisitedColor = Rgb(128, 0, 128);
  ColorRef HoverColor = Rgb(255, 0, 0);
  bool BackgroundsInPrint = true;       // backgrounds drawn in paged output
  bool TableBackgroundsInPrint = false;  // the print-background option alone
  // The host's image events (none: pictures are read from files), and where the names
  // the document gives its pictures and links lead.
  const ImageEvents* ImageRequests = nullptr;
  DocumentNames Names;
};

// Makes the background picture of a URL; the image cache installs one.
using BackgroundImageFactory =
    std::function<std::unique_ptr<BackgroundImage>(SectionList& document, const std::string& url)>;

class SectionList : public Cell {
 public:
  SectionList();
  ~SectionList() override;

  // A second document built from this one for paging: same settings, shared image cache
  // and inline list, every section cloned, the ids and anchor names pointing at the
  // clones; laid out afresh by its user.
  std::unique_ptr<SectionList> CreateCopy() const;

  // --- passes ------------------------------------------------------------------------

  // Lays the whole document out at `width`; answers the document height.
  int32_t LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                 int32_t& widest, int32_t& position) override;
  // Draws the document (and then the deferred images); starts the context's page cut at
  // the clip's bottom first.
  int32_t Draw(const PaintContext& paint, const Rect& clip, int32_t clipWidth, int32_t x, int32_t y, int32_t xRef,
               int32_t yRef) override;
  void AddToYOrderList(SectionBase* section) override;

  // --- queries -------------------------------------------------------------------------

  // The last registered leaf whose AnchorY <= y.
  std::optional<YOrderList::Found> FindSectionAtY(int32_t y) const;
  // -1 from every section answers the document's end.
  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;

  // Empties the tree and the lists the document owns.
  void Clear();

  // --- settings and state ------------------------------------------------------------

  DocumentSettings Settings;
  // The viewer's defaults the document was given (SetDefaults in document_defaults.h).
  DocumentDefaults Defaults;
  bool IsCopy = false;
  // The style sheet has :hover rules.
  bool LinkHoverActive = false;
  std::string StyleName;  // the style sheet's name text

  // Body background.
  ColorRef BackgroundColor = NoColor;
  std::string BackgroundUrl;
  BackgroundPositionRec BackgroundPos;
  bool BackgroundFetched = false;
  std::unique_ptr<BackgroundImage> BackgroundPicture;
  BackgroundImageFactory MakeBackgroundImage;

  // Lists.
  std::vector<std::shared_ptr<HtmlForm>> Forms;
  std::vector<FloatingObj*> AnimatedImages;
  std::vector<FormControlObj*> FormControls;
  std::vector<FloatingObj*> Panels;
  LinkList Links;  // font runs that carry a URL
  std::vector<std::pair<std::string, FloatingObj*>> MissingImages;  // pictures still to come, by cache key
  std::vector<std::unique_ptr<MapItem>> MapList;  // client-side image maps, in document order
  std::shared_ptr<StyleList> Styles;
  DrawList DrawImages;
  IDNameList IDNames;
  // The h1 to h6 blocks, in document order.
  std::vector<Block*> Headings;
  YOrderList YOrder;
  std::shared_ptr<StringBitmapList> ImageCache;
  std::vector<std::pair<std::string, FormControlObj*>> TabOrder;  // sorted by key, duplicates kept
  std::shared_ptr<InlineList> Inlines;  // inline boxes the builder met; a paging copy shares them
  BoxValuesPool BoxValueSets;  // blocks of one style share their box values

  // Hover state (interactive use).
  FontObj* HoverLink = nullptr;
  IDObject* HoverObject = nullptr;

  // While CreateCopy clones the tree: the clone of each node by its original.
  std::unordered_map<const SectionBase*, SectionBase*>* CloneRecord = nullptr;

  // Told, while drawing, where a link's text or inline images land on the drawing (screen
  // coordinates): one area per link and line, for links that become clickable in print.
  std::function<void(const Rect& area, const UrlTarget& link)> OnLinkDrawn;

  // Incremented at every layout of the document.
  int32_t LayoutPass = 0;
  // Table layout counters the document layout resets.
  int32_t TableNestLevel = 0;
  int32_t TableLayoutCount = 0;

  // Set by a list item while it lays out: the first text line (or table) below it gives
  // its baseline here.
  int32_t* FirstBaselineTarget = nullptr;

  // Progress of a long layout: text sections report at every 50th paragraph.
  std::function<void(int32_t percent)> OnProgress;
  int32_t ProgressStart = 0;
  int32_t TextSectionCount = 0;  // non-empty text sections (ParagraphSeq's last value)

  // Scale factors used when a background picture is stretched onto a printer.
  double PrintScaleX = 1.0;
  double PrintScaleY = 1.0;

 private:
  void ClearOwnLists();
  void TakeOverNames(const IDNameList& names, const std::unordered_map<const SectionBase*, SectionBase*>& clones);
  void DrawDocumentPicture(Canvas& canvas, const Rect& clip, int32_t clipWidth);

  int32_t laidOutHeight_ = 0;
  bool backgroundShown_ = false;  // the body's picture was had and is drawn
};

}  // namespace folium
