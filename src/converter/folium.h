#pragma once
// Folium: the converter component. A host sets the properties, assigns the events it
// wants and calls Convert; one HTML file (or a piece of HTML text) becomes one PDF file.
// The component lays nothing out and writes no PDF syntax itself: a viewer it creates
// for the call loads the document and cuts it into page metafiles, and a PDF document
// replays each metafile onto a page. Everything runs on the caller's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "converter/page_bands.h"
#include "pdf/pdf_date.h"
#include "styles/media_query.h"
#include "viewer/paged_viewer.h"

namespace folium {

// The ordinal is the PDF document's paper size.
enum PaperSize : uint8_t { foA4 = 0, foA5 = 1, foA3 = 2, foLetter = 3, foLegal = 4 };
enum Orientation : uint8_t { foPortrait = 0, foLandscape = 1 };

class FoliumException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The PDF file could not be written; `cause` is the system's reason when one is known.
class FoliumWriteException : public FoliumException {
 public:
  FoliumWriteException(std::string fileName, std::error_code cause);
  const std::string& FileName() const { return fileName_; }
  std::error_code Cause() const { return cause_; }

 private:
  std::string fileName_;
  std::error_code cause_;
};

class Folium {
 public:
  using NotifyEvent = std::function<void(Folium& Sender)>;
  using ProgressEvent =
      std::function<void(Folium& Sender, int32_t Min, int32_t Max, int32_t Position)>;
  using ViewerFactory = std::function<std::unique_ptr<PagedViewer>()>;

  // The platform's nearest 32-bit float to 1.3 (bit pattern 3FA66666).
  static constexpr float kDefaultScaleFactor = 1.3f;
  // CenterPage moves each page's drawing this many metafile units right and down.
  static constexpr int32_t kCenterShift = 10;

  // Loads through DocumentViewer. (Inline, so that a program that supplies its own
  // viewers links without the HTML layers.)
  Folium() : Folium([] { return CreateDocumentViewer(); }) {}
  // A converter whose conversions load through viewers the factory makes.
  explicit Folium(ViewerFactory factory);
  Folium(const Folium&) = delete;
  Folium& operator=(const Folium&) = delete;

  // --- properties: plain fields, nothing validates or reacts on a change ---
  std::string Author = "Dravenna";
  std::string Extention = ".pdf";
  DateTime CreationDate;  // the moment of construction
  // The moment the PDF counts as changed and bands print as [date] and [time]; the
  // moment of writing when unset.
  std::optional<DateTime> ModDate;
  std::string Keywords;
  std::string Subject;
  std::string Title;
  float ScaleFactor = kDefaultScaleFactor;
  bool CenterPage = true;
  bool PDFA1 = false;
  int32_t JPEGCompression = 80;
  folium::PaperSize PaperSize = foA4;
  folium::Orientation Orientation = foPortrait;
  std::u16string HtmlData;
  // HTML as the bytes of a file (standard input, say), converted when HtmlFile is empty;
  // read exactly as a file is, its character set decided once, by the reader. Taken
  // before HtmlData when both are set.
  std::string HtmlSource;
  std::string HtmlFile;
  // The folder relative names in HtmlSource and HtmlData are read from; the current
  // folder when empty.
  std::string BaseFolder;
  std::string PDFFile = "Output.pdf";
  // When set, the PDF goes into this string instead of PDFFile (which is then neither
  // needed nor touched).
  std::string* PDFBuffer = nullptr;
  // Embeds subsets of the 8-bit TrueType fonts too (archival files embed every font
  // whatever this says).
  bool EmbedFonts = false;
  // Links stay clickable: link annotations over the linked text and images.
  bool WithLinks = true;
  // The headings h1 to h6 become the PDF's outline (bookmarks), nested by level.
  bool WithOutlines = false;

  // --- the printed page ---
  // Paper of any size in points, used instead of PaperSize when both are above 0
  // (Orientation still turns it).
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  // Margins in points. A side left unset takes the document's @page margin when the
  // document is read for print, else DefaultMargin. The page area (the paper less the
  // margins, times ScaleFactor) is the width the document is laid out at; each page's
  // content starts at its top-left margin. CenterPage shifts pages only when every
  // margin is 0.
  std::optional<double> MarginTop;
  std::optional<double> MarginBottom;
  std::optional<double> MarginLeft;
  std::optional<double> MarginRight;
  double DefaultMargin = 0;
  // The document's @page size does not replace the paper.
  bool KeepPaper = false;
  // The medium the document's style sheets are read for: print reads @media print and
  // @page rules, and skips what is for the screen alone.
  folium::MediaType MediaType = mtScreen;
  // Author, Keywords, Subject and Title left empty take the document's meta author,
  // keywords and description and its title element.
  bool InfoFromDocument = false;
  // Running text in the margins of every page (page_bands.h).
  PageBand Header;
  PageBand Footer;
  // Content wider than the page area (a long preformatted line, a wide table) makes the
  // document laid out at the content's width and every page shrunk by one factor to the
  // paper, so font sizes agree from page to page; at most to 1 / kMaxShrink. Unset, such
  // content is cut at the paper's edge.
  bool ShrinkToFit = false;
  static constexpr int32_t kMaxShrink = 3;

  // Pages of the last conversion that got past paging.
  int32_t PageCount() const { return pageCount_; }
  // The last conversion cut content at the paper's edge (wider than shrinking allowed,
  // or wider than the page area when not shrinking).
  bool ContentCut() const { return contentCut_; }

  NotifyEvent OnEndPrepare;
  NotifyEvent OnEndProgress;
  NotifyEvent OnHtmlLoadEnd;
  NotifyEvent OnHtmlLoadStart;
  NotifyEvent OnStartPrepare;
  NotifyEvent OnStartProgress;
  ProgressEvent OnProgressEvent;

  // Validates the inputs (FoliumException with the component's messages) and runs one
  // conversion. A PDF file that cannot be written raises FoliumWriteException; nothing
  // is left under its name then, and an earlier file of that name is untouched.
  void Convert();
  // Opens PDFFile with the desktop's application for it.
  void OpenPDF();

  // The page metafile size for a PDF page of the given points: each side times
  // ScaleFactor, truncated.
  static int32_t MetafileSide(int32_t points, float scaleFactor);
  // `htmlFile` with the part from the last point of its name replaced by `extension`
  // (appended when the name has no point).
  static std::string DerivePdfFileName(const std::string& htmlFile, const std::string& extension);

 private:
  void ConvertFile(const std::string& htmlFile, const std::string& pdfFile,
                   folium::PaperSize paperSize, folium::Orientation orientation);
  void ConvertHtmlData(const std::u16string& htmlData, const std::string& pdfFile,
                       folium::PaperSize paperSize, folium::Orientation orientation);
  // HTML bytes read as a file in the current folder would be.
  void ConvertHtmlSource(std::string source, const std::string& pdfFile, folium::PaperSize paperSize,
                         folium::Orientation orientation);
  // Hosts a viewer for `load`, then renders its pages.
  void ConvertWith(const std::function<void(PagedViewer&)>& load, const std::string& pdfFile,
                   folium::PaperSize paperSize, folium::Orientation orientation);
  void RenderPages(PagedViewer& viewer, const std::string& pdfFile,
                   folium::PaperSize paperSize, folium::Orientation orientation);
  // The host's paper in points, turned to Orientation.
  Size HostPaper() const;
  void Fire(const NotifyEvent& event);
  void FireProgress(int32_t min, int32_t max, int32_t position);

  ViewerFactory viewerFactory_;
  int32_t pageCount_ = 0;
  bool contentCut_ = false;
  // The viewer of the running conversion; set only while one runs.
  PagedViewer* viewer_ = nullptr;
};

}  // namespace folium
