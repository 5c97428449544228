#pragma once
// Image XObjects made from device-independent bitmaps: lossless (palette bitmaps as
// 8-bit indexed colour, all others as RGB, deflated like any stream) or re-encoded as
// JPEG (DCTDecode). The document keeps one image per distinct bitmap, found again by a
// fingerprint of the bitmap's header, palette and bits (PdfDocument::DrawBitmap).
#include <array>
#include <cstdint>

#include "pdf/pdf_stream.h"

namespace folium {

class Dib;
class PdfDocument;

// Four 32-bit checksums over the bitmap's header (with palette) followed by its bits:
// two simple rolling sums, CRC-32 and Adler-32. A mask and a coverage, when there are
// any, are taken in after the bitmap the same way, so that a picture with either is
// another image than the same picture without.
struct ImageFingerprint {
  std::array<uint32_t, 4> values{};
  friend bool operator==(const ImageFingerprint&, const ImageFingerprint&) = default;
};
ImageFingerprint FingerprintOf(const Dib& bitmap, const Dib* mask = nullptr, const Dib* coverage = nullptr);

class PdfImage : public PdfXObject {
 public:
  // Prefix of the generated resource names: CorImg0, CorImg1, ...
  static constexpr std::string_view kNamePrefix = "CorImg";

  // "Type" /XObject, "Subtype" /Image, "ColorSpace", "Width", "Height",
  // "BitsPerComponent" 8 and the pixel data, top row first. With a JPEG quality (not 0)
  // the data is a JPEG of that quality under the only filter "DCTDecode"; without, 1, 4
  // and 8-bit bitmaps become [/Indexed /DeviceRGB 255 <palette>] with one index byte per
  // pixel and all others DeviceRGB. Not registered. Raises EPdfInvalidValue "TPdfImage"
  // for an empty bitmap.
  // A mask (a bitmap of any depth; black pixels are transparent, all others opaque) makes
  // a stencil of its own size, an image mask registered in the document, that the image
  // names under "Mask": where it is transparent the page shows through. An explicit mask
  // is what PDF 1.3 and PDF/A-1 readers know; soft masks are neither.
  // A coverage (8 bits per pixel, 0 transparent to 255 opaque, of the bitmap's size)
  // makes a soft mask instead, a grey image registered in the document that the image
  // names under "SMask": the page shows through each pixel as far as it is uncovered.
  PdfImage(PdfDocument& doc, const Dib& bitmap, int jpegQuality = 0, const Dib* mask = nullptr,
           const Dib* coverage = nullptr);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const ImageFingerprint& Fingerprint() const { return fingerprint_; }
  void SetFingerprint(const ImageFingerprint& f) { fingerprint_ = f; }
  bool IsJpeg() const { return jpeg_; }

 private:
  void WriteIndexed(const Dib& bitmap);
  void WriteRgb(const Dib& bitmap);
  bool WriteJpeg(const Dib& bitmap, int quality);
  void AddStencilMask(PdfDocument& doc, const Dib& mask);
  void AddSoftMask(PdfDocument& doc, const Dib& coverage);

  int32_t width_;
  int32_t height_;
  bool jpeg_ = false;
  ImageFingerprint fingerprint_;
};

}  // namespace folium
