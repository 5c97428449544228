#pragma once
// DocumentViewer: owns one laid-out HTML document, loads it from a file or from text,
// lays it out at its own width and cuts a copy of it into page metafiles. There is no
// window: the control's size is a number, text is measured on a screen context, and
// where a windowed viewer would let pending window messages run it calls the host hook.
// The interactive side (scrolling, selection, history, link following, printing) is not
// here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/system_colors.h"
#include "viewer/paged_viewer.h"

namespace folium {

class SectionList;

enum ViewerFileType : uint8_t { fkHtml = 0, fkText = 1, fkImage = 2 };

enum DocumentViewerOption : uint8_t {
  voOverLinksActive = 0,
  voNoLinkUnderline = 1,
  voPrintTableBackground = 2,
  voPrintBackground = 3,
  voPrintMonochromeBlack = 4,
  voShowDummyCaret = 5,
  voShowVScroll = 6,
  voNoWheelMouse = 7,
  voNoLinkHilite = 8,
  voNoFocusRect = 9,
};
// A set of DocumentViewerOption, one bit each.
using DocumentViewerOptions = uint16_t;
constexpr DocumentViewerOptions OptionBit(DocumentViewerOption o) {
  return static_cast<DocumentViewerOptions>(1u << o);
}

enum ScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum HTMLBorderStyle : uint8_t { voFocused, voNone, voSingle };

// Progress stages of a load.
enum ProgressStage : uint8_t { psStarting = 0, psRunning = 1, psEnding = 2 };

class DocumentViewer : public PagedViewer {
 public:
  static constexpr int32_t kScrollBarWidth = 17;
  static constexpr int32_t kMaxImageCacheCount = 20;

  DocumentViewer();
  ~DocumentViewer() override;
  DocumentViewer(const DocumentViewer&) = delete;
  DocumentViewer& operator=(const DocumentViewer&) = delete;

  // --- properties that matter for loading and paging ---
  int32_t Width = 150;
  int32_t Height = 150;
  ColorRef DefFontColor = kSystemColors[18];  // button text
  std::string DefFontName = "Times New Roman";
  std::string DefPreFontName = "Courier New";
  int32_t DefFontSize = 12;
  ColorRef DefHotSpotColor = Rgb(0, 0, 255);
  ColorRef DefOverLinkColor = Rgb(0, 0, 255);
  ColorRef DefVisitedLinkColor = Rgb(128, 0, 128);
  uint8_t CharSet = 1;
  int32_t MarginWidth = 10;
  int32_t MarginHeight = 5;
  bool ViewImages = true;
  int32_t VisitedMaxCount = 50;
  int32_t HistoryMaxCount = 0;
  ScrollStyle ScrollBars = ssBoth;
  HTMLBorderStyle BorderStyle = voFocused;
  double PrintMarginLeft = 2.0;
  double PrintMarginRight = 2.0;
  double PrintMarginTop = 2.0;
  double PrintMarginBottom = 2.0;
  double PrintScale = 1.0;
  std::string ServerRoot;

  ColorRef DefBackground() const { return defBackground_; }
  // Ignored while processing; else the document's background too.
  void SetDefBackground(ColorRef color) override;
  int32_t ImageCacheCount() const { return imageCacheCount_; }
  // Clamped to 0 ... 20.
  void SetImageCacheCount(int32_t count);
  DocumentViewerOptions HtOptions() const { return htOptions_; }
  void SetHtOptions(DocumentViewerOptions options);

  // --- events a loader may see ---
  std::function<void(DocumentViewer& sender, bool processingOn)> OnProcessing;
  std::function<void(DocumentViewer& sender, ProgressStage stage, int32_t percentDone)> OnProgress;
  // The handler may replace the source text.
  std::function<void(DocumentViewer& sender, std::string& source)> OnParseBegin;
  std::function<void(DocumentViewer& sender)> OnParseEnd;
  std::function<void(DocumentViewer& sender, const std::string& src, int loop, bool terminate)> OnSoundRequest;
  std::function<void(DocumentViewer& sender, const std::string& httpEq, const std::string& name,
                     const std::string& content)>
      OnMeta;
  std::function<void(DocumentViewer& sender, int32_t delay, const std::string& url)> OnMetaRefresh;
  std::function<void(DocumentViewer& sender, const std::string& rel, const std::string& rev,
                     const std::string& href)>
      OnLink;
  std::function<std::string(DocumentViewer& sender, const std::string& command,
                            std::vector<std::string> params)>
      OnInclude;
  std::function<void(DocumentViewer& sender, std::string& fileName)> OnFilenameExpanded;

  // --- loading ---
  // Nothing happens while processing or for an empty name. A name may end in "#anchor".
  void LoadHtmlFile(const std::string& fileName) override;
  void LoadPlainTextFile(const std::string& fileName);
  void LoadPictureFile(const std::string& fileName);
  void LoadHtmlText(std::string source, const std::string& baseFileName) override;

  // A name the document gives a file, as the local file name it leads to (resolved like
  // every name of the document, base and ServerRoot included), or as its URL when it
  // leads to no file on this machine; OnFilenameExpanded may change the result.
  std::string ExpandName(const std::string& name) const;

  // Later loads style the document for this medium (the screen until set).
  void SetMedia(const MediaContext& media) override { media_ = media; }
  DocumentDetails Details() const override;

  // --- paging ---
  std::optional<MetafileList> PaginateToMetafiles(int32_t width, int32_t height) override;
  std::optional<PagedDocument> Paginate(const PagingRequest& request) override;
  void SetPageMarks(PageMarkOptions options) override { pageMarks_ = options; }
  // A hidden viewer skips the layout at its own width on load, and paging lays out and
  // cuts its own document instead of a copy: one document tree and one layout instead of
  // two of each. Its document is left in the page layout (DocumentHeight and the scroll
  // bar state are those of the last layout at its own width, if any), and it does not
  // keep the source text once the document is built.
  void SetHiddenForPaging(bool hidden) override { hiddenForPaging_ = hidden; }

  // --- state ---
  bool Processing() const { return processing_; }
  SectionList& Document() { return *document_; }
  const std::string& CurrentFile() const { return currentFile_; }
  ViewerFileType FileType() const { return fileType_; }
  const std::u16string& DocumentTitle() const { return title_; }
  const std::string& Base() const { return base_; }
  const std::string& BaseTarget() const { return baseTarget_; }
  const std::string& DocumentSource() const { return source_; }
  int32_t DocumentHeight() const { return documentHeight_; }
  int32_t WidestLine() const { return widestLine_; }
  int32_t MetaRefreshDelay() const { return refreshDelay_; }
  const std::string& MetaRefreshUrl() const { return refreshUrl_; }
  // Whether the last layout showed the scroll bars.
  bool VScrollBarShown() const { return vScrollShown_; }
  bool HScrollBarShown() const { return hScrollShown_; }
  // The width the document was last laid out at.
  int32_t LayoutWidth() const { return layoutWidth_; }

  // Lays the document out again at the viewer's width (after a change of size, scroll
  // bar style or image showing).
  void LayoutAtOwnWidth();

 private:
  struct Source {
    std::string text;
    bool fromFile = true;
  };
  void LoadDocument(const std::string& fileName, ViewerFileType type);
  // The steps of a load from the existence check on, with `source` read by `read`.
  void LoadSource(const std::string& fileName, const std::string& anchor, ViewerFileType type,
                  const std::function<std::string()>& read);
  void PrepareDocument();
  void BuildDocument(ViewerFileType type);
  void NoteMeta(const std::string& httpEq, const std::string& name, const std::string& content);
  int32_t LayOutAt(int32_t width);
  bool NeedsVerticalBar(int32_t height, int32_t widest, int32_t width, bool firstTest) const;
  int32_t BorderWidth() const;
  void SetProcessing(bool on);

  std::unique_ptr<SectionList> document_;
  bool hiddenForPaging_ = false;
  Canvas screen_;  // text is measured on a screen context
  ColorRef defBackground_ = kSystemColors[15];  // button face
  int32_t imageCacheCount_ = 5;
  DocumentViewerOptions htOptions_ =
      OptionBit(voPrintTableBackground) | OptionBit(voPrintMonochromeBlack);
  bool processing_ = false;
  PageMarkOptions pageMarks_;
  MediaContext media_;
  // The document's meta author, description and keywords, as read (8-bit).
  std::string metaAuthor_;
  std::string metaDescription_;
  std::string metaKeywords_;
  int metaCodePage_ = 0;
  bool loading_ = false;
  std::string currentFile_;
  ViewerFileType fileType_ = fkHtml;
  std::string source_;
  std::u16string title_;
  std::string base_;
  std::string baseTarget_;
  int32_t documentHeight_ = 0;
  int32_t widestLine_ = 0;
  int32_t layoutWidth_ = 0;
  bool vScrollShown_ = false;
  bool hScrollShown_ = false;
  int32_t refreshDelay_ = 0;
  std::string refreshUrl_;
};

}  // namespace folium
