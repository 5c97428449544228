#pragma once
// PdfDocument: the PDF file being built. It owns the object registry, the catalog, the
// document information, the page tree, the fonts, the XObject registry, destinations and
// outlines, and one canvas that draws on the newest page; it writes the whole file in one
// pass at the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/name_list.h"
#include "pdf/pdf_date.h"
#include "pdf/pdf_dictionary_wrapper.h"
#include "pdf/pdf_geometry.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_xref.h"
#include "platform/geometry.h"
#include "platform/work_queue.h"

namespace folium {

class ByteStream;
class PdfCanvas;
class PdfDestination;
class PdfFont;
class PdfOutlineEntry;
class PdfOutlineRoot;
class PdfPage;
class PdfStream;
class PdfXObject;
class PdfImage;
class Dib;

enum PdfPaperSize : uint8_t { psA4 = 0, psA5 = 1, psA3 = 2, psLetter = 3, psLegal = 4, psUserDefined = 5 };

// The portrait width (cx) and height (cy) in points of a paper size; A4's for
// psUserDefined.
Size PaperPoints(PdfPaperSize paper);

enum PdfAnnotationSubType : uint8_t {
  asTextNotes, asLink, asSound, asFreeText, asStamp, asSquare, asCircle, asStrikeOut,
  asHighlight, asUnderline, asInk, asFileAttachment, asPopup
};

class PdfDocument {
 public:
  static constexpr std::string_view kProducer = "Corvane PDF engine 1.12";
  // The header of a file that is not archival but has an image with a soft mask.
  static constexpr std::string_view kHeaderWithSoftMasks = "%PDF-1.4\n";

  // CodePage 0 means the system's default ANSI code page.
  explicit PdfDocument(bool WithOutlines = false, int CodePage = 0, bool PdfA1 = false);
  virtual ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // --- settings ---
  bool WithOutlines() const { return withOutlines_; }
  int CodePage() const { return codePage_; }
  int Charset() const { return charset_; }
  bool PdfA1() const { return pdfA1_; }
  // Stores the flag and rebuilds the structure, whatever the value: info values, pages,
  // fonts, images and destinations are discarded; paper size, orientation and JPEG
  // quality stay.
  void SetPdfA1(bool value);
  PdfPaperSize PaperSize() const { return paperSize_; }
  // Every value but psUserDefined sets PageWidth and PageHeight (portrait).
  void SetPaperSize(PdfPaperSize value);
  int32_t PageWidth() const { return pageWidth_; }
  int32_t PageHeight() const { return pageHeight_; }
  void SetPageWidth(int32_t value) { pageWidth_ = value; }
  void SetPageHeight(int32_t value) { pageHeight_ = value; }
  bool Landscape() const { return pageHeight_ < pageWidth_; }
  // Swaps PageWidth and PageHeight when the shape differs from the one asked for.
  void SetLandscape(bool value);
  bool Compression() const { return compression_; }
  int JpegQuality() const { return jpegQuality_; }
  void SetJpegQuality(int value) { jpegQuality_ = value; }
  // Pixels per inch of the reference screen; a metafile pixel is 72 / ScreenDpi points.
  int ScreenDpi() const { return screenDpi_; }

  // Switches of the fonts, all off. EmbedTrueTypeFonts embeds subsets of the TrueType
  // fonts, except those of the families in EmbedExclusions (archival files embed every
  // font whatever these say); EmbedWholeFontFiles embeds whole files instead of subsets.
  // StandardFontsReplace and UseGlyphShaping are not acted on.
  bool StandardFontsReplace = false;
  bool EmbedTrueTypeFonts = false;
  bool EmbedWholeFontFiles = false;
  std::vector<std::string> EmbedExclusions;
  bool UseGlyphShaping = false;
  // Deflates each page's contents on a helper thread once the next page starts, and the
  // rest of the streams on two threads at the save; off, the save deflates every stream
  // on the caller's thread. The file is the same either way.
  bool CompressAhead = true;
  // The installed TrueType families (UTF-8) the fonts have asked for, in the order asked.
  std::vector<std::string>& FontFamilies() { return fontFamilies_; }
  // How a family's installed spelling is found, when it is installed: the font system's
  // answer unless set (tests stand in for machines with other fonts).
  std::function<std::optional<std::string>(std::string_view)> InstalledFamilyName;

  // The class AddPage instantiates.
  using PageFactory = std::function<std::unique_ptr<PdfPage>(PdfDocument&)>;
  void SetPageFactory(PageFactory factory) { pageFactory_ = std::move(factory); }

  // --- structure ---
  PdfXref& Xref() { return *xref_; }
  PdfTrailer& Trailer() { return *trailer_; }
  PdfCatalog& Catalog() { return *catalog_; }
  // Created on first use (the rebuild always creates one).
  PdfInfo& Info();
  PdfDictionary& RootPages() { return *rootPages_; }
  // "%PDF-1.3", or "%PDF-1.4" in an archival file or once an image has a soft mask.
  const std::string& HeaderText() const { return header_; }
  PdfCanvas& Canvas() { return *canvas_; }
  const std::vector<PdfPage*>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // With PdfA1 only (else nullptr): the output-intent dictionary inside the catalog's
  // "OutputIntents" (where a destination ICC profile goes) and the metadata stream.
  PdfDictionary* OutputIntent() const { return outputIntent_; }
  PdfStream* Metadata() const { return metadata_; }

  // A new page of PageWidth x PageHeight; it becomes the canvas's page. Raises
  // EPdfInvalidOperation "AddPage" when there is no root pages dictionary.
  virtual PdfPage* AddPage();
  // A new stream with the document's code page and compression, registered.
  PdfStream* CreateStream();

  // --- saving ---
  // The complete file; date 0 means now. Raises EPdfInvalidOperation "GetPage" before
  // writing anything when the document has no page.
  virtual void WriteToStream(ByteStream& stream, DateTime modDate = 0);
  // Writes into a temporary file beside the target and renames it over the target only
  // when the whole file was written. On any failure the temporary file is removed, an
  // earlier file of that name is untouched and the result is false. `modDate` as above.
  bool WriteToFile(const std::string& fileName, DateTime modDate = 0);

  // --- fonts ---
  // Takes the font into the font list and names it "F<n>".
  PdfFont* RegisterFont(std::unique_ptr<PdfFont> font);
  const std::vector<std::unique_ptr<PdfFont>>& Fonts() const { return fonts_; }
  // One of the twelve Latin standard fonts ("Helvetica", "Times-Bold", ...), created on
  // first use; in an archival file the embedded TrueType font that replaces it. Raises
  // EPdfInvalidValue "SetFont %s" for any other name.
  PdfFont* StandardFont(std::string_view baseFont);

  // --- XObjects ---
  // Raises EPdfInvalidValue "RegisterXObject: no AObject", "RegisterXObject: no XObject",
  // "RegisterXObject: dup name %s". Registers the object in the cross-reference table when
  // needed, appends it to the XObject list and stores its "Name".
  void RegisterXObject(PdfXObject* object, std::string_view name);
  // Registers a new XObject (it must not be registered yet). Raises EPdfInvalidValue
  // "AddXObject: dup name %s" and "AddXObject: invalid TPdfImage %s".
  PdfXObject* AddXObject(std::string_view name, std::unique_ptr<PdfXObject> image);
  // The first registered XObject with that "Name", or nullptr.
  PdfXObject* FindXObject(std::string_view name) const;
  PdfArray& XObjectList() { return *xobjects_; }
  // The image of the bitmap: one found by size and fingerprint among those made before,
  // else a new one named "CorImg<n>" (n = the XObjects registered so far), JPEG-encoded
  // when JpegQuality is not 0. With a box (points) it is drawn there with DrawXObjectAt.
  // nullptr, drawing nothing, for an empty bitmap. A mask (black: transparent) goes with
  // the image as its stencil (PdfImage); the same bitmap with another mask, or none, is
  // another image. A coverage (8 bits per pixel of the bitmap's size, 0 transparent to
  // 255 opaque) takes the mask's place: with pixels partly covered it becomes the
  // image's soft mask, which raises the file's header to PDF 1.4; in an archival file,
  // or with every pixel wholly covered or not at all, it becomes a stencil of the pixels
  // less than half covered. (pdf_image.cpp)
  PdfImage* DrawBitmap(const Dib& bitmap, const PdfBox* box = nullptr, const Dib* mask = nullptr,
                       const Dib* coverage = nullptr);

  // --- destinations, links and outlines ---
  PdfDestination* NewDestination();
  // Raises EPdfInvalidOperation "TPdfDocument.Document is null" without a page and
  // EPdfInvalidValue "Duplicated or void bookmark name "%s"" for an empty or known name.
  // Links waiting for the name get their "Dest".
  PdfDestination* AddNamedDestination(std::string_view name, float y);
  PdfDictionary* AddAnnotation(PdfAnnotationSubType kind, const PdfRect& rect);
  // A link (with an invisible border) to the named destination; one not known yet waits
  // for it.
  PdfDictionary* AddLink(const PdfRect& rect, std::string_view name);
  // A link (with an invisible border) that opens the URI, written as given.
  PdfDictionary* AddUriLink(const PdfRect& rect, std::string_view uri);
  // Nothing without an outline tree. Raises "TPdfDocument.Document is null" without a page.
  // The title is UTF-8, so that a heading in any script keeps its text.
  PdfOutlineEntry* AddOutlineEntry(std::string_view title, int32_t level, float y);
  std::unique_ptr<PdfArray> DestinationArray(const PdfDestination& destination) const;
  PdfOutlineRoot* OutlineRoot() const { return outlineRoot_; }
  const NameList& DestinationNames() const { return destinationNames_; }
  int PendingLinkCount() const { return pendingLinkCount_; }

  // Keeps a wrapper (outline entries and the like) until the document is rebuilt.
  template <class T>
  T* AddWrapper(std::unique_ptr<T> wrapper) {
    T* p = wrapper.get();
    wrappers_.push_back(std::move(wrapper));
    return p;
  }

 protected:
  void Rebuild();

 private:
  void FinishOutlines();
  void WriteMetadata();
  void SetFileIdentifier();
  // Archival files: the sRGB profile as the output intent's destination profile (made
  // once), and the print flag on every annotation.
  void AttachOutputProfile();
  void MarkAnnotationsPrintable();
  // Hands a stream nothing writes to any more to the helper thread for deflating; with
  // `release` its uncompressed data goes once deflated.
  void CompressAheadOf(PdfStream& stream, bool release);

  bool withOutlines_;
  int codePage_;
  int charset_;
  bool pdfA1_;
  PdfPaperSize paperSize_ = psA4;
  int32_t pageWidth_ = 595;
  int32_t pageHeight_ = 842;
  bool compression_ = true;
  int jpegQuality_ = 0;
  int screenDpi_;
  std::vector<std::string> fontFamilies_;
  PageFactory pageFactory_;

  std::unique_ptr<PdfXref> xref_;
  std::unique_ptr<PdfTrailer> trailer_;
  std::string header_;
  PdfCatalog* catalog_ = nullptr;
  PdfInfo* info_ = nullptr;
  PdfDictionary* rootPages_ = nullptr;
  PdfDictionary* outputIntent_ = nullptr;
  PdfStream* metadata_ = nullptr;
  std::unique_ptr<PdfCanvas> canvas_;
  std::vector<PdfPage*> pages_;
  std::vector<std::unique_ptr<PdfFont>> fonts_;
  std::unique_ptr<PdfArray> xobjects_;
  std::unordered_map<std::string, PdfXObject*> xobjectsByName_;
  // Images by the CRC-32 part of their fingerprint, for DrawBitmap.
  std::unordered_multimap<uint32_t, PdfImage*> imagesByFingerprint_;
  std::vector<std::unique_ptr<PdfDictionaryWrapper>> wrappers_;
  std::vector<std::unique_ptr<PdfDestination>> destinations_;
  NameList destinationNames_;
  // Links waiting for a destination of their name, by name.
  std::unordered_map<std::string, std::vector<PdfDictionary*>> pendingLinks_;
  int pendingLinkCount_ = 0;
  PdfOutlineRoot* outlineRoot_ = nullptr;
  PdfOutlineEntry* lastOutlineEntry_ = nullptr;
  std::vector<PdfOutlineEntry*> outlineEntries_;  // in creation order, root first
  // Last, so that it stops before the streams it may be reading are freed.
  std::unique_ptr<WorkQueue> compressor_ = std::make_unique<WorkQueue>();
};

}  // namespace folium
