/*
 * Parses a GIF held in memory into colour tables, extensions and images of colour indexes.
 * Gif::Read checks the signature and reads the screen header, then hands a bounds-checked cursor
 * to a block loop that runs until a trailer, a zero byte or the end of the data. Extensions
 * collect in a pending list until the next image takes them, so block order matters. Each image's
 * sub-blocks are joined and expanded by the LZW decoder, which passes strings of indexes to a sink
 * that knows the row order. Errors are exceptions, and Read swallows those raised after a first
 * complete image.
 */
#include "images/gif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace folium {

namespace {

// Indexed by the numeric value of GifError, so the order here must match the enum; a new code
// needs its message at the same place.
constexpr const char* kGifMessages[] = {
    "no error",
    "Invalid GIF Signature Code",
    "No Local or Global Color Table for Image",
    "Unknown Graphics Extension Type",
    "Unknown Graphics Operation Code",
    "Invalid Extension Block Size",
    "[special message]",
    "Invalid Extension Block Terminator",
    "Invalid Integer Size",
    "No GIF Terminator Found",
    "Extension Block Out-Of-Order With Image Data",
    "Invalid Image Descriptor Index",
    "Invalid LZW Code Size",
    "Invalid LZW Data Format",
    "LZW Code Overflow",
    "Value Out Of Range",
    "NIL Pointer assigned",
    "Invalid Color Table Size",
    "No Image Description",
    "Invalid Bitmap Image",
    "Invalid Color Table Index",
    "Invalid Interlace Pass",
    "Invalid Bitmap",
    "Too Many Colors In Bitmap",
    "Unexpected end of file",
    "Animated GIF too large",
    "Zero width or height",
    "next message",
};

// GIF codes grow to 12 bits at most, which bounds the string table at 4096 entries.
constexpr int kMaxLzwBits = 12;
constexpr int kLzwTableSize = 1 << kMaxLzwBits;

}  // namespace

// A value beyond the table gets the "no error" text instead of reading past its end.
const char* GifErrorMessage(GifError code) {
  const auto i = static_cast<size_t>(code);
  return i < std::size(kGifMessages) ? kGifMessages[i] : kGifMessages[0];
}

// `special` is used for SpecialMessage and ignored for every other code.
void ThrowGifError(GifError code, const std::string& special) {
  const std::string text =
      code == GifError::SpecialMessage ? special : std::string(GifErrorMessage(code));
  throw EInvalidGraphicOperation("TGif: " + text);
}

// ---------------------------------------------------------------------------------------
// LZW

namespace {

// Places decoded indexes row by row; interlaced images fill rows 0, 8, 16 ... then
// 4, 12 ... then 2, 6 ... then 1, 3 ..., wrapping to the first pass after the fourth.
class PixelSink {
 public:
  // Keeps a bare pointer and does no size check; the caller must supply width x height bytes and
  // positive dimensions, as DecodeGifLzw verifies first.
  PixelSink(std::span<uint8_t> pixels, int width, int height, bool interlaced)
      : out_(pixels.data()), width_(width), height_(height), interlaced_(interlaced) {}

  // Splits a string at row ends. With width 4 and x_ at 3, six indexes are copied as 1, 4 and 1,
  // in three different rows.
  void Put(const uint8_t* s, int n) {
    while (n > 0) {
      if (y_ >= height_) return;  // only without interlace: the image is full
      const int take = std::min(n, width_ - x_);
      std::memcpy(out_ + static_cast<size_t>(y_) * static_cast<size_t>(width_) + x_, s,
                  static_cast<size_t>(take));
      x_ += take;
      s += take;
      n -= take;
      if (x_ == width_) {
        x_ = 0;
        NextRow();
      }
    }
  }

 private:
  // For height 10 the interlaced order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The loop may skip a whole
  // pass: at height 3, row 8 is too far and so is row 4, so row 2 follows row 0. It ends because
  // pass 0 starts at row 0, which exists for any positive height.
  void NextRow() {
    if (!interlaced_) {
      ++y_;
      return;
    }
    static constexpr int kStep[4] = {8, 8, 4, 2};
    static constexpr int kStart[4] = {0, 4, 2, 1};
    y_ += kStep[pass_];
    while (y_ >= height_) {
      pass_ = (pass_ + 1) & 3;
      y_ = kStart[pass_];
    }
  }

  uint8_t* out_;
  int width_;
  int height_;
  bool interlaced_;
  int x_ = 0;
  int y_ = 0;
  int pass_ = 0;
};

// A string is stored as the code of its beginning plus one last index. `length` tells emit where
// to start writing, and `first` saves walking the chain each time an entry is added.
struct LzwEntry {
  uint16_t prefix;  // kNoPrefix for the single-character roots
  uint16_t length;
  uint8_t suffix;
  uint8_t first;
};
// Cannot be mistaken for a real code, as those stay below 4096.
constexpr uint16_t kNoPrefix = 0xFFFF;

}  // namespace

void DecodeGifLzw(std::span<const uint8_t> data, int minimumCodeSize, int width, int height,
                  bool interlaced, std::span<uint8_t> pixels) {
  // The first codes are one bit wider than the minimum size, so sizes 0 to 11 are accepted.
  if (minimumCodeSize < 0 || minimumCodeSize + 1 > kMaxLzwBits)
    ThrowGifError(GifError::InvalidLzwCodeSize);
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    ThrowGifError(GifError::InvalidBitmap);

  // The two codes after the roots are reserved. With a minimum size of 2 the roots are 0 to 3,
  // clear is 4, end is 5, and new strings start at 6.
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  LzwEntry table[kLzwTableSize];
  for (int i = 0; i < clear; ++i)
    table[i] = {kNoPrefix, 1, static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  // Large enough for the longest string: each added entry is one index longer than an existing
  // one, and there are fewer than 4096 of them.
  uint8_t text[kLzwTableSize];

  PixelSink sink(pixels, width, height, interlaced);

  int size = 0;   // current code width in bits
  int next = 0;   // next free table slot
  int limit = 0;  // 1 << size
  // Widens the codes as soon as the next slot no longer fits: when next reaches 8, size goes from
  // 3 to 4. At 12 bits the width stays, even with the table full.
  auto grow = [&] {
    while (next >= limit && size < kMaxLzwBits) {
      ++size;
      limit <<= 1;
    }
  };
  // Entries past the reserved codes need no erasing, as lowering next puts them out of reach. The
  // call to grow matters for tiny minimum sizes: with 0, next is 3 but one bit gives a limit of 2,
  // so the width becomes 2 at once.
  auto reset = [&] {
    size = minimumCodeSize + 1;
    next = clear + 2;
    limit = 1 << size;
    grow();
  };
  // The chain yields the last index first, so the string is written backwards from its known end
  // and leaves the sink in the right order.
  auto emit = [&](int code) {
    const int len = table[code].length;
    uint8_t* p = text + len;
    for (int c = code; c != kNoPrefix; c = table[c].prefix) *--p = table[c].suffix;
    sink.Put(text, len);
  };
  // Once the table is full nothing more is added, and decoding goes on with the existing strings
  // until a clear code.
  auto add = [&](int prefix, uint8_t suffix) {
    if (next > kLzwTableSize - 1) return;
    table[next] = {static_cast<uint16_t>(prefix), static_cast<uint16_t>(table[prefix].length + 1),
                   suffix, table[prefix].first};
    ++next;
    grow();
  };

  reset();
  bool afterClear = true;  // a stream without a leading clear code starts fresh too
  int previous = 0;
  size_t bytePos = 0;
  uint32_t bits = 0;
  int bitCount = 0;
  for (;;) {
    // Codes are packed from the low bit up and may straddle bytes. At 3 bits, the byte 0x8C gives
    // 4, then 1, and leaves two bits for the next code. At most 11 + 8 = 19 bits are held, well
    // within 32.
    while (bitCount < size) {
      if (bytePos >= data.size()) return;  // no further complete code
      bits |= static_cast<uint32_t>(data[bytePos++]) << bitCount;
      bitCount += 8;
    }
    int code = static_cast<int>(bits & ((1u << size) - 1));
    bits >>= size;
    bitCount -= size;

    if (code == clear) {
      reset();
      afterClear = true;
      continue;
    }
    // The first code after a reset has no predecessor, so it adds no entry. One beyond the roots
    // and reserved codes is taken as index 0, while an end code here is an error.
    if (afterClear) {
      if (code == end) ThrowGifError(GifError::InvalidLzwData);
      if (code >= next) code = 0;
      emit(code);
      previous = code;
      afterClear = false;
      continue;
    }
    if (code == end) return;
    // The new entry is the previous string plus the first index of the current one.
    if (code < next) {
      emit(code);
      add(previous, table[code].first);
    } else if (code == next) {
      // The code names the very entry about to be made, so it must be added before it is emitted.
      // Its last index equals its first: after the string 1 2, it stands for 1 2 1.
      add(previous, table[previous].first);
      // The table was full when next reached 4096, and no code of 12 bits reaches it.
      emit(code);
    } else {
      ThrowGifError(GifError::InvalidLzwData);
    }
    previous = code;
  }
}

// ---------------------------------------------------------------------------------------
// File structure

class Gif::Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  uint8_t Byte() {
    if (pos_ >= data_.size()) ThrowGifError(GifError::UnexpectedEndOfFile);
    return data_[pos_++];
  }
  // The block loop treats exhausted data as the trailer.
  uint8_t ByteOrZero() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  // Low byte first: 0x2C, 0x01 reads as 300.
  uint16_t Word() {
    const uint8_t lo = Byte();
    const uint8_t hi = Byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  // Returns a view into the file data, not a copy. Comparing with what remains avoids overflow in
  // pos_ + n, and pos_ never passes the end, so the subtraction cannot wrap.
  std::span<const uint8_t> Bytes(size_t n) {
    if (data_.size() - pos_ < n) ThrowGifError(GifError::UnexpectedEndOfFile);
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  void Skip(size_t n) { Bytes(n); }
  // Data sub-blocks up to the zero-length terminator, appended to `out`; returns the
  // length of the first sub-block (0 when there was none).
  size_t SubBlocks(std::vector<uint8_t>& out) {
    size_t first = 0;
    bool isFirst = true;
    for (;;) {
      const uint8_t n = Byte();
      if (n == 0) return first;
      auto block = Bytes(n);
      out.insert(out.end(), block.begin(), block.end());
      if (isFirst) first = n;
      isFirst = false;
    }
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// The pointer leads into `extensions` and is invalid once that vector changes.
const GifGraphicControl* GifImageData::GraphicControl() const {
  for (const auto& e : extensions)
    if (const auto* gc = std::get_if<GifGraphicControl>(&e)) return gc;
  return nullptr;
}

// Keeps the low two of the three stored bits, so 4 reads as 0 and 5 as 1.
int GifImageData::DisposalMethod() const {
  const auto* gc = GraphicControl();
  return gc ? gc->disposal & 3 : 0;
}

int GifImageData::Delay() const {
  const auto* gc = GraphicControl();
  return gc && gc->delay > 0 ? gc->delay : 1;
}

int GifImageData::TransparentIndex() const {
  const auto* gc = GraphicControl();
  return gc && gc->transparency ? gc->transparentIndex : -1;
}

bool Gif::HasTransparency() const {
  return std::any_of(images_.begin(), images_.end(),
                     [](const GifImageData& im) { return im.TransparentIndex() >= 0; });
}

void Gif::Read(std::span<const uint8_t> data, uint64_t maxTotalPixels) {
  *this = Gif();
  // A caller can lower the budget but not raise it. This must follow the reset above, which
  // restores the default.
  maxTotalPixels_ = std::min(maxTotalPixels, kMaxTotalPixels);
  Reader in(data);
  auto sig = in.Bytes(6);
  for (size_t i = 0; i < 6; ++i) signature_[i] = static_cast<char>(sig[i]);
  // The comparison ignores case while signature_ keeps the bytes as stored. The seventh element is
  // the terminator strcmp needs.
  char upper[7] = {};
  for (size_t i = 0; i < 6; ++i) {
    const char c = signature_[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (std::strcmp(upper, "GIF87A") != 0 && std::strcmp(upper, "GIF89A") != 0)
    ThrowGifError(GifError::InvalidSignature);

  screenWidth_ = in.Word();
  screenHeight_ = in.Word();
  const uint8_t packed = in.Byte();
  globalTableFlag_ = (packed & 0x80) != 0;
  colorResolution_ = ((packed >> 4) & 7) + 1;
  sorted_ = (packed & 0x08) != 0;
  // The three bits give powers of two from 2 (0) to 256 (7).
  globalTableSize_ = 2 << (packed & 7);
  backgroundIndex_ = in.Byte();
  aspectRatio_ = in.Byte();
  if (globalTableFlag_) globalTableIndex_ = ReadColorTable(in, globalTableSize_);

  // Damage after the first image costs only what follows it, since ReadImage stores an image as
  // its last step. Errors in the header or global table lie outside this block and always reach
  // the caller.
  try {
    ReadBlocks(in);
  } catch (const EInvalidGraphicOperation&) {
    if (images_.empty()) throw;
  } catch (const std::bad_alloc&) {
    if (images_.empty()) throw;
  }
  // Reached without an exception when the trailer comes before any image.
  if (images_.empty()) ThrowGifError(GifError::NoImageDescription);
}

void Gif::ReadBlocks(Reader& in) {
  for (;;) {
    const uint8_t block = in.ByteOrZero();
    switch (block) {
      case 0x3B:
      case 0x00:
        return;
      case 0x2C:
        ReadImage(in);
        break;
      case 0x21:
        ReadExtension(in);
        break;
      default:
        ThrowGifError(GifError::UnknownOperationCode);
    }
  }
}

// Returns an index, not a pointer, because colorTables_ may move as it grows. The bytes 0x10,
// 0x20, 0x30 become 0x302010. `size` must not exceed 256, which both callers ensure by deriving it
// from three bits.
int Gif::ReadColorTable(Reader& in, int size) {
  GifColorTable table;
  table.count = size;
  auto rgb = in.Bytes(static_cast<size_t>(size) * 3);
  for (int i = 0; i < size; ++i) {
    const uint32_t r = rgb[i * 3];
    const uint32_t g = rgb[i * 3 + 1];
    const uint32_t b = rgb[i * 3 + 2];
    table.colors[static_cast<size_t>(i)] = r + g * 256 + b * 65536;
  }
  colorTables_.push_back(table);
  return static_cast<int>(colorTables_.size()) - 1;
}

// Adds to pending_, which the next image descriptor claims.
void Gif::ReadExtension(Reader& in) {
  const uint8_t label = in.Byte();
  switch (label) {
    case 0xF9: {
      if (in.Byte() != 4) ThrowGifError(GifError::InvalidExtensionBlockSize);
      GifGraphicControl gc;
      // For example, 0x09 means disposal 2, no user input, and a transparent colour.
      const uint8_t packed = in.Byte();
      gc.disposal = (packed >> 2) & 7;
      gc.userInput = (packed & 2) != 0;
      gc.transparency = (packed & 1) != 0;
      gc.delay = in.Word();
      gc.transparentIndex = in.Byte();
      if (in.Byte() != 0) ThrowGifError(GifError::InvalidExtensionTerminator);
      pending_.emplace_back(gc);
      break;
    }
    case 0xFE: {
      GifComment comment;
      in.SubBlocks(comment.data);
      pending_.emplace_back(std::move(comment));
      break;
    }
    // The fixed part is 12 bytes, four words and four single bytes; the text follows in
    // sub-blocks.
    case 0x01: {
      if (in.Byte() != 12) ThrowGifError(GifError::InvalidExtensionBlockSize);
      GifPlainText pt;
      pt.left = in.Word();
      pt.top = in.Word();
      pt.width = in.Word();
      pt.height = in.Word();
      pt.cellWidth = in.Byte();
      pt.cellHeight = in.Byte();
      pt.foregroundIndex = in.Byte();
      pt.backgroundIndex = in.Byte();
      in.SubBlocks(pt.text);
      pending_.emplace_back(std::move(pt));
      break;
    }
    case 0xFF: {
      GifApplication app;
      const uint8_t size = in.Byte();
      if (size == 11) {
        auto id = in.Bytes(8);
        std::copy(id.begin(), id.end(), reinterpret_cast<uint8_t*>(app.identifier.data()));
        auto auth = in.Bytes(3);
        std::copy(auth.begin(), auth.end(), app.authentication.begin());
        const size_t first = in.SubBlocks(app.data);
        // A first sub-block of 3 bytes guarantees that data[1] and data[2] exist. The bytes 1, 5,
        // 0 set a loop count of 5.
        if (std::memcmp(app.identifier.data(), "NETSCAPE", 8) == 0 && first == 3)
          loopCount_ = app.data[1] | (app.data[2] << 8);
      } else {
        // An identifier of another length is passed over and left zeroed, but the data is still
        // kept.
        in.Skip(size);
        in.SubBlocks(app.data);
      }
      pending_.emplace_back(std::move(app));
      break;
    }
    // Ends the reading. Label 0x42 gives "TGif: unknown extension: 0042".
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(label));
      ThrowGifError(GifError::SpecialMessage, std::string("unknown extension: ") + hex);
    }
  }
}

void Gif::ReadImage(Reader& in) {
  GifImageData image;
  image.extensions = std::move(pending_);
  // A moved-from vector has no guaranteed contents, so it is emptied before it collects for the
  // next image.
  pending_.clear();
  image.left = in.Word();
  image.top = in.Word();
  image.width = in.Word();
  // In a non-interlaced image, the rows cut off here are dropped by PixelSink when they are
  // decoded. A screen height of 0 leads to the ZeroSize error below.
  image.height = std::min(in.Word(), screenHeight_);
  const uint8_t packed = in.Byte();
  image.localTableFlag = (packed & 0x80) != 0;
  image.interlaced = (packed & 0x40) != 0;
  image.sorted = (packed & 0x20) != 0;
  image.tableSize = 2 << (packed & 7);
  // A local table takes precedence over the global one.
  if (image.localTableFlag)
    image.tableIndex = ReadColorTable(in, image.tableSize);
  else if (globalTableIndex_ >= 0)
    image.tableIndex = globalTableIndex_;
  else
    ThrowGifError(GifError::NoColorTable);
  image.lzwMinimumCodeSize = in.Byte();
  std::vector<uint8_t> lzw;
  // Codes may cross sub-block borders, so the blocks are joined before decoding.
  in.SubBlocks(lzw);

  // Counted in 64 bits, as 65535 x 65535 overflows an int. The budget is checked before the pixels
  // are allocated.
  const uint64_t count = static_cast<uint64_t>(image.width) * image.height;
  if (count == 0) ThrowGifError(GifError::ZeroSize);
  if (totalPixels_ + count > maxTotalPixels_) ThrowGifError(GifError::ValueOutOfRange);
  // The zero fill is what shows where the LZW data ends early: those pixels keep index 0.
  image.pixels.assign(count, 0);
  DecodeGifLzw(lzw, image.lzwMinimumCodeSize, image.width, image.height, image.interlaced,
               image.pixels);
  totalPixels_ += count;
  images_.push_back(std::move(image));
}

}  // namespace folium
