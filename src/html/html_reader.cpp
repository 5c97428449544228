/*
 * Cuts an HTML source into text, tags and attributes, one current character at a time. Bytes come
 * from the innermost include buffer or the main text; ReadCharSlow folds line ends, NextCh passes
 * over comments and declarations, and NextSymbol builds a tag or a run of text from what is left.
 * Begin sets up the source, and a character has to be read before the first NextSymbol, since a
 * current character of 0 means the end. Script, style and text area contents have readers of their
 * own, which take over at the current character after the tag.
 */
#include "html/html_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "html/source_text.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/attributes.h"
#include "vocabulary/charsets.h"
#include "vocabulary/entities.h"
#include "vocabulary/tags.h"
#include "platform/codepage.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

constexpr char kCr = '\r';
constexpr size_t kMaxTagName = 255;
// The limit on name length in both reference readers, and the size of the position array in
// ReadEntity.
constexpr size_t kMaxEntityName = 11;
constexpr int kTextAreaChunk = 100;
// How many characters after "</script" are read in search of the greater-than sign.
constexpr int kScriptTagTail = 6;
// Positions are 32-bit; a longer document is read up to here.
constexpr size_t kMaxSource = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 4;
// Numeric references beyond this are no characters; reading saturates here.
constexpr uint32_t kCodePointLimit = 0x110000;
constexpr char16_t kReplacementChar = 0xFFFD;

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr int HexValue(char c) {
  return IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}
// Plain char may be signed. Without this, bytes from 128 up would compare as less than a blank and
// be taken for control characters.
constexpr uint8_t Byte(char c) { return static_cast<uint8_t>(c); }
// Characters of a directive's command and parameter names (tested upper-cased).
constexpr bool IsDirectiveNameChar(char u) { return IsDigit(u) || (u >= 'A' && u <= 'Z') || u == '_'; }

// Strips control characters as well as blanks, at both ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && Byte(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && Byte(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The number a text starts with ("+12.5px" gives 12.5), rounded half to even; 0 when it
// starts with none.
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  // The sign is read here because std::from_chars does not accept a plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  double value = 0;
  // The range holds just digits and one point, so "1e5" gives 1. A lone point or a number too
  // large for a double comes back as an error and gives 0.
  const auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value);
  if (ec != std::errc() || end == text.data() + start) return 0;
  if (negative) value = -value;
  value = std::nearbyint(value);
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Clamped first, as casting a double outside the 32-bit range is undefined.
  return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}

std::u16string CodePointText(uint32_t codePoint) {
  // Surrogates and values past the last code point are no characters and become the replacement
  // character.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) return std::u16string(1, kReplacementChar);
  if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
  // Splits the value into a surrogate pair. For U+1F600, v is 0xF600: the upper bits give 0xD83D
  // and the lower ten 0xDE00.
  const uint32_t v = codePoint - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// The style sheet reader reads a style element straight from the document.
class ReaderStyleSource : public StyleCharSource {
 public:
  // Reads with ReadChar and PeekByte instead of NextCh, so comment marks inside a style element
  // reach the style sheet parser. The reader is borrowed and must outlive this object.
  explicit ReaderStyleSource(HtmlReader& reader) : reader_(reader) {}
  char NextChar() override { return reader_.ReadChar(); }
  char PeekChar() override { return reader_.PeekByte(); }

 private:
  HtmlReader& reader_;
};

}  // namespace

HtmlReader::HtmlReader() = default;
HtmlReader::~HtmlReader() = default;

void HtmlReader::Begin(std::string source, PropStack* stack, bool plainText) {
  main_ = std::move(source);
  if (main_.size() > kMaxSource) main_.resize(kMaxSource);
  const PreparedSource prepared = PrepareSource(main_);
  mainPos_ = prepared.start;
  // One before the first byte, since each byte read from the main text moves it on first. After a
  // read it is the position of the current character.
  sourcePos_ = static_cast<int32_t>(prepared.start) - 1;
  includes_.clear();
  curChar_ = 0;
  curUpper_ = 0;
  lineEnd_ = 0;
  inComment_ = false;
  commentLeftOpen_ = false;
  RawMode = plainText;
  byteOrderMark_ = prepared.byteOrderMark;
  detectedUtf8_ = prepared.utf8;
  converted_ = prepared.shiftJis;
  sym_ = SymEof;
  headingLevel_ = 0;
  tagStartPos_ = 0;
  token_.Clear();
  collector_.Clear();
  attributes_.Clear();
  stack_ = stack;
  codePage_ = DefaultCodePage;
  if (byteOrderMark_ || detectedUtf8_) {
    // With entries on the stack the encoding is stored in the bottom one; codePage_ serves when
    // there are none. CodePage makes the same choice when it is asked.
    if (stack_ && stack_->Count() > 0) {
      (*stack_)[0].SetUtf8();
    } else {
      codePage_ = kCodePageUtf8;
    }
  } else if (converted_) {
    if (stack_ && stack_->Count() > 0) {
      (*stack_)[0].SetCharset(kShiftJisCharset);
    } else {
      codePage_ = CodePageForCharset(kShiftJisCharset).value_or(codePage_);
    }
  }
}

// Drops the text and the borrowed stack pointer. The current character becomes 0, so a later
// NextSymbol reports the end.
void HtmlReader::End() {
  main_.clear();
  main_.shrink_to_fit();
  mainPos_ = 0;
  includes_.clear();
  attributes_.Clear();
  token_.Clear();
  collector_.Clear();
  stack_ = nullptr;
  curChar_ = 0;
  curUpper_ = 0;
}

// --- characters ------------------------------------------------------------------------

uint8_t HtmlReader::ReadByteSlow() {
  // Include buffers are read from the innermost out, and a finished one is removed on the way.
  // sourcePos_ stands still meanwhile, so included text carries the position in the main document
  // where it was pulled in.
  while (!includes_.empty()) {
    IncludeBuffer& b = includes_.back();
    if (b.pos < b.text.size()) return Byte(b.text[b.pos++]);
    includes_.pop_back();
  }
  if (mainPos_ >= main_.size()) return 0;
  const uint8_t c = Byte(main_[mainPos_++]);
  ++sourcePos_;
  // The mask works as a test for "every kProgressStep bytes" only while that step is a power of
  // two.
  if ((mainPos_ & (kProgressStep - 1)) == 0 && Handlers.OnProgress) {
    // Multiplied in 64 bits, because a position near the 32-bit limit times ParseShare would
    // overflow.
    Handlers.OnProgress(static_cast<int>(static_cast<int64_t>(mainPos_) * ParseShare /
                                         static_cast<int64_t>(main_.size())));
  }
  return c;
}

// Gives the raw next byte with no folding of line ends, and 0 at the end. Finished include buffers
// are dropped first so that the look ahead crosses into the text around them.
char HtmlReader::PeekByte() {
  while (!includes_.empty() && includes_.back().pos >= includes_.back().text.size()) includes_.pop_back();
  if (!includes_.empty()) return includes_.back().text[includes_.back().pos];
  return mainPos_ < main_.size() ? main_[mainPos_] : '\0';
}

char HtmlReader::ReadCharSlow(uint8_t c) {
  // CR LF and LF CR are one line end.
  if ((c == '\n' && lineEnd_ == 1) || (c == '\r' && lineEnd_ == 2)) c = ReadByte();
  // Both line end characters become a CR. lineEnd_ remembers which came last, 1 for CR and 2 for
  // LF, so that just the other half of a pair is swallowed: CR LF gives one line end, LF LF gives
  // two.
  if (c == '\n') {
    lineEnd_ = 2;
    c = '\r';
  } else if (c == '\r') {
    lineEnd_ = 1;
  } else {
    lineEnd_ = 0;
    if (c == '\t') c = ' ';
  }
  curChar_ = static_cast<char>(c);
  curUpper_ = ascii::ToUpper(curChar_);
  // A comment that never ends would swallow the rest; the document ends where it began.
  if (c == 0 && inComment_) commentLeftOpen_ = true;
  return curChar_;
}

// Loops because markup that is skipped may be followed directly by more of it. In RawMode each
// character is handed on as it is, which scripts and plain text need.
void HtmlReader::NextCh() {
  for (;;) {
    ReadChar();
    if (curChar_ != '<' || RawMode) return;
    const char next = PeekByte();
    if (next == '!') {
      ReadChar();
      // Set before reading on, so that reaching the end of the document inside this markup is
      // recorded by ReadCharSlow.
      inComment_ = true;
      ReadChar();
      if (curChar_ == '-') {
        ReadChar();
        if (curChar_ == '-') {
          ReadChar();
          // The depth limit stops a text that includes itself; past it the directive is skipped as
          // an ordinary comment.
          if (curChar_ == '#' && Handlers.OnInclude && includes_.size() < kMaxIncludeDepth) {
            ReadInclude();
          } else {
            SkipCommentBody();
          }
          continue;
        }
      }
      // A declaration (<!DOCTYPE ...>) ends at the next greater-than sign.
      while (curChar_ != '>' && curChar_ != 0) ReadChar();
      // The greater-than sign is still current, and the next turn of the loop reads past it.
      inComment_ = false;
      continue;
    }
    if (next == '%') {
      ReadChar();
      for (;;) {
        ReadChar();
        if (curChar_ == 0) break;
        // A lone percent sign or greater-than sign does not end such a block; the two have to
        // stand together.
        if (curChar_ == '%' && PeekByte() == '>') {
          ReadChar();
          break;
        }
      }
      continue;
    }
    return;
  }
}

// From the current character to the end of a comment: two hyphens, optional blanks and
// an optional exclamation mark, then a greater-than sign, which stays current.
void HtmlReader::SkipCommentBody() {
  for (;;) {
    while (curChar_ != '-' && curChar_ != 0) ReadChar();
    if (curChar_ == 0) break;
    ReadChar();
    // One hyphen is not enough. The character after it is looked at again by the loop, and so is
    // whatever follows a pair of hyphens that turned out not to close the comment.
    if (curChar_ != '-') continue;
    while (curChar_ == '-') ReadChar();
    while (curChar_ == ' ' || curChar_ == kCr) ReadChar();
    if (curChar_ == '!') ReadChar();
    if (curChar_ == '>') break;
  }
  inComment_ = false;
}

// <!--#command name="value" name=value ...-->, with the "#" current.
void HtmlReader::ReadInclude() {
  // Taken once, before anything is read, and used for the references in all the parameter values.
  const int codePage = CodePage();
  ReadChar();
  std::string command;
  while (IsDirectiveNameChar(curUpper_)) {
    command.push_back(curChar_);
    ReadChar();
  }
  std::vector<std::string> params;
  auto skipWhite = [&] {
    while (curChar_ == ' ' || curChar_ == kCr) ReadChar();
  };
  for (;;) {
    skipWhite();
    // A parameter starts with a letter, so the closing hyphens end the list.
    if (!IsLetter(curChar_)) break;
    std::string line;
    while (IsDirectiveNameChar(curUpper_)) {
      line.push_back(curChar_);
      ReadChar();
    }
    skipWhite();
    // The equals sign is added whether or not one was written: a name with no value is passed on
    // as "name=".
    line.push_back('=');
    if (curChar_ == '=') {
      ReadChar();
      skipWhite();
      if (curChar_ == '"' || curChar_ == '\'') {
        const char quote = curChar_;
        ReadChar();
        while (curChar_ != quote && curChar_ != 0) {
          if (curChar_ == '&') {
            // Read without NextCh: a comment opener inside a directive is no comment.
            line.append(ReadEntityNarrowWith(codePage, &HtmlReader::AdvanceRaw));
            continue;
          }
          line.push_back(curChar_ == kCr ? ' ' : curChar_);
          ReadChar();
        }
        if (curChar_ == quote) ReadChar();
      } else {
        // A hyphen also ends an unquoted value, or the end of the comment would be taken into it.
        // Values that contain hyphens need quotes.
        while (curChar_ != 0 && curChar_ != ' ' && curChar_ != kCr && curChar_ != '-' && curChar_ != '>') {
          line.push_back(curChar_);
          ReadChar();
        }
      }
    }
    params.push_back(std::move(line));
  }
  // The comment is finished before the handler is asked, so the included text takes its place and
  // reading resumes after the greater-than sign.
  SkipCommentBody();
  // A directive cut off by the end of the document includes nothing.
  if (commentLeftOpen_) return;
  std::string text = Handlers.OnInclude(command, std::move(params));
  if (text.empty()) return;
  // A NUL inside included text would read as the end of the document.
  std::replace(text.begin(), text.end(), '\0', ' ');
  // On top of the stack, so this text is read before the rest of the text that asked for it.
  includes_.push_back({std::move(text), 0});
}

void HtmlReader::SkipBlanks() {
  while (curChar_ == ' ' || curChar_ == '\t' || curChar_ == kCr) NextCh();
}

// --- symbols ---------------------------------------------------------------------------

void HtmlReader::NextSymbol() {
  // Expects the current character to be the first one not yet used, and leaves it so. The end is
  // not consumed: further calls keep giving SymEof.
  token_.Clear();
  if (curChar_ == 0) {
    sym_ = SymEof;
    return;
  }
  if (curChar_ == '<') {
    ReadTag();
    return;
  }
  ReadText();
  // A control character ends text without being taken; it reads as a question mark.
  if (token_.Empty() && Byte(curChar_) >= 1 && Byte(curChar_) <= 8) SetCurChar('?');
}

void HtmlReader::ReadTag() {
  tagStartPos_ = sourcePos_;
  NextCh();
  bool endTag = false;
  if (curChar_ == '/') {
    endTag = true;
    NextCh();
  } else if (curChar_ != '?' && !IsLetter(curChar_)) {
    // "a < b": the less-than sign is text.
    sym_ = SymText;
    // The character after the sign is already current and starts the next symbol, so "a < b" comes
    // out in several pieces of text.
    token_.Append(u'<', tagStartPos_);
    return;
  }
  sym_ = SymUnknownTag;
  name_.clear();
  for (;;) {
    const char u = curUpper_;
    if (!(u == '/' || u == '_' || IsDigit(u) || (u >= 'A' && u <= 'Z'))) break;
    if (u == '/' && !name_.empty()) break;  // the slash of <br/>
    // Ends the name of a heading before its digit, so that H1 to H6 share one symbol and the digit
    // becomes headingLevel_ below. Other names keep their digits.
    if (name_ == "H" && curChar_ >= '1' && curChar_ <= '6') break;
    // Characters past the limit are still read, just not kept, so an overlong name cannot spill
    // into the attributes.
    if (name_.size() < kMaxTagName) name_.push_back(u);
    NextCh();
  }
  // The name is empty when the tag starts with a question mark, for example; the symbol then stays
  // SymUnknownTag and the tag is skipped to its end.
  if (!name_.empty()) sym_ = LookupTag(name_, endTag);
  SkipBlanks();
  headingLevel_ = 0;
  if ((sym_ == SymH || sym_ == SymHEnd) && curChar_ >= '1' && curChar_ <= '6') {
    headingLevel_ = curChar_ - '0';
    NextCh();
  }
  attributes_.Clear();
  // Stops at the first thing that does not start with a letter, such as the slash of an empty tag.
  // Whatever is left before the greater-than sign is dropped.
  while (ReadAttribute()) {
  }
  while (curChar_ != '>' && curChar_ != 0) NextCh();
  // The raw readers of script and style start at the greater-than sign.
  if (curChar_ == '>' && sym_ != SymScript && sym_ != SymStyle) NextCh();
}

bool HtmlReader::ReadAttribute() {
  SkipBlanks();
  if (!IsLetter(curChar_)) return false;
  Attribute& a = attributes_.Add();
  while (curUpper_ == '-' || IsDigit(curUpper_) || (curUpper_ >= 'A' && curUpper_ <= 'Z')) {
    a.AttrName.push_back(curUpper_);
    NextCh();
  }
  a.AttrSymbol = LookupAttribute(a.AttrName);
  // The value is kept as bytes, so the code page it was written in is stored with it for later
  // decoding.
  const int codePage = CodePage();
  a.AttrCodePage = codePage;
  SkipBlanks();
  if (curChar_ != '=') {
    // A border attribute with no value counts as a border of 1; other attributes without a value
    // get 0.
    a.AttrNumber = a.AttrSymbol == SymBorder ? 1 : 0;
    return true;
  }
  NextCh();
  SkipBlanks();
  std::string& text = a.AttrText;
  if (curChar_ == '"' || curChar_ == '\'') {
    const char quote = curChar_;
    // Line ends are kept where the text is meant to be read. In other quoted values they are
    // dropped, which joins a URL broken over two lines.
    const bool keepLineEnds = a.AttrSymbol == SymTitle || a.AttrSymbol == SymAlt;
    NextCh();
    while (curChar_ != quote && curChar_ != 0) {
      if (curChar_ == '&') {
        text.append(ReadEntityNarrow(codePage));
        // The reference has been read to its end, so there must be no further NextCh here or a
        // character would be lost.
        continue;
      }
      if (curChar_ == kCr) {
        if (keepLineEnds) text.append("\r\n");
      } else {
        text.push_back(curChar_);
      }
      NextCh();
    }
    if (curChar_ == quote) NextCh();
    // The number is worked out from a trimmed view and the text stays as written: " 50% " gives 50
    // and keeps its blanks and percent sign. Text that does not start like a number leaves
    // AttrNumber alone.
    std::string_view number = Trim(text);
    if (!number.empty() && number.back() == '%') number.remove_suffix(1);
    if (!number.empty() && (number[0] == '+' || number[0] == '-' || number[0] == '.' || IsDigit(number[0]))) {
      a.AttrNumber = LeadingNumber(number);
    }
  } else if (curChar_ == '+' || curChar_ == '-' || IsDigit(curChar_)) {
    while (curChar_ != 0 && curChar_ != '\t' && curChar_ != kCr && curChar_ != ' ' && curChar_ != '%' &&
           curChar_ != '>') {
      if (curChar_ == '&') {
        text.append(ReadEntityNarrow(codePage));
        continue;
      }
      text.push_back(curChar_);
      NextCh();
    }
    SkipBlanks();
    a.AttrNumber = LeadingNumber(text);
    // The percent sign stopped the loop above and is put back into the text, so "50%" reads the
    // same with or without quotes.
    if (curChar_ == '%') {
      NextCh();
      text.push_back('%');
    }
  } else {
    while (curChar_ != 0 && curChar_ != '\t' && curChar_ != kCr && curChar_ != ' ' && curChar_ != '>') {
      if (curChar_ == '&') {
        text.append(ReadEntityNarrow(codePage));
        continue;
      }
      text.push_back(curChar_);
      NextCh();
    }
  }
  if (a.AttrSymbol == SymId && !text.empty() && Handlers.OnIdAttribute) Handlers.OnIdAttribute(text, sourcePos_);
  return true;
}

void HtmlReader::FlushCollector(int codePage) {
  // Bytes are collected and decoded as a run, so that the bytes of one character stay together.
  // The collector must be flushed before a decoded character goes straight into token_, or the two
  // would change places.
  if (collector_.Empty()) return;
  token_.AppendBytes(collector_, codePage);
  collector_.Clear();
}

void HtmlReader::ReadText() {
  sym_ = SymText;
  tagStartPos_ = sourcePos_;
  const int codePage = CodePage();
  collector_.Clear();
  auto stopsRun = [](char c) { return Byte(c) <= 10 || c == kCr || c == ' ' || c == '&' || c == '<'; };
  // Tabs and line feeds never get here (they read as spaces and CRs), so every character
  // above 10 is either taken or a reference.
  while (Byte(curChar_) > 10 && curChar_ != '<') {
    while (curChar_ == '&') ReadEntity(codePage);
    // Collects words and the single spaces between them until a reference, a tag or a control
    // character. For "a", two blanks and "b&amp;c" it collects "a b", which is flushed before the
    // outer loop turns to the reference.
    for (;;) {
      if (curChar_ == ' ' || curChar_ == kCr) {
        // Any run of blanks and line ends is one space.
        collector_.Add(' ', sourcePos_);
        while (curChar_ == ' ' || curChar_ == kCr) NextCh();
      }
      while (!stopsRun(curChar_)) {
        collector_.Add(curChar_, sourcePos_);
        NextCh();
      }
      if (curChar_ != ' ' && curChar_ != kCr) break;
    }
    FlushCollector(codePage);
  }
  FlushCollector(codePage);
}

// Unlike ReadText, keeps each blank, and stops at a line end without taking it, so the caller sees
// every line end. sym_ is left as it was.
void HtmlReader::ReadPreformattedText() {
  token_.Clear();
  collector_.Clear();
  const int codePage = CodePage();
  while (Byte(curChar_) > 8 && curChar_ != kCr && curChar_ != '<') {
    if (curChar_ == '&') {
      ReadEntity(codePage);
      continue;
    }
    collector_.Add(curChar_, sourcePos_);
    NextCh();
  }
  FlushCollector(codePage);
}

// Remembers the place in the main text and in the innermost include buffer, with the line end
// state, so that a CR LF pair split by the mark is still folded into one.
HtmlReader::Mark HtmlReader::SaveMark() const {
  Mark m;
  m.mainPos = mainPos_;
  m.sourcePos = sourcePos_;
  m.curChar = curChar_;
  m.lineEnd = lineEnd_;
  m.includeDepth = includes_.size();
  m.includePos = includes_.empty() ? 0 : includes_.back().pos;
  return m;
}

void HtmlReader::RestoreMark(const Mark& mark) {
  mainPos_ = std::min(mark.mainPos, main_.size());
  sourcePos_ = mark.sourcePos;
  lineEnd_ = mark.lineEnd;
  SetCurChar(mark.curChar);
  // Buffers opened since the mark are dropped; the text that asked for them will be read again and
  // opens them again.
  if (includes_.size() > mark.includeDepth) includes_.resize(mark.includeDepth);
  if (!includes_.empty() && includes_.size() == mark.includeDepth) {
    includes_.back().pos = std::min(mark.includePos, includes_.back().text.size());
  }
}

// Codes 127 to 159 go in as bytes of the document's code page and are decoded with their
// neighbours. A tab reads as a space and other control codes as a question mark; the rest are
// Unicode code points.
void HtmlReader::AddNumericReference(uint32_t codePoint, int32_t position, int codePage) {
  if (codePoint == 9) {
    collector_.Add(' ', position);
  } else if (codePoint < 32) {
    collector_.Add('?', position);
  } else if (codePoint >= 127 && codePoint <= 159) {
    // Documents write the code page's own characters this way (&#150; for a dash).
    collector_.Add(static_cast<char>(codePoint), position);
  } else {
    FlushCollector(codePage);
    token_.AppendCodePoint(codePoint, position);
  }
}

// A character reference in text, at its ampersand. Everything it produces carries the
// position of the ampersand; text that is no reference stays as written.
void HtmlReader::ReadEntity(int codePage) {
  const int32_t at = sourcePos_;
  NextCh();
  if (curChar_ == '#') {
    // The positions of the sign and of the x are kept because, when no digit follows, these
    // characters are given back as text, each at its own place.
    const int32_t hashAt = sourcePos_;
    NextCh();
    uint32_t n = 0;
    if (curChar_ == 'x' || curChar_ == 'X') {
      const char x = curChar_;
      const int32_t xAt = sourcePos_;
      NextCh();
      if (!IsHexDigit(curChar_)) {
        collector_.Add('&', at);
        collector_.Add('#', hashAt);
        collector_.Add(x, xAt);
        return;
      }
      while (IsHexDigit(curChar_)) {
        // Saturates at every digit, so the next multiplication stays far within 32 bits however
        // many digits follow.
        n = std::min(n * 16 + static_cast<uint32_t>(HexValue(curChar_)), kCodePointLimit);
        NextCh();
      }
    } else if (IsDigit(curChar_)) {
      while (IsDigit(curChar_)) {
        n = std::min(n * 10 + static_cast<uint32_t>(curChar_ - '0'), kCodePointLimit);
        NextCh();
      }
    } else {
      collector_.Add('&', at);
      collector_.Add('#', hashAt);
      return;
    }
    // The semicolon is taken when present but not required.
    if (curChar_ == ';') NextCh();
    AddNumericReference(n, at, codePage);
    return;
  }
  entityName_.clear();
  // One position for each character of the name; the loop below stops at the same limit, so it
  // cannot write past the end.
  int32_t namePositions[kMaxEntityName];
  while (entityName_.size() < kMaxEntityName && (IsLetter(curChar_) || IsDigit(curChar_))) {
    namePositions[entityName_.size()] = sourcePos_;
    entityName_.push_back(curChar_);
    NextCh();
  }
  if (const std::optional<char16_t> c = LookupEntity(entityName_)) {
    if (curChar_ == ';') NextCh();
    FlushCollector(codePage);
    token_.Append(*c, at);
    return;
  }
  // No known name: the ampersand and the name return to the collector as plain text, in order. The
  // character that ended the name is still current.
  collector_.Add('&', at);
  for (size_t i = 0; i < entityName_.size(); ++i) collector_.Add(entityName_[i], namePositions[i]);
}

std::string HtmlReader::ReadEntityNarrow(int codePage) { return ReadEntityNarrowWith(codePage, &HtmlReader::NextCh); }

// The counterpart of ReadEntity for values kept as bytes: the result is in the given code page,
// and what is no reference comes back as written. The advance argument decides whether comments
// are skipped while reading, so ReadInclude can pass a raw one.
std::string HtmlReader::ReadEntityNarrowWith(int codePage, void (HtmlReader::*advance)()) {
  auto next = [&] { (this->*advance)(); };
  auto encode = [&](uint32_t codePoint) {
    std::string bytes = EncodeCodePage(codePage, CodePointText(codePoint));
    if (bytes.size() > 11) bytes.resize(11);
    return bytes;
  };
  next();
  if (curChar_ == '#') {
    next();
    uint32_t n = 0;
    if (curChar_ == 'x' || curChar_ == 'X') {
      const char x = curChar_;
      next();
      if (!IsHexDigit(curChar_)) return std::string("&#") + x;
      while (IsHexDigit(curChar_)) {
        n = std::min(n * 16 + static_cast<uint32_t>(HexValue(curChar_)), kCodePointLimit);
        next();
      }
    } else if (IsDigit(curChar_)) {
      while (IsDigit(curChar_)) {
        n = std::min(n * 10 + static_cast<uint32_t>(curChar_ - '0'), kCodePointLimit);
        next();
      }
    } else {
      return "&#";
    }
    if (curChar_ == ';') next();
    if (n == 9) return " ";
    if (n < 32) return "?";
    // The byte is returned undecoded, as in AddNumericReference, since the number is already one
    // in the document's code page.
    if (n >= 127 && n <= 159) return std::string(1, static_cast<char>(n));
    return encode(n);
  }
  // A name of its own: this may run inside a directive that interrupted a reference in
  // text, which is still using entityName_.
  std::string name;
  while (name.size() < kMaxEntityName && (IsLetter(curChar_) || IsDigit(curChar_))) {
    name.push_back(curChar_);
    next();
  }
  const std::optional<char16_t> c = LookupEntity(name);
  if (!c) return "&" + name;
  // "&euro" in a URL is more likely text than a sign; only "&euro;" counts beyond Latin-1.
  if (*c > 255) {
    if (curChar_ != ';') return "&" + name;
    next();
    return encode(*c);
  }
  if (curChar_ == ';') next();
  return encode(*c);
}

// --- raw contents ----------------------------------------------------------------------

Symbol HtmlReader::ReadScriptChunk(std::string& text) {
  // Returns one piece at a time: a line end with no text, something that looks like a tag, or a
  // run up to the next of these. Joined again, the pieces give the whole script, which is why tags
  // other than the end tag keep their characters.
  text.clear();
  if (curChar_ == 0) return SymEof;
  if (curChar_ == kCr) {
    NextCh();
    return SymEol;
  }
  if (curChar_ == '<') {
    text.push_back('<');
    NextCh();
    // A less-than sign used as an operator is text by itself.
    if (curChar_ != '/' && !IsLetter(curChar_)) return SymText;
    while (curChar_ == '/' || IsLetter(curChar_)) {
      text.push_back(curChar_);
      NextCh();
    }
    const Symbol sym = ascii::EqualsIgnoreCase(text, "</script") ? SymScriptEnd : SymUnknownTag;
    // Lets "</script >" count as an end tag. The number of steps is limited, so a comparison such
    // as "a <b" with no greater-than sign near takes in just a few characters.
    for (int k = 0; k < kScriptTagTail && curChar_ != '>' && curChar_ != 0; ++k) {
      text.push_back(curChar_ == kCr ? ' ' : curChar_);
      NextCh();
    }
    if (curChar_ == '>') {
      text.push_back('>');
      // Markup resumes right after the end tag, a comment there included.
      if (sym == SymScriptEnd) RawMode = false;
      NextCh();
    }
    return sym;
  }
  while (curChar_ != 0 && curChar_ != kCr && curChar_ != '<') {
    text.push_back(curChar_);
    NextCh();
  }
  return SymText;
}

void HtmlReader::ReadScript() {
  // With no handler the contents are read and dropped up to the end tag.
  if (!Handlers.OnScript) {
    NextCh();
    for (;;) {
      const Symbol s = ReadScriptChunk(chunk_);
      if (s == SymScriptEnd || s == SymEof) break;
    }
    return;
  }
  // Turns RawMode off on every way out, an exception included; left on, the rest of the document
  // would keep its comments as text.
  struct RawGuard {
    bool& flag;
    ~RawGuard() { flag = false; }
  } guard{RawMode};
  RawMode = true;
  // ReadTag stopped on the greater-than sign so that this step happens with RawMode already on. A
  // comment mark right after the tag is then part of the script.
  NextCh();
  auto text = [&](Symbol s) {
    const Attribute* a = attributes_.FindAttr(s);
    return a ? a->AttrText : std::string();
  };
  std::string contentType = text(SymType);
  // The type attribute wins; language is used when type is missing or empty.
  if (contentType.empty()) contentType = text(SymLanguage);
  const std::string name = text(SymName);
  const std::string src = text(SymSrc);
  std::string script;
  for (;;) {
    const Symbol s = ReadScriptChunk(chunk_);
    if (s == SymScriptEnd || s == SymEof) break;
    if (s == SymEol) {
      script.append("\r\n");
    } else {
      script.append(chunk_);
    }
  }
  // Markup rules are back in force before the handler runs.
  RawMode = false;
  Handlers.OnScript(name, contentType, src, script);
}

void HtmlReader::ReadTextArea(TextAreaTarget& target) {
  const int codePage = CodePage();
  std::string line;
  for (;;) {
    chunk_.clear();
    Symbol s;
    if (curChar_ == 0) {
      s = SymEof;
    } else if (curChar_ == kCr) {
      s = SymEol;
      NextCh();
    } else if (curChar_ == '<') {
      chunk_.push_back('<');
      NextCh();
      // Takes what follows a less-than sign up to a blank, a line end or a greater-than sign.
      // Unless it spells the end tag, it is added to the line, so markup in a text area shows as
      // written.
      while (curChar_ != 0 && curChar_ != '\t' && curChar_ != kCr && curChar_ != ' ' && curChar_ != '>') {
        chunk_.push_back(curChar_);
        NextCh();
      }
      s = ascii::EqualsIgnoreCase(chunk_, "</textarea") ? SymTextareaEnd : SymUnknownTag;
    } else if (curChar_ == '&') {
      chunk_ = ReadEntityNarrow(codePage);
      s = SymOtherChar;
    } else {
      // The limit bounds the size of one piece and not of the line: pieces are joined until a line
      // end comes.
      for (int k = 0; k < kTextAreaChunk && curChar_ != 0 && curChar_ != kCr && curChar_ != '&' && curChar_ != '<';
           ++k) {
        chunk_.push_back(curChar_);
        NextCh();
      }
      s = SymText;
    }
    if (s == SymEol) {
      line.append("\r\n");
      // A line is handed over with its CR LF. The last one, ended by the tag or by the end of the
      // document, comes without and is left out when empty.
      target.AddLine(line);
      line.clear();
    } else if (s == SymTextareaEnd || s == SymEof) {
      break;
    } else {
      line.append(chunk_);
    }
  }
  while (curChar_ != '>' && curChar_ != 0) NextCh();
  if (curChar_ == '>') NextCh();
  if (!line.empty()) target.AddLine(line);
  target.Finish();
}

void HtmlReader::ReadStyleElement(StyleList& sheet) {
  ReaderStyleSource source(*this);
  // The parser starts from the current character, the greater-than sign ReadTag left, and returns
  // the one it stopped at, from which normal reading goes on.
  const char c = ParseStyleSheet(sheet, curChar_, source, false, {});
  SetCurChar(c);
}

// --- character sets --------------------------------------------------------------------

std::optional<TextEncoding> HtmlReader::EncodingFromText(std::string_view text) {
  std::optional<TextEncoding> encoding = EncodingFromCharsetText(text);
  // EUC-JP text is turned into Shift-JIS in place, and the charset reported is Shift-JIS to match.
  // Other encodings are returned as found.
  if (!encoding || encoding->charset != kEucJpCharset) return encoding;
  if (!converted_) {
    // Same length, so the read position stays where it was.
    EucToShiftJis(main_, byteOrderMark_ ? 3 : 0);
    // Keeps a second declaration from converting the text again. Begin sets it too when the source
    // was already prepared as Shift-JIS.
    converted_ = true;
    // The character after the meta tag has been read already; when it was part of the
    // text just converted, it is taken again as converted.
    if (includes_.empty() && mainPos_ > 0 && Byte(curChar_) > 0xA0) SetCurChar(main_[mainPos_ - 1]);
  }
  return TextEncoding{encoding->codePage, kShiftJisCharset};
}

bool HtmlReader::ApplyCharsetText(std::string_view text) {
  // A byte order mark outranks whatever charset the document declares.
  if (byteOrderMark_) return false;
  const std::optional<TextEncoding> encoding = EncodingFromText(text);
  if (!encoding) return false;
  SetEncoding(*encoding);
  return true;
}

bool HtmlReader::ApplyMetaCharset(std::string_view httpEquiv, std::string_view content, std::string_view charset) {
  // The charset attribute is tried first; if it names no known encoding, the content text still
  // gets its chance, but only with an http-equiv of content-type.
  if (!charset.empty() && ApplyCharsetText(charset)) return true;
  return ascii::EqualsIgnoreCase(httpEquiv, "content-type") && ApplyCharsetText(content);
}

void HtmlReader::SetEncoding(const TextEncoding& encoding) {
  // Stored in the top entry of the stack, where CodePage looks it up, so the change holds for text
  // read from now on while that entry is on top.
  if (stack_ && stack_->Count() > 0) {
    if (encoding.codePage == kCodePageUtf8) {
      stack_->Top().SetUtf8();
    } else {
      stack_->Top().SetEncoding(encoding.codePage, encoding.charset);
    }
  } else {
    codePage_ = encoding.codePage;
  }
}

// Text and attribute readers ask for this once, at their start, so one run is decoded with one
// code page.
int HtmlReader::CodePage() const {
  if (stack_ && stack_->Count() > 0) return stack_->Top().TextCodePage;
  return codePage_;
}

}  // namespace folium
