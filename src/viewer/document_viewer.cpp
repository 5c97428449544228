/*
 * Loads a document from a file or from text, builds its section tree, lays it out and cuts it into
 * pages. All loads meet in LoadSource, which clears and configures the tree with PrepareDocument,
 * reads the text, parses it with BuildDocument and, unless the viewer is hidden, lays it out at
 * its own width. While `processing_` is set, new loads, background changes and paging are turned
 * away. Most public properties are copied into the tree by PrepareDocument, so a change to them
 * shows only after the next load.
 */
#include "viewer/document_viewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "html/document_builder.h"
#include "images/image_cache.h"
#include "layout/document_defaults.h"
#include "layout/section_list.h"
#include "platform/codepage.h"
#include "platform/document_names.h"
#include "platform/host_hooks.h"
#include "platform/whole_file.h"
#include "styles/default_styles.h"
#include "styles/style_list.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/url.h"
#include "viewer/page_cutter.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Normalises by text alone, without following symbolic links: a/../b.html becomes b.html in the
// working folder. A trailing slash survives, which LoadSource relies on to tell a folder from a
// file. If the path can't be made absolute, it is returned as given.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

std::unique_ptr<PagedViewer> CreateDocumentViewer() { return std::make_unique<DocumentViewer>(); }

// The tree must exist before the body runs, because SetHtOptions writes into its settings. The
// call passes the member's own default, so that tree and options agree from the start.
DocumentViewer::DocumentViewer() : document_(std::make_unique<SectionList>()) {
  document_->Settings.ImagesOn = true;
  SetHtOptions(htOptions_);
}

DocumentViewer::~DocumentViewer() = default;

void DocumentViewer::SetDefBackground(ColorRef color) {
  if (processing_) return;
  defBackground_ = color;
  document_->Defaults.Background = color;
  document_->BackgroundColor = color;
}

// A count of 50 becomes 20 and -1 becomes 0. Before the first load there is no cache yet; the
// number is then only kept, and PrepareDocument applies it when it creates the cache.
void DocumentViewer::SetImageCacheCount(int32_t count) {
  imageCacheCount_ = std::clamp(count, 0, kMaxImageCacheCount);
  if (document_->ImageCache) document_->ImageCache->SetCacheLimit(imageCacheCount_);
}

// Only the print settings reach the tree here. The link options wait for PrepareDocument at the
// next load, and voShowVScroll for the next LayoutAtOwnWidth.
void DocumentViewer::SetHtOptions(DocumentViewerOptions options) {
  htOptions_ = options;
  const auto has = [options](DocumentViewerOption o) { return (options & OptionBit(o)) != 0; };
  document_->Settings.BackgroundsInPrint = has(voPrintTableBackground) || has(voPrintBackground);
  document_->Settings.TableBackgroundsInPrint = has(voPrintBackground);
}

void DocumentViewer::LoadHtmlFile(const std::string& fileName) { LoadDocument(fileName, fkHtml); }
void DocumentViewer::LoadPlainTextFile(const std::string& fileName) { LoadDocument(fileName, fkText); }
void DocumentViewer::LoadPictureFile(const std::string& fileName) { LoadDocument(fileName, fkImage); }

void DocumentViewer::LoadDocument(const std::string& fileName, ViewerFileType type) {
  if (processing_ || fileName.empty()) return;
  const AnchorSplit split = SplitAnchor(fileName);
  const std::string file = AbsolutePath(std::string(split.file));
  // The reader may hold `file` by reference because LoadSource calls it before returning. A
  // picture has no source text; BuildDocument makes a one-image page from the file name instead.
  LoadSource(file, std::string(split.anchor), type, [&file, type]() -> std::string {
    if (type == fkImage) return {};
    return ReadWholeFile(file);
  });
}

void DocumentViewer::LoadHtmlText(std::string source, const std::string& baseFileName) {
  if (processing_) return;
  // An empty base means the working folder. The "./" keeps its final slash through AbsolutePath,
  // and that slash makes LoadSource skip the check for an existing file.
  const std::string file = AbsolutePath(baseFileName.empty() ? "./" : baseFileName);
  // The text is moved out, so this reader can be called only once.
  LoadSource(file, {}, fkHtml, [&source] { return std::move(source); });
  // The text has no file of its own; only its folder served to resolve references.
}

void DocumentViewer::SetProcessing(bool on) {
  processing_ = on;
  if (OnProcessing) OnProcessing(*this, on);
}

void DocumentViewer::LoadSource(const std::string& fileName, const std::string& anchor,
                                ViewerFileType type, const std::function<std::string()>& read) {
  (void)anchor;  // scrolling to an anchor is interactive; paging starts at the top
  // NoteMeta writes only the fields the new document declares, so without this reset the author or
  // refresh of the document before would show through.
  refreshDelay_ = 0;
  refreshUrl_.clear();
  metaAuthor_.clear();
  metaDescription_.clear();
  metaKeywords_.clear();
  SetProcessing(true);
  // The destructor runs on every way out, exceptions included, so `processing_` can't stay set and
  // block later loads, and a handler sees psEnding even after a failed load.
  struct Finish {
    DocumentViewer& v;
    ~Finish() {
      if (v.OnProgress) v.OnProgress(v, psEnding, 100);
      v.SetProcessing(false);
    }
  } finish{*this};

  const bool isTextSource = fileName.empty() || fileName.back() == '/';
  struct stat st{};
  // Checked before PrepareDocument clears the tree, so a missing file, or a name that is no
  // regular file, throws while the earlier sections are still there.
  if (!isTextSource && (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
    throw std::system_error(ENOENT, std::generic_category(), "Can't locate file: " + fileName);
  }
  if (OnProgress) OnProgress(*this, psStarting, 0);
  loading_ = true;
  PrepareDocument();
  // BuildDocument resolves names against `currentFile_`, so this has to be set before the parse.
  currentFile_ = fileName;
  fileType_ = type;
  source_ = read();
  // The handler gets `source_` itself, so what it leaves there is what gets parsed.
  if (OnParseBegin) OnParseBegin(*this, source_);
  try {
    BuildDocument(type);
  } catch (...) {
    // A failed parse still reports its end and lays out whatever was built, so the layout figures
    // match the tree, before the exception goes on to the caller.
    if (OnParseEnd) OnParseEnd(*this);
    if (!hiddenForPaging_) LayoutAtOwnWidth();
    loading_ = false;
    throw;
  }
  if (OnParseEnd) OnParseEnd(*this);
  if (!hiddenForPaging_) LayoutAtOwnWidth();
  // The document holds all it needs of the source; a hidden viewer never shows it.
  if (hiddenForPaging_) std::string().swap(source_);
  loading_ = false;
  // `processing_` is still set here, so a load started inside the handler does nothing. The
  // handler has to keep the delay and URL and load after this call has returned.
  if (refreshDelay_ > 0 && OnMetaRefresh) OnMetaRefresh(*this, refreshDelay_, refreshUrl_);
}

void DocumentViewer::PrepareDocument() {
  document_->Clear();
  // Pictures no document uses any more stay for as many loads as the cache holds.
  if (!document_->ImageCache) document_->ImageCache = std::make_shared<StringBitmapList>();
  document_->ImageCache->SetCacheLimit(imageCacheCount_);
  document_->ImageCache->PurgeIdle();
  DocumentDefaults defaults;
  defaults.FontName = DefFontName;
  defaults.PreFontName = DefPreFontName;
  defaults.MarginWidth = MarginWidth;
  defaults.MarginHeight = MarginHeight;
  defaults.Charset = CharSet;
  defaults.UnderlineLinks = (htOptions_ & OptionBit(voNoLinkUnderline)) == 0;
  defaults.HoverActive = (htOptions_ & OptionBit(voOverLinksActive)) != 0;
  defaults.Background = defBackground_;
  defaults.LinkColor = DefHotSpotColor;
  defaults.HoverColor = DefOverLinkColor;
  defaults.VisitedColor = DefVisitedLinkColor;
  defaults.FontColor = DefFontColor;
  defaults.FontSize = DefFontSize;
  SetDefaults(*document_, defaults);
  document_->Styles->Media = media_;
  document_->BackgroundColor = defBackground_;
  document_->Settings.ImagesOn = ViewImages;
}

// Hooks for links, sounds and includes are set only when the viewer has a handler for them. The
// meta hook is always set, because NoteMeta collects author, description and keywords with or
// without OnMeta.
void DocumentViewer::BuildDocument(ViewerFileType type) {
  BuilderHooks hooks;
  hooks.Names = DocumentNames(currentFile_);
  hooks.Names.ServerRoot = ServerRoot;
  hooks.ExpandName = [this](const std::string& name) { return ExpandName(name); };
  hooks.OnMeta = [this](const std::string& httpEq, const std::string& name, const std::string& content) {
    NoteMeta(httpEq, name, content);
  };
  if (OnLink) {
    hooks.OnLink = [this](const std::string& rel, const std::string& rev, const std::string& href) {
      OnLink(*this, rel, rev, href);
    };
  }
  if (OnSoundRequest) {
    hooks.OnSound = [this](const std::string& src, int loop, bool terminate) {
      OnSoundRequest(*this, src, loop, terminate);
    };
  }
  if (OnInclude) {
    hooks.OnInclude = [this](const std::string& command, std::vector<std::string> params) {
      return OnInclude(*this, command, std::move(params));
    };
  }
  BuildResult result;
  switch (type) {
    case fkHtml:
      if (OnSoundRequest) OnSoundRequest(*this, {}, 0, true);  // stops a background sound
      result = ParseHtmlDocument(source_, *document_, hooks);
      break;
    case fkText: result = ParseTextDocument(source_, *document_, hooks); break;
    case fkImage: {
      // The made-up page gets fresh hooks with nothing but the names, so it can't trigger handlers
      // meant for a real document.
      BuilderHooks picture;
      picture.Names = hooks.Names;
      result = ParseHtmlDocument("<img src=\"" + DocumentNames::FileUrl(currentFile_) + "\">", *document_, picture);
      break;
    }
  }
  title_ = result.DocTitle;
  // Each document has its own base, or none: names never resolve against an earlier one's.
  base_ = result.DocBase;
  metaCodePage_ = result.CodePage;
  baseTarget_ = result.DocBaseTarget;
}

// For a refresh of "5; url=next.html" the text before the semicolon gives a delay of 5 and the
// text after "url=" the address. Without a semicolon the whole content must be the number.
// Refreshes are noted only when OnMetaRefresh is set, and a later valid one replaces an earlier
// one.
void DocumentViewer::NoteMeta(const std::string& httpEq, const std::string& name, const std::string& content) {
  if (OnMeta) OnMeta(*this, httpEq, name, content);
  if (ascii::EqualsIgnoreCase(name, "author")) metaAuthor_ = content;
  if (ascii::EqualsIgnoreCase(name, "description")) metaDescription_ = content;
  if (ascii::EqualsIgnoreCase(name, "keywords")) metaKeywords_ = content;
  if (!OnMetaRefresh || !ascii::EqualsIgnoreCase(httpEq, "refresh")) return;
  const size_t semicolon = content.find(';');
  const std::string delayText = content.substr(0, semicolon);
  int32_t delay = -1;
  try {
    size_t used = 0;
    delay = std::stoi(delayText, &used);
    // The number must fill the whole text: "5s" uses one of two characters and is refused. Empty
    // or too large numbers make stoi throw and end up as -1 as well.
    if (used != delayText.size()) delay = -1;
  } catch (const std::exception&) {
    delay = -1;
  }
  if (delay < 0) return;
  const size_t url = ascii::FindIgnoreCase(content, "url=");
  refreshUrl_ = url == std::string::npos ? std::string() : content.substr(url + 4);
  // LoadSource reports a refresh only for a delay above 0, so an immediate refresh is stored as 1.
  refreshDelay_ = delay == 0 ? 1 : delay;
}

std::string DocumentViewer::ExpandName(const std::string& name) const {
  const DocumentNames& names = document_->Settings.Names;
  std::string expanded = names.LocalPath(name);
  // A name of another scheme or machine stays a URL.
  if (expanded.empty()) expanded = names.Url(name);
  if (OnFilenameExpanded) {
    std::string changed = expanded;
    // The handler takes a mutable viewer while this method is const, hence the casts. Whatever it
    // leaves in `changed` becomes the result.
    const_cast<DocumentViewer*>(this)->OnFilenameExpanded(*const_cast<DocumentViewer*>(this), changed);
    expanded = changed;
  }
  return expanded;
}

int32_t DocumentViewer::BorderWidth() const { return BorderStyle == voNone ? 0 : 2; }

// Stores the height, the widest line (at most 6000) and the width used; the scroll bar decisions
// read these afterwards, so each call replaces the figures of the one before.
int32_t DocumentViewer::LayOutAt(int32_t width) {
  int32_t widest = 0;
  int32_t position = 0;
  documentHeight_ = document_->LayOut(screen_, 0, width, Height - BorderWidth(), 0, widest, position);
  widestLine_ = std::min(widest, 6000);
  layoutWidth_ = width;
  return documentHeight_;
}

// A document that fits may still need the bar, because a horizontal bar would cover its last 17
// units. With a Height of 150 and a border of 2 the client height is 148: a height of 149 needs
// the bar at once, and one of 135 needs it only if the widest line also exceeds the width, since
// 135 is at least 131. The first test takes the bar's own width off as well.
bool DocumentViewer::NeedsVerticalBar(int32_t height, int32_t widest, int32_t width, bool firstTest) const {
  const int32_t client = Height - BorderWidth();
  if (height > client) return true;
  if (ScrollBars != ssHorizontal && ScrollBars != ssBoth) return false;
  const int32_t barLessWidth = firstTest ? width - kScrollBarWidth : width;
  return height >= client - kScrollBarWidth && widest > barLessWidth;
}

void DocumentViewer::LayoutAtOwnWidth() {
  const int32_t available = Width - BorderWidth();
  if (ScrollBars == ssNone || ScrollBars == ssHorizontal) {
    // No vertical bar can appear in these styles, so the full width is final.
    LayOutAt(available);
  } else if ((htOptions_ & OptionBit(voShowVScroll)) != 0 || source_.size() > 9999) {
    // With the bar forced, or with a source above 9999 bytes, the trial at full width is skipped
    // and one layout is enough.
    LayOutAt(available - kScrollBarWidth);
  } else {
    const int32_t height = LayOutAt(available);
    if (NeedsVerticalBar(height, widestLine_, available, true)) {
      // Room for the bar changes the line breaks, so the need is tested again on the narrower
      // layout. If the bar proves unnecessary, a third layout restores the full width.
      const int32_t narrower = LayOutAt(available - kScrollBarWidth);
      if (!NeedsVerticalBar(narrower, widestLine_, available, false)) LayOutAt(available);
    }
  }
  // No flag records the choice above; a layout narrower than the available width means that room
  // was left for the bar.
  vScrollShown_ = ScrollBars != ssNone && ScrollBars != ssHorizontal && layoutWidth_ < available;
  hScrollShown_ = (ScrollBars == ssHorizontal || ScrollBars == ssBoth) && widestLine_ > layoutWidth_;
}

// Keeps just the pages of the result; nullopt from Paginate is passed on.
std::optional<MetafileList> DocumentViewer::PaginateToMetafiles(int32_t width, int32_t height) {
  std::optional<PagedDocument> paged = Paginate(PagingRequest{width, height, height, false});
  if (!paged) return std::nullopt;
  return std::move(paged->pages);
}

std::optional<PagedDocument> DocumentViewer::Paginate(const PagingRequest& request) {
  if (processing_ || document_->Count() == 0) return std::nullopt;
  PagedDocument paged;
  PageCutterOptions options;
  options.width = request.width;
  options.height = request.height;
  options.firstHeight = request.firstHeight;
  // The options point into `paged`, which must therefore stay in place until CutIntoPages returns.
  // A null pointer here means that no running heads are wanted.
  options.runningHeads = request.runningHeads ? &paged.heads : nullptr;
  options.fitWidth = request.fitWidth;
  options.widest = &paged.widest;
  options.afterPage = [] { ProcessMessages(); };
  options.marks = pageMarks_;
  if (hiddenForPaging_) {
    paged.pages = CutIntoPages(*document_, options);
  } else {
    // Cutting works on a copy so that `document_` keeps the layout at its own width, which the
    // height and scroll bar figures describe.
    std::unique_ptr<SectionList> copy = document_->CreateCopy();
    paged.pages = CutIntoPages(*copy, options);
  }
  return paged;
}

DocumentDetails DocumentViewer::Details() const {
  // Meta contents come as the document's bytes: UTF-8 when they read as UTF-8, else in
  // the code page the document declared (or the 8-bit default).
  const auto text = [this](const std::string& bytes) {
    const std::u16string wide = Utf8ToUtf16(bytes);
    // A replacement character marks bytes that aren't UTF-8. A lone 0xE9 at the end of a word, for
    // example, sends the text through the declared code page, or through the default if none was
    // declared or it isn't supported.
    if (wide.find(u'\uFFFD') == std::u16string::npos) return bytes;
    const int codePage = metaCodePage_ > 0 && IsCodePageSupported(metaCodePage_) ? metaCodePage_ : kDefaultAnsiCodePage;
    return Utf16ToUtf8(DecodeCodePage(codePage, bytes));
  };
  DocumentDetails details;
  details.title = Utf16ToUtf8(title_);
  details.author = text(metaAuthor_);
  details.description = text(metaDescription_);
  details.keywords = text(metaKeywords_);
  // Without a style list `details.page` keeps its initial value.
  if (document_->Styles) details.page = document_->Styles->Page;
  return details;
}

}  // namespace folium
