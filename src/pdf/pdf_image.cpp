/*
 * Turns bitmaps into PDF image objects and draws them, storing a picture that comes again only
 * once. DrawBitmap first settles which mask counts, then fingerprints the bitmap with that mask
 * and looks for a registered image with the same values; a new PdfImage is built only when none
 * matches. The constructor writes the pixels as JPEG, palette indexes or RGB and then hangs at
 * most one mask on the image, as a stream of its own.
 */
#include "pdf/pdf_image.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pdf/byte_stream.h"
#include "pdf/jpeg_encoder.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "platform/dib.h"

namespace folium {
namespace {

// The two simple sums of the fingerprint: a multiplicative rolling hash and a
// rotate-and-add sum. Each part is summed separately and the parts combined by xor.
uint32_t RollingMul(std::span<const uint8_t> data) {
  uint32_t h = 0;
  for (const uint8_t b : data) h = h * 31u + b;
  return h;
}
uint32_t RollingRotate(std::span<const uint8_t> data) {
  // From a zero start, leading zero bytes would leave the sum at zero; from this one each of them
  // rotates it.
  uint32_t h = 0x9E3779B9u;
  for (const uint8_t b : data) h = ((h << 5) | (h >> 27)) + b;
  return h;
}

// zlib's checksums take lengths of at most 4 GiB - 1 at a time.
template <class F>
uLong Continue(F f, uLong value, std::span<const uint8_t> data) {
  // A 2.5 GiB span takes three calls. Empty data never reaches f, which matters because zlib
  // answers a null buffer with its start value and would lose the sum so far.
  constexpr size_t kChunk = 1u << 30;
  while (!data.empty()) {
    const size_t n = std::min(data.size(), kChunk);
    value = f(value, data.data(), static_cast<uInt>(n));
    data = data.subspan(n);
  }
  return value;
}

// Lets the JPEG encoder append to a stream's content writer.
class WriterSink : public ByteStream {
 public:
  explicit WriterSink(PdfWrite& w) : w_(w) {}
  void Write(const uint8_t* data, size_t size) override { w_.AddBytes(data, size); }
  int64_t Position() const override { return w_.OutputOffset(); }
  std::string ReadAll() const override { return w_.ToText(); }

 private:
  PdfWrite& w_;
};

}  // namespace

ImageFingerprint FingerprintOf(const Dib& bitmap, const Dib* mask, const Dib* coverage) {
  ImageFingerprint f;
  uLong crc = crc32(0, nullptr, 0);
  uLong adler = adler32(0, nullptr, 0);
  for (const Dib* part : {&bitmap, mask, coverage}) {
    if (!part) continue;
    const std::vector<uint8_t> header = part->InfoBytes();
    const std::span<const uint8_t> bits(part->bits());
    f.values[0] ^= RollingMul(header) ^ RollingMul(bits);
    f.values[1] ^= RollingRotate(header) ^ RollingRotate(bits);
    // Both checksums run on from part to part, so they depend on the order of the parts, which the
    // xor of the first two values does not.
    crc = Continue(crc32, Continue(crc32, crc, header), bits);
    adler = Continue(adler32, Continue(adler32, adler, header), bits);
  }
  f.values[2] = static_cast<uint32_t>(crc);
  f.values[3] = static_cast<uint32_t>(adler);
  return f;
}

PdfImage::PdfImage(PdfDocument& doc, const Dib& bitmap, int jpegQuality, const Dib* mask, const Dib* coverage)
    : PdfXObject(doc), width_(bitmap.width()), height_(bitmap.height()) {
  // Thrown before anything is put into the dictionary.
  if (bitmap.empty()) throw EPdfInvalidValue("TPdfImage");
  PdfDictionary& d = StreamDict();
  d.AddName("Type", "XObject");
  d.AddName("Subtype", "Image");
  // Quality 0 means no JPEG. When WriteJpeg returns false it has left no content or color space
  // behind, so the lossless branches start afresh.
  if (jpegQuality != 0 && WriteJpeg(bitmap, jpegQuality)) {
    jpeg_ = true;
  } else if (bitmap.bitCount() <= 8) {
    WriteIndexed(bitmap);
  } else {
    WriteRgb(bitmap);
  }
  d.AddNumber("Width", width_);
  d.AddNumber("Height", height_);
  // True of all three forms: WriteIndexed widens 1-bit and 4-bit pixels to a byte each.
  d.AddNumber("BitsPerComponent", 8);
  // Coverage wins over a mask, so the image gets SMask or Mask, not both.
  if (coverage && !coverage->empty()) {
    AddSoftMask(doc, *coverage);
  } else if (mask && !mask->empty()) {
    AddStencilMask(doc, *mask);
  }
}

namespace {

// A registered image of the given size that another image names as its mask.
PdfStream* NewMaskImage(PdfDocument& doc, int32_t width, int32_t height) {
  PdfStream* mask = doc.CreateStream();
  PdfDictionary& d = mask->StreamDict();
  d.AddName("Type", "XObject");
  d.AddName("Subtype", "Image");
  d.AddNumber("Width", width);
  d.AddNumber("Height", height);
  return mask;
}

}  // namespace

void PdfImage::AddSoftMask(PdfDocument& doc, const Dib& coverage) {
  PdfStream* soft = NewMaskImage(doc, coverage.width(), coverage.height());
  soft->StreamDict().AddName("ColorSpace", "DeviceGray");
  soft->StreamDict().AddNumber("BitsPerComponent", 8);
  PdfWrite& w = soft->ContentWriter();
  // Coverage holds one byte per pixel; only width bytes of each row are written, which leaves out
  // any padding.
  for (int32_t y = 0; y < coverage.height(); ++y) w.AddBytes(coverage.Row(y), static_cast<size_t>(coverage.width()));
  StreamDict().PutItem("SMask", soft);
}

void PdfImage::AddStencilMask(PdfDocument& doc, const Dib& mask) {
  PdfStream* stencil = NewMaskImage(doc, mask.width(), mask.height());
  stencil->StreamDict().PutItem("ImageMask", std::make_unique<PdfRawText>("true"));
  stencil->StreamDict().AddNumber("BitsPerComponent", 1);
  // A stencil's 1 bits leave the page as it is, its 0 bits let the image paint.
  PdfWrite& w = stencil->ContentWriter();
  std::vector<uint8_t> row((static_cast<size_t>(mask.width()) + 7) / 8);
  for (int32_t y = 0; y < mask.height(); ++y) {
    // The buffer is reused and the loop below only sets bits, so bits of the row before would
    // otherwise remain.
    std::fill(row.begin(), row.end(), 0);
    // Black pixels, judged by the low 24 bits of the color, become 1 bits with the leftmost pixel
    // highest: x = 10 sets 0x20 in byte 1.
    for (int32_t x = 0; x < mask.width(); ++x)
      if ((mask.PixelColor(x, y) & 0xFFFFFF) == 0) row[static_cast<size_t>(x) >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    w.AddBytes(row.data(), row.size());
  }
  StreamDict().PutItem("Mask", stencil);
}

void PdfImage::WriteIndexed(const Dib& bitmap) {
  // "<", 256 entries of six hex digits and a space, ">": 1794 characters.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string palette;
  palette.reserve(1794);
  palette.push_back('<');
  const auto& entries = bitmap.palette();
  for (size_t i = 0; i < 256; ++i) {
    // Short palettes are filled up with default entries, so the table always matches the highest
    // index of 255 declared below.
    const RgbQuad q = i < entries.size() ? entries[i] : RgbQuad{};
    for (const uint8_t c : {q.red, q.green, q.blue}) {
      palette.push_back(kHex[c >> 4]);
      palette.push_back(kHex[c & 15]);
    }
    palette.push_back(' ');
  }
  palette.push_back('>');
  PdfObjectMgr* mgr = StreamDict().ObjectMgr();
  auto colorSpace = std::make_unique<PdfArray>(mgr);
  colorSpace->AddElement(std::make_unique<PdfName>("Indexed"));
  colorSpace->AddElement(std::make_unique<PdfName>("DeviceRGB"));
  colorSpace->AddElement(std::make_unique<PdfNumber>(255));
  colorSpace->AddElement(std::make_unique<PdfRawText>(std::move(palette)));
  StreamDict().PutItem("ColorSpace", std::move(colorSpace));

  PdfWrite& w = ContentWriter();
  const auto width = static_cast<size_t>(width_);
  const uint16_t bits = bitmap.bitCount();
  if (bits == 8) {
    for (int32_t y = 0; y < height_; ++y) w.AddBytes(bitmap.Row(y), width);
    return;
  }
  // One index byte per pixel, a row at a time.
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* src = bitmap.Row(y);
    if (bits == 1) {
      // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
      for (size_t x = 0; x < width; ++x) row[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
    } else {
      // Two pixels share a byte, the even one in the high half: x = 3 is the low four bits of byte
      // 1.
      for (size_t x = 0; x < width; ++x) row[x] = (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4);
    }
    w.AddBytes(row.data(), width);
  }
}

void PdfImage::WriteRgb(const Dib& bitmap) {
  StreamDict().AddName("ColorSpace", "DeviceRGB");
  PdfWrite& w = ContentWriter();
  // In 32-bit rows the step passes over the fourth byte of each pixel.
  const size_t step = bitmap.bitCount() == 32 ? 4 : 3;
  for (int32_t y = 0; y < height_; ++y) {
    w.AddBgrAsRgb(bitmap.Row(y), step, static_cast<size_t>(width_));
  }
}

bool PdfImage::WriteJpeg(const Dib& bitmap, int quality) {
  if (bitmap.width() > kMaxJpegDimension || bitmap.height() > kMaxJpegDimension) return false;
  PdfWrite& w = ContentWriter();
  WriterSink sink(w);
  if (!EncodeJpeg(bitmap, quality, sink)) {
    // The encoder may have written part of its output before failing, and the caller's next writer
    // appends to the same content.
    ClearContent();
    return false;
  }
  StreamDict().AddName("ColorSpace", "DeviceRGB");
  // Readers undo the filters listed here, and the content is now JPEG data.
  FilterList().DropNameEntry("FlateDecode");
  FilterList().AddElement(std::make_unique<PdfName>("DCTDecode"));
  return true;
}

// --- the document's image drawing ---

namespace {

// Whole: every value is 255. ShownOrNot: only 0 and 255 occur. Partial: some value lies between.
enum class Coverage { Whole, ShownOrNot, Partial };

Coverage CoverageKind(const Dib& coverage) {
  Coverage kind = Coverage::Whole;
  for (int32_t y = 0; y < coverage.height(); ++y) {
    const uint8_t* row = coverage.Row(y);
    for (int32_t x = 0; x < coverage.width(); ++x) {
      if (row[x] == 255) continue;
      if (row[x] != 0) return Coverage::Partial;
      // The scan goes on, as a later pixel may still be partial.
      kind = Coverage::ShownOrNot;
    }
  }
  return kind;
}

// A stencil (black: transparent) of the pixels less than half covered.
Dib StencilOf(const Dib& coverage) {
  Dib stencil(coverage.width(), coverage.height(), 1);
  stencil.palette()[1] = RgbQuad{255, 255, 255, 0};
  for (int32_t y = 0; y < coverage.height(); ++y) {
    const uint8_t* row = coverage.Row(y);
    uint8_t* out = stencil.Row(y);
    // A value of 128 sets the bit, making the pixel white and painted; 127 leaves it clear, and
    // AddStencilMask turns it into a transparent 1 bit.
    for (int32_t x = 0; x < coverage.width(); ++x)
      if (row[x] >= 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return stencil;
}

}  // namespace

// Returns the new or reused image, or null for an empty bitmap. Without a box the image is
// registered but not drawn.
PdfImage* PdfDocument::DrawBitmap(const Dib& bitmap, const PdfBox* box, const Dib* mask, const Dib* coverage) {
  if (bitmap.empty()) return nullptr;
  if (mask && mask->empty()) mask = nullptr;
  if (coverage && (coverage->empty() || coverage->width() != bitmap.width() || coverage->height() != bitmap.height()))
    coverage = nullptr;
  // Soft masks need PDF 1.4 and archival files may not have them: a picture whose pixels
  // are only shown or not, and any picture in an archival file, gets a stencil.
  std::optional<Dib> stencil;
  if (coverage) {
    const Coverage kind = CoverageKind(*coverage);
    // Full coverage hides nothing, so it is dropped and the caller's mask, if any, stays in force.
    if (kind == Coverage::Whole) {
      coverage = nullptr;
    } else if (kind == Coverage::ShownOrNot || pdfA1_) {
      stencil = StencilOf(*coverage);
      // Replaces the caller's mask. The stencil is declared outside this block because mask points
      // into it until the image is built.
      mask = &*stencil;
      coverage = nullptr;
    } else {
      mask = nullptr;
    }
  }
  // Taken after the choice above, so coverages that end in the same stencil share one image: in an
  // archival file, values 200 and 255 count alike.
  const ImageFingerprint fingerprint = FingerprintOf(bitmap, mask, coverage);
  PdfImage* image = nullptr;
  // The map is keyed by the CRC alone, so several images may share a key; size and all four values
  // decide.
  const auto range = imagesByFingerprint_.equal_range(fingerprint.values[2]);
  for (auto it = range.first; it != range.second; ++it) {
    PdfImage* candidate = it->second;
    if (candidate->Width() == bitmap.width() && candidate->Height() == bitmap.height() &&
        candidate->Fingerprint() == fingerprint) {
      image = candidate;
      break;
    }
  }
  if (!image) {
    auto created = std::make_unique<PdfImage>(*this, bitmap, jpegQuality_, mask, coverage);
    if (coverage) header_ = kHeaderWithSoftMasks;
    created->SetFingerprint(fingerprint);
    const std::string name = std::string(PdfImage::kNamePrefix) + std::to_string(xobjects_->ItemCount());
    image = static_cast<PdfImage*>(AddXObject(name, std::move(created)));
    imagesByFingerprint_.emplace(fingerprint.values[2], image);
  }
  if (box) {
    // The name is read back from the image, since a reused one was named in an earlier call.
    const PdfText* name = image->StreamDict().PdfTextOf("Name");
    canvas_->DrawXObjectAt(box->x, box->y, box->width, box->height, name ? name->Value() : std::string());
  }
  return image;
}

}  // namespace folium
