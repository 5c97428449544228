#include "converter/folium.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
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

// A page the size of the others with nothing drawn on it.
Metafile BlankPage(int32_t width, int32_t height) {
  Metafile page(width, height);
  MetafileCanvas(page).Finish();
  return page;
}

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
    if (PDFFile.empty()) throw FoliumException("PDF bestand is leeg");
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
  const std::string base = (std::filesystem::current_path(ec) / "").string();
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

void Folium::RenderPages(PagedViewer& viewer, const std::string& pdfFile,
                         folium::PaperSize paperSize, folium::Orientation orientation) {
  PdfDocument doc(WithOutlines, 0, false);
  MetafileList pages;
  Fire(OnStartPrepare);
  try {
    PDFFile = pdfFile;
    PaperSize = paperSize;
    Orientation = orientation;
    doc.SetPdfA1(PDFA1);  // rebuilds the structure, so it comes before the information
    PdfInfo& info = doc.Info();
    info.SetCreator("Folium");
    info.SetCreationDate(CreationDate);
    info.SetModDate(NowDateTime());
    info.SetAuthor(Author);
    info.SetKeywords(Keywords);
    info.SetSubject(Subject);
    info.SetTitle(Title);
    doc.SetPaperSize(static_cast<PdfPaperSize>(PaperSize));
    doc.SetLandscape(Orientation == foLandscape);
    viewer.SetDefBackground(kWhite);
    viewer.SetPageMarks(PageMarkOptions{WithLinks, WithOutlines});
    doc.SetJpegQuality(JPEGCompression);
    doc.EmbedTrueTypeFonts = EmbedFonts;
    const int32_t height = MetafileSide(doc.PageHeight(), ScaleFactor);
    const int32_t width = MetafileSide(doc.PageWidth(), ScaleFactor);
    std::optional<MetafileList> paged = viewer.PaginateToMetafiles(width, height);
    // A document without sections still makes a PDF: one blank page.
    if (paged) {
      pages = std::move(*paged);
    } else {
      pages.push_back(BlankPage(width, height));
    }
    pageCount_ = static_cast<int32_t>(pages.size());
  } catch (...) {
    Fire(OnEndPrepare);
    throw;
  }
  Fire(OnEndPrepare);

  const int32_t count = static_cast<int32_t>(pages.size());
  Fire(OnStartProgress);
  FireProgress(1, count, 1);
  try {
    for (int32_t i = 0; i < count; ++i) {
      FireProgress(1, count, i + 1);
      doc.AddPage();
      // The centring shift moves the page's drawing right and down: replayed with the
      // shift as drawing offsets, the page gives the operators a copy drawn at the shift
      // would, without recording that copy first.
      const float shift = CenterPage ? kCenterShift * doc.Canvas().DeviceFactor() : 0.0f;
      doc.Canvas().DrawMetafile(pages[i], 1.0f, shift, -shift);
      pages[i] = Metafile();  // each page's records go once replayed
    }
    pages.clear();
    errno = 0;
    if (!doc.WriteToFile(pdfFile)) {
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
