#pragma once
// The GIF reader: the whole of a GIF87a or GIF89a file (logical screen, colour tables,
// extensions, and every image with its LZW-compressed, possibly interlaced pixels) read
// into memory as colour indexes. Turning the images into a picture is GIFImage's work.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace folium {

// Raised by graphic readers for data they cannot use.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reasons a GIF is refused; the message of each is GifErrorMessage(code).
enum class GifError : uint8_t {
  None = 0,
  InvalidSignature = 1,
  NoColorTable = 2,
  UnknownExtensionType = 3,
  UnknownOperationCode = 4,
  InvalidExtensionBlockSize = 5,
  SpecialMessage = 6,
  InvalidExtensionTerminator = 7,
  InvalidIntegerSize = 8,
  NoTerminator = 9,
  ExtensionOutOfOrder = 10,
  InvalidDescriptorIndex = 11,
  InvalidLzwCodeSize = 12,
  InvalidLzwData = 13,
  LzwCodeOverflow = 14,
  ValueOutOfRange = 15,
  NilPointer = 16,
  InvalidColorTableSize = 17,
  NoImageDescription = 18,
  InvalidBitmapImage = 19,
  InvalidColorTableIndex = 20,
  InvalidInterlacePass = 21,
  InvalidBitmap = 22,
  TooManyColors = 23,
  UnexpectedEndOfFile = 24,
  AnimationTooLarge = 25,
  ZeroSize = 26,
  NextMessage = 27,
};

const char* GifErrorMessage(GifError code);
// The error the reader raises: "TGif: " followed by the message (or by `special` for
// GifError::SpecialMessage).
[[noreturn]] void ThrowGifError(GifError code, const std::string& special = {});

// Colours as the file stores them in a table, packed red + green x 256 + blue x 65536.
// Entries past `count` stay black, so an index beyond a short table paints black.
struct GifColorTable {
  int count = 0;
  std::array<uint32_t, 256> colors{};
};

struct GifGraphicControl {
  uint8_t disposal = 0;  // 0 ... 7 as stored
  bool userInput = false;
  bool transparency = false;
  uint16_t delay = 0;  // hundredths of a second
  uint8_t transparentIndex = 0;
};

struct GifComment {
  std::vector<uint8_t> data;  // the data sub-blocks joined
};

struct GifPlainText {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t cellWidth = 0;
  uint8_t cellHeight = 0;
  uint8_t foregroundIndex = 0;
  uint8_t backgroundIndex = 0;
  std::vector<uint8_t> text;  // the data sub-blocks joined
};

struct GifApplication {
  std::array<char, 8> identifier{};
  std::array<uint8_t, 3> authentication{};
  std::vector<uint8_t> data;  // the data sub-blocks joined
};

using GifExtension = std::variant<GifGraphicControl, GifComment, GifPlainText, GifApplication>;

struct GifImageData {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;  // already cut to the logical screen's height
  bool localTableFlag = false;
  bool interlaced = false;
  bool sorted = false;
  int tableSize = 0;
  int tableIndex = -1;  // into Gif::colorTables()
  uint8_t lzwMinimumCodeSize = 0;
  std::vector<GifExtension> extensions;  // those read since the previous image
  std::vector<uint8_t> pixels;           // width x height colour indexes, row by row

  // From the first graphic control extension attached to the image.
  const GifGraphicControl* GraphicControl() const;
  int DisposalMethod() const;    // 0 ... 3
  int Delay() const;             // hundredths of a second, at least 1
  int TransparentIndex() const;  // -1 when the image has no transparent colour
};

class Gif {
 public:
  // Frame pixels are kept as one byte per pixel; all images of one file together may
  // hold at most this many, so a small file cannot claim gigabytes of frames.
  static constexpr uint64_t kMaxTotalPixels = 100'000'000;

  // Reads a whole file. Raises EInvalidGraphicOperation ("TGif: ...") when not even one
  // image could be read; an error after the first complete image ends the reading and
  // keeps the images read so far. `maxTotalPixels` may lower the pixel budget.
  void Read(std::span<const uint8_t> data, uint64_t maxTotalPixels = kMaxTotalPixels);

  const std::array<char, 6>& signature() const { return signature_; }
  uint16_t screenWidth() const { return screenWidth_; }
  uint16_t screenHeight() const { return screenHeight_; }
  bool globalTableFlag() const { return globalTableFlag_; }
  int colorResolution() const { return colorResolution_; }
  bool sorted() const { return sorted_; }
  int globalTableSize() const { return globalTableSize_; }
  uint8_t backgroundIndex() const { return backgroundIndex_; }
  uint8_t aspectRatio() const { return aspectRatio_; }
  int globalTableIndex() const { return globalTableIndex_; }
  const std::vector<GifColorTable>& colorTables() const { return colorTables_; }
  const std::vector<GifImageData>& images() const { return images_; }
  int loopCount() const { return loopCount_; }  // -1 without a looping extension
  // Extensions after the last image, which no image claimed.
  const std::vector<GifExtension>& pendingExtensions() const { return pending_; }
  // Some image has a transparent colour.
  bool HasTransparency() const;

 private:
  class Reader;
  void ReadBlocks(Reader& in);
  void ReadExtension(Reader& in);
  void ReadImage(Reader& in);
  int ReadColorTable(Reader& in, int size);

  std::array<char, 6> signature_{};
  uint16_t screenWidth_ = 0;
  uint16_t screenHeight_ = 0;
  bool globalTableFlag_ = false;
  int colorResolution_ = 0;
  bool sorted_ = false;
  int globalTableSize_ = 0;
  uint8_t backgroundIndex_ = 0;
  uint8_t aspectRatio_ = 0;
  int globalTableIndex_ = -1;
  std::vector<GifColorTable> colorTables_;
  std::vector<GifImageData> images_;
  int loopCount_ = -1;
  std::vector<GifExtension> pending_;
  uint64_t totalPixels_ = 0;
  uint64_t maxTotalPixels_ = kMaxTotalPixels;
};

// Decodes GIF variable-length LZW `data` (the image's sub-blocks joined) into `pixels`,
// a zero-filled width x height buffer, placing rows in interlaced order when asked.
// Raises GifError::InvalidLzwCodeSize or GifError::InvalidLzwData.
void DecodeGifLzw(std::span<const uint8_t> data, int minimumCodeSize, int width, int height,
                  bool interlaced, std::span<uint8_t> pixels);

}  // namespace folium
