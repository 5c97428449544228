#include "converter/folium.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "converter/page_setup.h"
#include "pdf/byte_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_text.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/host_hooks.h"

namespace folium {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

bool NamesExistingFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// The hidden form a windowed host would parent the viewer to: here only the owner of
// the viewer for the length of one conversion.
struct ViewerHost {
  std::unique_ptr<PagedViewer> viewer;
};

// Points times the scale factor, in extended precision and truncated, as page metafile
// sides are measured.
int32_t PageSide(double points, float scaleFactor) {
  return static_cast<int32_t>(static_cast<long double>(points) * scaleFactor);
}

// CSS pixels of a length in points.
constexpr double kCssPixelsPerPoint = 96.0 / 72.0;

// A page the size of the others with nothing drawn on it.
Metafile BlankPage(int32_t width, int32_t height) {
  Metafile page(width, height);
  MetafileCanvas(page).Finish();
  return page;
}

// Collects the PDF in a caller's string.
class StringStream : public ByteStream {
 public:
  explicit StringStream(std::string& bytes) : bytes_(bytes) { bytes_.clear(); }
  void Write(const uint8_t* data, size_t size) override { bytes_.append(reinterpret_cast<const char*>(data), size); }
  int64_t Position() const override { return static_cast<int64_t>(bytes_.size()); }
  std::string ReadAll() const override { return bytes_; }

 private:
  std::string& bytes_;
};

}  // namespace

FoliumWriteException::FoliumWriteException(std::string fileName, std::error_code cause)
    : FoliumException("PDF bestand " + fileName + " kan niet worden geschreven" +
                      (cause ? ": " + cause.message() : std::string())),
      fileName_(std::move(fileName)),
      cause_(cause) {}

Folium::Folium(ViewerFactory factory)
    : CreationDate(NowDateTime()), viewerFactory_(std::move(factory)) {}

int32_t Folium::MetafileSide(int32_t points, float scaleFactor) {
  // Extended precision, then truncation: 595 x 1.29999995 = 773.49997 gives 773.
  return static_cast<int32_t>(static_cast<long double>(points) * scaleFactor);
}

std::string Folium::DerivePdfFileName(const std::string& htmlFile, const std::string& extension) {
  const size_t slash = htmlFile.find_last_of('/');
  const size_t dot = htmlFile.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? htmlFile.substr(0, dot) : htmlFile) + extension;
}

void Folium::Convert() {
  if (viewer_ != nullptr) throw FoliumException("Er loopt al een conversie");
  if (!NamesExistingFile(HtmlFile)) {
    if (HtmlFile.empty() && HtmlData.empty() && HtmlSource.empty()) throw FoliumException("HtmlData is leeg");
    if (!HtmlFile.empty()) throw FoliumException("HTML bestand niet gevonden");
  }
  if (!HtmlFile.empty()) {
    if (PDFFile.empty()) PDFFile = DerivePdfFileName(HtmlFile, Extention);
    ConvertFile(HtmlFile, PDFFile, PaperSize, Orientation);
  } else {
    if (PDFFile.empty() && PDFBuffer == nullptr) throw FoliumException("PDF bestand is leeg");
    if (!HtmlSource.empty()) {
      ConvertHtmlSource(HtmlSource, PDFFile, PaperSize, Orientation);
    } else {
      ConvertHtmlData(HtmlData, PDFFile, PaperSize, Orientation);
    }
  }
}

void Folium::OpenPDF() {
  if (!NamesExistingFile(PDFFile)) throw FoliumException("PDF bestand " + PDFFile + " bestaat niet");
  OpenWithDesktop(PDFFile);
}

void Folium::ConvertFile(const std::string& htmlFile, const std::string& pdfFile,
                         folium::PaperSize paperSize, folium::Orientation orientation) {
  ConvertWith([&htmlFile](PagedViewer& viewer) { viewer.LoadHtmlFile(htmlFile); }, pdfFile,
              paperSize, orientation);
}

void Folium::ConvertHtmlData(const std::u16string& htmlData, const std::string& pdfFile,
                             folium::PaperSize paperSize, folium::Orientation orientation) {
  // The text is already decoded: handed over as UTF-8 behind a byte-order mark, which
  // the reader trusts over anything the text says of its character set, no character is
  // lost to an 8-bit code page.
  ConvertHtmlSource("\xEF\xBB\xBF" + Utf16ToUtf8(htmlData), pdfFile, paperSize, orientation);
}

void Folium::ConvertHtmlSource(std::string source, const std::string& pdfFile, folium::PaperSize paperSize,
                               folium::Orientation orientation) {
  std::error_code ec;
  const std::filesystem::path folder = BaseFolder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(BaseFolder);
  const std::string base = (folder / "").string();
  ConvertWith(
      [&source, &base](PagedViewer& viewer) { viewer.LoadHtmlText(std::move(source), base); },
      pdfFile, paperSize, orientation);
}

void Folium::ConvertWith(const std::function<void(PagedViewer&)>& load,
                         const std::string& pdfFile, folium::PaperSize paperSize,
                         folium::Orientation orientation) {
  ViewerHost host;
  host.viewer = viewerFactory_();
  // Nobody sees this viewer: its document is paged as it is, without a second tree.
  host.viewer->SetHiddenForPaging(true);
  if (MediaType == mtPrint) {
    // Media features measure the host's paper: the document's own @page size is not
    // known before its style sheets are read.
    const Size paper = HostPaper();
    host.viewer->SetMedia(MediaContext{mtPrint, paper.cx * kCssPixelsPerPoint, paper.cy * kCssPixelsPerPoint});
  }
  viewer_ = host.viewer.get();
  try {
    Fire(OnHtmlLoadStart);
    try {
      load(*viewer_);
    } catch (...) {
      Fire(OnHtmlLoadEnd);
      throw;
    }
    Fire(OnHtmlLoadEnd);
    RenderPages(*viewer_, pdfFile, paperSize, orientation);
  } catch (...) {
    viewer_ = nullptr;
    throw;
  }
  viewer_ = nullptr;
}

Size Folium::HostPaper() const {
  Size paper = PageWidth > 0 && PageHeight > 0 ? Size{PageWidth, PageHeight}
                                               : PaperPoints(static_cast<PdfPaperSize>(PaperSize));
  if ((Orientation == foLandscape) != (paper.cy < paper.cx)) std::swap(paper.cx, paper.cy);
  return paper;
}

void Folium::RenderPages(PagedViewer& viewer, const std::string& pdfFile,
                         folium::PaperSize paperSize, folium::Orientation orientation) {
  PdfDocument doc(WithOutlines, 0, false);
  MetafileList pages;
  std::vector<RunningHeads> heads;
  PageSetup setup;
  std::optional<PageBands> bands;
  BandValues values;
  int32_t width = 0;
  contentCut_ = false;
  Fire(OnStartPrepare);
  try {
    PDFFile = pdfFile;
    PaperSize = paperSize;
    Orientation = orientation;
    doc.SetPdfA1(PDFA1);  // rebuilds the structure, so it comes before the information
    const DocumentDetails details = viewer.Details();
    const auto own = [&](const std::string& value, const std::string& documents) {
      return value.empty() && InfoFromDocument ? Utf8ToAnsiText(documents, doc.CodePage()) : value;
    };
    PdfInfo& info = doc.Info();
    info.SetCreator("Folium");
    info.SetCreationDate(CreationDate);
    info.SetModDate(ModDate.value_or(NowDateTime()));
    info.SetAuthor(own(Author, details.author));
    info.SetKeywords(own(Keywords, details.keywords));
    info.SetSubject(own(Subject, details.description));
    info.SetTitle(own(Title, details.title));
    doc.SetPaperSize(static_cast<PdfPaperSize>(PaperSize));
    doc.SetLandscape(Orientation == foLandscape);
    // The document's page rules count only when it was read for print.
    const PageRules rules = MediaType == mtPrint ? details.page : PageRules();
    const Size paper = HostPaper();
    setup = ResolvePageSetup(
        PageSetupRequest{paper.cx, paper.cy, KeepPaper, PageMargins{MarginTop, MarginRight, MarginBottom, MarginLeft},
                         DefaultMargin},
        rules);
    if (setup.paperWidth != doc.PageWidth() || setup.paperHeight != doc.PageHeight()) {
      doc.SetPaperSize(psUserDefined);
      doc.SetPageWidth(setup.paperWidth);
      doc.SetPageHeight(setup.paperHeight);
    }
    viewer.SetDefBackground(kWhite);
    viewer.SetPageMarks(PageMarkOptions{WithLinks, WithOutlines});
    doc.SetJpegQuality(JPEGCompression);
    doc.EmbedTrueTypeFonts = EmbedFonts;
    bands.emplace(Header, Footer, rules);
    // One layout serves every page: its width is that of the narrower page area.
    const auto areaWidth = [&](const PageBox& m) { return PageSide(doc.PageWidth() - m.left - m.right, ScaleFactor); };
    const auto areaHeight = [&](const PageBox& m) { return PageSide(doc.PageHeight() - m.top - m.bottom, ScaleFactor); };
    width = std::min(areaWidth(setup.margins), areaWidth(setup.firstMargins));
    const int32_t height = areaHeight(setup.margins);
    const int32_t firstHeight = areaHeight(setup.firstMargins);
    std::optional<PagedDocument> paged = viewer.Paginate(
        PagingRequest{width, height, firstHeight, bands->NeedsHeads(), ShrinkToFit ? width * kMaxShrink : 0});
    // A document without sections still makes a PDF: one blank page.
    if (paged) {
      pages = std::move(paged->pages);
      heads = std::move(paged->heads);
      contentCut_ = !pages.empty() && paged->widest > pages.front().width();
    } else {
      pages.push_back(BlankPage(width, firstHeight));
    }
    pageCount_ = static_cast<int32_t>(pages.size());
    values.title = Title.empty() ? details.title : AnsiTextToUtf8(Title, doc.CodePage());
    values.webPage = HtmlFile;
    SetBandMoment(values, ModDate.value_or(NowDateTime()));
  } catch (...) {
    Fire(OnEndPrepare);
    throw;
  }
  Fire(OnEndPrepare);

  const int32_t count = static_cast<int32_t>(pages.size());
  Fire(OnStartProgress);
  FireProgress(1, count, 1);
  try {
    const float unitPoints = doc.Canvas().DeviceFactor();
    // The centring shift moves the page's drawing right and down: replayed with the
    // shift as drawing offsets, the page gives the operators a copy drawn at the shift
    // would, without recording that copy first. Pages with margins start at them instead.
    const bool noMargins = setup.margins.IsZero() && setup.firstMargins.IsZero();
    const float shift = CenterPage && noMargins ? kCenterShift * unitPoints : 0.0f;
    values.pages = count;
    for (int32_t i = 0; i < count; ++i) {
      FireProgress(1, count, i + 1);
      doc.AddPage();
      const PageBox& margins = i == 0 ? setup.firstMargins : setup.margins;
      // Pages made wider than the page area for wide content shrink back to it.
      const float shrink = pages[i].width() > width ? static_cast<float>(width) / static_cast<float>(pages[i].width()) : 1.0f;
      doc.Canvas().DrawMetafile(pages[i], shrink, shift + static_cast<float>(margins.left),
                                -shift - static_cast<float>(margins.top));
      pages[i] = Metafile();  // each page's records go once replayed
      if (bands->Empty()) continue;
      values.page = i + 1;
      values.heads = static_cast<size_t>(i) < heads.size() ? heads[i] : RunningHeads();
      const BandPage page{doc.PageWidth(), doc.PageHeight(), margins};
      if (std::optional<Metafile> text = bands->DrawText(page, values, unitPoints)) doc.Canvas().DrawMetafile(*text);
      // An HTML band is laid out on a page as tall as the paper and shows what fits in
      // its margin, from the top: a line too tall for the margin is cut, not lost to a
      // second page.
      const double headerBottom = margins.top - Header.Spacing;
      const double footerTop = doc.PageHeight() - margins.bottom + Footer.Spacing;
      const int32_t paperUnits = PageSide(doc.PageHeight(), ScaleFactor);
      for (const auto& [header, top, bottom] : {std::tuple{true, 0.0, headerBottom},
                                               std::tuple{false, footerTop, double(doc.PageHeight())}}) {
        if (bottom <= top) continue;
        std::optional<Metafile> html = bands->DrawHtml(header, values, width, paperUnits, viewerFactory_);
        if (!html) continue;
        PdfCanvas& canvas = doc.Canvas();
        canvas.SaveState();
        canvas.Rectangle(0, static_cast<float>(doc.PageHeight() - bottom), static_cast<float>(doc.PageWidth()),
                         static_cast<float>(bottom - top));
        canvas.Clip();
        canvas.NewPath();
        canvas.DrawMetafile(*html, 1.0f, static_cast<float>(margins.left), -static_cast<float>(top));
        canvas.RestoreState();
      }
    }
    pages.clear();
    if (PDFBuffer != nullptr) {
      StringStream bytes(*PDFBuffer);
      doc.WriteToStream(bytes, ModDate.value_or(0));
    } else if (errno = 0; !doc.WriteToFile(pdfFile, ModDate.value_or(0))) {
      throw FoliumWriteException(pdfFile, std::error_code(errno, std::generic_category()));
    }
  } catch (...) {
    Fire(OnEndProgress);
    throw;
  }
  Fire(OnEndProgress);
}

void Folium::Fire(const NotifyEvent& event) {
  if (event) event(*this);
}

void Folium::FireProgress(int32_t min, int32_t max, int32_t position) {
  if (OnProgressEvent) OnProgressEvent(*this, min, max, position);
}

}  // namespace folium
