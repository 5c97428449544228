/*
 * Builds a PDF as a registry of numbered objects and writes it out as one file. Rebuild lays down
 * the skeleton of trailer, catalog, information and page tree; AddPage and the XObject methods
 * then add to it, while fonts are kept in a list of their own. Raw pointers to registered objects
 * hold until the next Rebuild. WriteToStream first completes what depends on the whole document,
 * then writes objects, cross-reference table and trailer in that order, noting offsets on the way.
 * WriteToFile wraps this in a temporary file and a rename.
 */
#include "pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "pdf/file_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_font_truetype.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_write.h"
#include "pdf/srgb_profile.h"
#include "platform/geometry.h"

namespace folium {
namespace {

struct PaperDimensions {
  int32_t width;
  int32_t height;
};

// Portrait sizes in points (1/72 inch): Letter is 8.5 x 11 inches, so 612 x 792. The rows follow
// the values of PdfPaperSize; psUserDefined has no row, so it must be ruled out before indexing.
constexpr PaperDimensions kPaper[] = {
    {595, 842},   // A4
    {419, 595},   // A5
    {842, 1190},  // A3
    {612, 792},   // Letter
    {612, 1008},  // Legal
};

// Escapes text for element content. Quotes stay as they are, so the result does not suit attribute
// values. Going byte by byte is sound for UTF-8, where the bytes of a multi-byte character are
// above 127 and match no case.
void AppendXmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
}

}  // namespace

PdfDocument::PdfDocument(bool WithOutlines, int CodePage, bool PdfA1)
    : withOutlines_(WithOutlines),
      codePage_(CodePage != 0 ? CodePage : SystemAnsiCodePage()),
      charset_(CharsetOfCodePage(codePage_)),
      pdfA1_(PdfA1),
      screenDpi_(kScreenDpi) {
  // The canvas must exist before Rebuild, which takes its page away. Its factor turns screen
  // pixels into points: at 96 pixels per inch it would be 0.75.
  SetPaperSize(psA4);
  canvas_ = std::make_unique<PdfCanvas>(this, 72.0f / static_cast<float>(screenDpi_));
  Rebuild();
}

// Defined here because the header only forward-declares classes that unique_ptr members have to
// delete.
PdfDocument::~PdfDocument() = default;

void PdfDocument::SetPdfA1(bool value) {
  pdfA1_ = value;
  Rebuild();
}

Size PaperPoints(PdfPaperSize paper) {
  // A paper of no name is the one a new document starts with.
  const PaperDimensions& d = paper < psUserDefined ? kPaper[paper] : kPaper[psA4];
  return Size{d.width, d.height};
}

void PdfDocument::SetPaperSize(PdfPaperSize value) {
  paperSize_ = value;
  // A named size resets the page to portrait, so SetLandscape has to come after it. psUserDefined
  // keeps the current width and height.
  if (value < psUserDefined) {
    pageWidth_ = kPaper[value].width;
    pageHeight_ = kPaper[value].height;
  }
}

void PdfDocument::SetLandscape(bool value) {
  // A4 is 595 x 842, so asking for landscape swaps to 842 x 595, and asking again changes nothing.
  if (value != Landscape()) std::swap(pageWidth_, pageHeight_);
}

// The registry owns the dictionary, the trailer refers to it and the wrapper list owns the
// PdfInfo; info_ is a shortcut that Rebuild clears.
PdfInfo& PdfDocument::Info() {
  if (!info_) {
    auto* dict = xref_->Add(std::make_unique<PdfDictionary>(xref_.get()));
    trailer_->Attributes().PutItem("Info", dict);
    info_ = AddWrapper(std::make_unique<PdfInfo>(codePage_));
    info_->SetData(dict);
  }
  return *info_;
}

void PdfDocument::Rebuild() {
  // Forget everything that points into the old registry before freeing it.
  compressor_->Cancel();
  // These pointers and lists lead to objects owned by the registry or by wrappers_, so they are
  // emptied first. A new member that points to such objects needs a line here too, or it would
  // dangle after SetPdfA1.
  lastOutlineEntry_ = nullptr;
  outlineRoot_ = nullptr;
  outlineEntries_.clear();
  canvas_->SetPage(nullptr);
  pages_.clear();
  fonts_.clear();
  xobjectsByName_.clear();
  imagesByFingerprint_.clear();
  xobjects_.reset();
  destinationNames_.Clear();
  pendingLinks_.clear();
  pendingLinkCount_ = 0;
  destinations_.clear();
  wrappers_.clear();
  catalog_ = nullptr;
  info_ = nullptr;
  rootPages_ = nullptr;
  outputIntent_ = nullptr;
  metadata_ = nullptr;
  trailer_.reset();

  // The assignment frees the old registry together with the objects it owns.
  xref_ = std::make_unique<PdfXref>();
  // An archival file marks itself as binary with a comment of bytes above 127.
  header_ = pdfA1_ ? "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.3\n";
  trailer_ = std::make_unique<PdfTrailer>(xref_.get());
  xobjects_ = std::make_unique<PdfArray>(xref_.get());

  auto* catalogDict = xref_->Add(std::make_unique<PdfDictionary>(xref_.get()));
  catalogDict->AddName("Type", "Catalog");
  trailer_->Attributes().PutItem("Root", catalogDict);
  catalog_ = AddWrapper(std::make_unique<PdfCatalog>());
  // SetData has to precede SetPageLayout, which writes into the dictionary.
  catalog_->SetData(catalogDict);
  catalog_->SetPageLayout(plSinglePage);

  if (withOutlines_) {
    outlineRoot_ = AddWrapper(std::make_unique<PdfOutlineRoot>(*this));
    outlineEntries_.push_back(outlineRoot_);
    catalogDict->PutItem("Outlines", outlineRoot_->Data());
  }

  // info_ was cleared above, so this call creates the dictionary that the next two lines fill
  // through info_.
  Info();
  info_->Data()->AddAnsiText("Producer", kProducer);
  info_->SetCreationDate(NowDateTime());

  rootPages_ = xref_->Add(std::make_unique<PdfDictionary>(xref_.get()));
  // SetPages below looks at this "Type" and would ignore the dictionary without it. "Kids" and
  // "Count" are made now because AddPage looks them up and updates them.
  rootPages_->AddName("Type", "Pages");
  rootPages_->PutItem("Kids", std::make_unique<PdfArray>(xref_.get()));
  rootPages_->AddNumber("Count", 0);
  catalog_->SetPages(rootPages_);

  if (pdfA1_) {
    auto intents = std::make_unique<PdfArray>(xref_.get());
    auto intent = std::make_unique<PdfDictionary>(xref_.get());
    intent->AddName("Type", "OutputIntent");
    intent->AddName("S", "GTS_PDFA1");
    intent->AddAnsiText("OutputConditionIdentifier", kSrgbConditionIdentifier);
    intent->AddAnsiText("RegistryName", "http://www.color.org");
    intent->AddAnsiText("Info", kSrgbConditionIdentifier);
    // The pointer is taken before the move; the object keeps its address when the array becomes
    // its owner. AttachOutputProfile uses it at the save.
    outputIntent_ = intent.get();
    intents->AddElement(std::move(intent));
    catalogDict->PutItem("OutputIntents", std::move(intents));
    metadata_ = CreateStream();
    // Archival readers must find the packet without decoding it.
    metadata_->FilterList().DropNameEntry("FlateDecode");
    metadata_->StreamDict().AddName("Subtype", "XML");
    metadata_->StreamDict().AddName("Type", "Metadata");
    catalogDict->PutItem("Metadata", metadata_);
  }
}

// PrepareCompressAhead decides whether the stream goes to the queue; when it returns false nothing
// is queued.
void PdfDocument::CompressAheadOf(PdfStream& stream, bool release) {
  if (stream.PrepareCompressAhead()) stream.CompressAhead(*compressor_, release);
}

PdfStream* PdfDocument::CreateStream() {
  return xref_->Add(std::make_unique<PdfStream>(*this));
}

// Links the new page both ways, through "Kids" and "Parent", and gives it empty resources and a
// contents stream. The canvas is switched to it last, when these are in place.
PdfPage* PdfDocument::AddPage() {
  if (!rootPages_) throw EPdfInvalidOperation("AddPage");
  // Nothing writes to a page's contents once the next page starts.
  if (CompressAhead && !pages_.empty()) {
    // The uncompressed data may be released, as the canvas is about to move on to the new page.
    if (auto* contents = dynamic_cast<PdfStream*>(pages_.back()->ValueOf("Contents"))) CompressAheadOf(*contents, true);
  }
  std::unique_ptr<PdfPage> created = pageFactory_ ? pageFactory_(*this) : std::make_unique<PdfPage>(*this);
  PdfPage* page = xref_->Add(std::move(created));
  pages_.push_back(page);
  PdfArray* kids = rootPages_->PdfArrayOf("Kids");
  kids->AddElement(page);
  // Taken from the array itself, so that "Count" and "Kids" agree: after the third page both say
  // 3.
  rootPages_->PdfNumberOf("Count")->SetValue(kids->ItemCount());

  page->AddName("Type", "Page");
  page->PutItem("Parent", rootPages_);
  auto resources = std::make_unique<PdfDictionary>(xref_.get());
  resources->PutItem("Font", std::make_unique<PdfDictionary>(xref_.get()));
  resources->PutItem("XObject", std::make_unique<PdfDictionary>(xref_.get()));
  resources->PutItem("ProcSet", PdfArray::FromNames({"PDF", "Text", "ImageC"}, xref_.get()));
  page->PutItem("Resources", std::move(resources));
  page->PutItem("Contents", CreateStream());
  canvas_->SetPage(page);
  return page;
}

// --- fonts ---

PdfFont* PdfDocument::RegisterFont(std::unique_ptr<PdfFont> font) {
  if (!font) throw EPdfInvalidValue("RegisterFont");
  // The size is read before the font is added, so the first font is "F0" and the second "F1".
  // Names stay unique as long as fonts are only added between rebuilds.
  font->SetResourceName("F" + std::to_string(fonts_.size()));
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

PdfFont* PdfDocument::StandardFont(std::string_view baseFont) {
  // The standard fonts cannot be embedded, and an archival file embeds every font: the
  // TrueType family made to replace the standard one stands in.
  if (pdfA1_) return TrueTypeStandIn(*this, baseFont);
  // The cast keeps a font of another class with the same name from being returned as the standard
  // one.
  for (const auto& f : fonts_) {
    if (dynamic_cast<PdfStandardFont*>(f.get()) && f->FontName() == baseFont) return f.get();
  }
  // The font is constructed before it is registered, so a name its constructor refuses leaves the
  // list as it was.
  return RegisterFont(std::make_unique<PdfStandardFont>(*this, baseFont));
}

// --- XObjects ---

void PdfDocument::RegisterXObject(PdfXObject* object, std::string_view name) {
  if (!object) throw EPdfInvalidValue("RegisterXObject: no AObject");
  if (object->StreamDict().TypeName() != "XObject") throw EPdfInvalidValue("RegisterXObject: no XObject");
  // Only a registered object can be referred to from the pages; the registry owns it.
  if (object->Kind() != okIndirect) throw EPdfInvalidOperation("RegisterXObject");
  // An object that already has a "Name" counts as registered and keeps that name, even if another
  // is asked for now.
  if (object->StreamDict().ValueOf("Name")) return;
  if (FindXObject(name)) throw EPdfInvalidValue("RegisterXObject: dup name " + std::string(name));
  xobjects_->AddElement(object);
  object->StreamDict().AddName("Name", name);
  xobjectsByName_.emplace(std::string(name), object);
}

PdfXObject* PdfDocument::AddXObject(std::string_view name, std::unique_ptr<PdfXObject> image) {
  // The checks come before the image enters the registry, so a refused image is freed and takes up
  // no object number.
  if (FindXObject(name)) throw EPdfInvalidValue("AddXObject: dup name " + std::string(name));
  if (!image || image->StreamDict().TypeName() != "XObject" || !image->StreamDict().ValueOf("Subtype")) {
    throw EPdfInvalidValue("AddXObject: invalid TPdfImage " + std::string(name));
  }
  PdfXObject* object = xref_->Add(std::move(image));
  RegisterXObject(object, name);
  return object;
}

PdfXObject* PdfDocument::FindXObject(std::string_view name) const {
  // The map is keyed by std::string without a transparent hash, so the view has to be copied for
  // the lookup.
  auto it = xobjectsByName_.find(std::string(name));
  return it == xobjectsByName_.end() ? nullptr : it->second;
}

// --- saving ---

void PdfDocument::WriteMetadata() {
  // Builds the XMP packet as one string from the information dictionary. WriteToStream must have
  // set the modification date before, since both dates are written without asking whether they are
  // present.
  PdfInfo& info = Info();
  std::string x;
  x.reserve(2048);
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"CorPdf\">";
  x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">";
  auto isoDate = [](DateTime d) {
    HeapMemoryStream m;
    PdfWrite w(m, 1252);
    w.AddIsoDate(d);
    return w.ToText();
  };
  auto text = [&](const std::string& ansi) {
    std::string escaped;
    // Conversion comes before escaping, as the packet is UTF-8 while the information texts are in
    // the document's code page.
    AppendXmlText(escaped, AnsiTextToUtf8(ansi, codePage_));
    return escaped;
  };
  x += "<xmp:CreateDate>" + isoDate(info.CreationDate()) + "</xmp:CreateDate>";
  x += "<xmp:ModifyDate>" + isoDate(info.ModDate()) + "</xmp:ModifyDate>";
  // Archival readers check that every entry of the information dictionary has its twin
  // here with the same value, so the packet holds exactly the entries the dictionary has.
  auto has = [&](std::string_view key) { return info.Data()->ValueOf(key) != nullptr; };
  if (has("Creator")) x += "<xmp:CreatorTool>" + text(info.Creator()) + "</xmp:CreatorTool>";
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
  // Title and subject are language alternatives with an x-default entry and the author is an
  // ordered list, the forms XMP uses for these Dublin Core properties.
  if (has("Title")) {
    x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text(info.Title()) +
         "</rdf:li></rdf:Alt></dc:title>";
  }
  if (has("Author")) {
    x += "<dc:creator><rdf:Seq><rdf:li xml:lang=\"x-default\">" + text(info.Author()) +
         "</rdf:li></rdf:Seq></dc:creator>";
  }
  if (has("Subject")) {
    x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text(info.Subject()) +
         "</rdf:li></rdf:Alt></dc:description>";
  }
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";
  if (has("Keywords")) x += "<pdf:Keywords>" + text(info.Keywords()) + "</pdf:Keywords>";
  // Written from the constant that Rebuild also puts into the dictionary, so the two agree; a
  // change of the dictionary entry alone would part them.
  x += "<pdf:Producer>" + std::string(kProducer) + "</pdf:Producer>";
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">";
  // Part 1 with conformance B declares the file as PDF/A-1b.
  x += "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>";
  x += "</rdf:Description>";
  x += "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // A second save writes the packet again, not twice.
  metadata_->ClearContent();
  metadata_->ContentWriter().AddText(x);
}

void PdfDocument::SetFileIdentifier() {
  // Seeded from the clock, so each save makes a new identifier.
  std::mt19937 random(static_cast<uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  uint8_t bytes[16];
  for (int i = 0; i < 4; ++i) {
    // The top bit is cleared and the low byte goes first: 0x12345678 becomes 78 56 34 12. Four
    // such values fill the 16 bytes, written as 32 hex digits.
    const uint32_t v = random() & 0x7FFFFFFF;
    for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  const std::string id = "<" + HexOfBytes(bytes) + ">";
  auto ids = std::make_unique<PdfArray>(xref_.get());
  // The first identifier is meant to stay through later updates of a file and the second to
  // change; in a newly written file they are equal.
  ids->AddElement(std::make_unique<PdfRawText>(id));
  ids->AddElement(std::make_unique<PdfRawText>(id));
  trailer_->Attributes().PutItem("ID", std::move(ids));
}

void PdfDocument::AttachOutputProfile() {
  // Without an output intent the file is not archival; with a profile present, an earlier save has
  // done the work.
  if (!outputIntent_ || outputIntent_->ValueOf("DestOutputProfile")) return;
  const std::vector<uint8_t>& profile = SrgbIccProfile();
  if (profile.empty()) throw EPdfInvalidOperation("DestOutputProfile");
  PdfStream* icc = CreateStream();
  // The number of colour components in the profile: three for RGB.
  icc->StreamDict().AddNumber("N", 3);
  icc->ContentWriter().AddBytes(profile.data(), profile.size());
  outputIntent_->PutItem("DestOutputProfile", icc);
}

void PdfDocument::MarkAnnotationsPrintable() {
  for (PdfPage* page : pages_) {
    PdfArray* annots = page->PdfArrayOf("Annots");
    for (int i = 0; annots && i < annots->ItemCount(); ++i) {
      auto* annot = dynamic_cast<PdfDictionary*>(annots->ItemAt(i));
      // Flags an annotation already has are left alone. A page without "Annots" ends the inner
      // loop at once, and elements that are not dictionaries are passed over.
      if (annot && !annot->ValueOf("F")) annot->AddNumber("F", 4);  // print
    }
  }
}

void PdfDocument::WriteToStream(ByteStream& stream, DateTime modDate) {
  // Called for its exception alone: a document without a page is refused here, before a byte is
  // written.
  canvas_->GetPage();
  // Has to come before WriteMetadata, which copies this date into the packet.
  Info().SetModDate(modDate != 0 ? modDate : NowDateTime());
  if (PdfDestination* open = catalog_->OpenAction()) {
    catalog_->Data()->PutItem("OpenAction", DestinationArray(*open));
  } else {
    // An earlier save may have stored an entry for a destination that has since been cleared.
    catalog_->Data()->DropItem("OpenAction");
  }
  if (withOutlines_) FinishOutlines();
  for (const auto& font : fonts_) font->FinishFont();
  if (pdfA1_) {
    WriteMetadata();
    SetFileIdentifier();
    AttachOutputProfile();
    MarkAnnotationsPrintable();
  }

  // Taken after the steps above, as they can register objects: AttachOutputProfile adds a stream.
  // An object added after this point would be left out of the file.
  const int32_t count = xref_->EntryCount();
  if (CompressAhead) {
    // A page still being deflated is waited for by its stream before it is looked at.
    for (int32_t n = 1; n < count; ++n) {
      // The uncompressed data is kept here, unlike in AddPage.
      if (auto* s = dynamic_cast<PdfStream*>(xref_->Entry(n).Object.get())) CompressAheadOf(*s, false);
    }
    // The queue is finished before the first object is written, because the loop below reads the
    // same streams.
    compressor_->Finish();
  }

  PdfWrite w(stream, codePage_);
  w.AddText(header_);
  // Entry 0 is the head of the free list in a cross-reference table and has no object to write.
  for (int32_t n = 1; n < count; ++n) {
    PdfXrefEntry& e = xref_->Entry(n);
    // Noted right before the object is written, because WriteTable lists these offsets and a
    // reader jumps to them.
    e.ByteOffset = w.OutputOffset();
    e.Object->WriteObject(w);
  }
  trailer_->SetXrefAddress(w.OutputOffset());
  xref_->WriteTable(w);
  // "Size" is the highest object number plus one: nine objects and entry 0 make 10. It must be set
  // before the trailer is written below.
  trailer_->Attributes().PdfNumberOf("Size")->SetValue(count);
  w.AddText("trailer\n");
  trailer_->Attributes().WriteValue(w);
  w.AddText("\nstartxref\n").AddInteger(trailer_->XrefAddress()).AddText("\n%%EOF\n");
  w.Flush();
}

bool PdfDocument::WriteToFile(const std::string& fileName, DateTime modDate) {
  if (fileName.empty()) return false;
  const size_t slash = fileName.rfind('/');
  // The temporary file goes into the target's folder, as rename cannot cross file systems.
  // "/tmp/a.pdf" gives "/tmp/", slash included; "a.pdf" gives ".", and the slash is added when the
  // name is put together.
  const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);

  std::random_device entropy;
  std::string tempName;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    const uint32_t tag = entropy();
    const uint8_t tagBytes[4] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                                 static_cast<uint8_t>(tag >> 16), static_cast<uint8_t>(tag >> 24)};
    tempName = folder + (slash == std::string::npos ? "/" : "") + ".folium-" + HexOfBytes(tagBytes) + ".pdf.tmp";
    // O_EXCL makes the call fail if the name exists, so a file of someone else is never opened.
    // Only that failure leads to another name; others, such as a missing folder, end the attempt.
    fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = false;
  try {
    // The stream lives inside the try block, so it is gone before the descriptor is closed below.
    FileStream file(fd);
    WriteToStream(file, modDate);
    // Buffered bytes have to reach the descriptor before fsync can put them on disk.
    file.Flush();
    // Keep the permissions of the file being replaced.
    struct stat old{};
    if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    // Syncing before the rename keeps the target name from pointing at a file whose data was lost
    // in a crash.
    ok = ::fsync(fd) == 0;
  } catch (...) {
    ok = false;
  }
  // A write error can show up as late as close, so its result counts too, and the rename waits for
  // it.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tempName.c_str(), fileName.c_str()) != 0) ok = false;
  // Also reached when the rename itself failed, so no temporary file stays behind.
  if (!ok) ::unlink(tempName.c_str());
  return ok;
}

}  // namespace folium
