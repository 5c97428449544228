#pragma once
// The lower half of reading HTML: the document source, read character by character, with
// comments, declarations and server blocks removed and include directives expanded,
// turned into a stream of symbols (start tags, end tags, text runs, end of source), each
// with its attributes or its text. Text is decoded from the document's code page into
// 16-bit characters that keep the byte position they came from. The reader also decides
// the character set (byte-order mark, meta and font tags, Japanese escapes) and reads
// the raw contents of script, style and textarea elements.
//
// All state belongs to one reader object, which reads one document at a time; separate
// readers may read separate documents on separate threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/attribute_list.h"
#include "html/char_collection.h"
#include "html/token_buffer.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/encoding_labels.h"
#include "vocabulary/symbol.h"

namespace folium {

class PropStack;
class StyleList;

// What the host hears of while a document is read. Each is optional.
struct ReaderHandlers {
  // Parse progress, 0 .. ParseShare percent, at most once per 4096 bytes.
  std::function<void(int percent)> OnProgress;
  // A comment of the form <!--#command name=value ...-->: the command as written and the
  // parameters as "name=value" lines (handed over). The text returned is read in place
  // of the directive; its characters all carry the position of the directive's end.
  std::function<std::string(const std::string& command, std::vector<std::string> params)> OnInclude;
  // The contents of a script element (8-bit, line ends as CR LF). Without a handler
  // scripts are skipped.
  std::function<void(const std::string& name, const std::string& contentType, const std::string& src,
                     const std::string& script)>
      OnScript;
  // An id attribute with a value, and the source position it was read at.
  std::function<void(std::string_view id, int32_t sourcePos)> OnIdAttribute;
};

// Receives the text of a textarea element.
class TextAreaTarget {
 public:
  virtual ~TextAreaTarget() = default;
  // One line of 8-bit text in the code page in force; every line but the last ends in CR LF.
  virtual void AddLine(std::string_view line) = 0;
  // The text is complete.
  virtual void Finish() = 0;
};

class HtmlReader {
 public:
  static constexpr int kDefaultParseShare = 75;
  // Include directives inside included text are followed this deep, no deeper.
  static constexpr size_t kMaxIncludeDepth = 32;

  HtmlReader();
  ~HtmlReader();
  HtmlReader(const HtmlReader&) = delete;
  HtmlReader& operator=(const HtmlReader&) = delete;

  ReaderHandlers Handlers;
  // The part of the whole load that parsing stands for, in percent.
  int ParseShare = kDefaultParseShare;
  // The code page text is decoded with when no property stack is attached.
  int DefaultCodePage = 1252;

  // Starts reading `source`. `stack`, when given, is the property stack of the document
  // being built: the code page in force is that of its top set, and a byte-order mark or
  // Japanese escapes change its base set. A plain-text document is read with RawMode set,
  // so that nothing in it is markup. The caller then reads the first character (NextCh)
  // and the first symbol (NextSymbol).
  void Begin(std::string source, PropStack* stack = nullptr, bool plainText = false);
  // Releases the document text.
  void End();

  // --- characters --------------------------------------------------------------------

  // The next byte of the source (0 at its end).
  uint8_t ReadByte() {
    // Most bytes come straight from the document, between two progress reports.
    if (includes_.empty() && mainPos_ < main_.size() && ((mainPos_ + 1) & (kProgressStep - 1)) != 0) {
      ++sourcePos_;
      return static_cast<uint8_t>(main_[mainPos_++]);
    }
    return ReadByteSlow();
  }
  // The byte ReadByte would return, without taking it.
  char PeekByte();
  // The next character, line ends (CR LF, LF CR, LF, CR) read as one CR and tabs as
  // spaces; sets CurChar and CurUpper.
  char ReadChar() {
    const uint8_t c = ReadByte();
    if (c > '\r') {  // neither a line end, a tab nor the end
      lineEnd_ = 0;
      SetCurChar(static_cast<char>(c));
      return curChar_;
    }
    return ReadCharSlow(c);
  }
  // ReadChar, then skips the comments, declarations and server blocks that start at the
  // new character (unless RawMode is set).
  void NextCh();
  // NextCh while the current character is a space or a line end.
  void SkipBlanks();

  // --- symbols -----------------------------------------------------------------------

  // Reads the next symbol. Afterwards Sym, Token, Attributes and HeadingLevel describe
  // it, and CurChar is the first character after it.
  void NextSymbol();
  // At an ampersand: the character reference as 8-bit text in `codePage`, for attribute
  // values and raw text. What does not resolve comes back as written.
  std::string ReadEntityNarrow(int codePage);
  // Preformatted text: from the current character up to a control character, a line
  // end, a less-than sign or the end, with every space kept and character references
  // decoded, into Token() (cleared first).
  void ReadPreformattedText();

  // Where the reader stands, to go back there after reading ahead.
  struct Mark {
    size_t mainPos = 0;
    int32_t sourcePos = -1;
    char curChar = 0;
    int lineEnd = 0;
    size_t includeDepth = 0;
    size_t includePos = 0;
  };
  Mark SaveMark() const;
  // Goes back to a mark taken in the same document. Included text that was finished in
  // between is not read again.
  void RestoreMark(const Mark& mark);

  // --- raw contents ------------------------------------------------------------------

  // With the script start tag current and its greater-than sign not yet taken: reads the
  // script up to its end tag and hands it to Handlers.OnScript (or drops it).
  void ReadScript();
  // With the textarea start tag read: reads the element's text up to its end tag.
  void ReadTextArea(TextAreaTarget& target);
  // With the style start tag current and its greater-than sign not yet taken: reads the
  // element's rules into `sheet`. The reader stops at the less-than sign of the end tag.
  void ReadStyleElement(StyleList& sheet);

  // --- character sets ----------------------------------------------------------------

  // The encoding a meta or font tag names in `text`, if any (EncodingFromCharsetText). A
  // document declared as EUC-JP is converted to Shift_JIS (once) and reads as character
  // set 128.
  std::optional<TextEncoding> EncodingFromText(std::string_view text);
  // An encoding named in `text` becomes that of the top set of the stack, unless the
  // document began with a byte-order mark, which wins over every declaration. Meta and
  // font tags both go through here. Returns whether the code page may have changed.
  bool ApplyCharsetText(std::string_view text);
  // A meta tag: its charset attribute, or the content of an http-equiv "content-type"
  // (any case), declares the character set as ApplyCharsetText does.
  bool ApplyMetaCharset(std::string_view httpEquiv, std::string_view content, std::string_view charset = {});
  // The code page text is decoded with now.
  int CodePage() const;

  // --- state -------------------------------------------------------------------------

  Symbol Sym() const { return sym_; }
  // 1..6 after an H or /H tag with its digit, else 0.
  int HeadingLevel() const { return headingLevel_; }
  // The source position where the current tag or text run began.
  int32_t TagStartPos() const { return tagStartPos_; }
  // Byte position of the last character read from the document (not from included
  // text); -1 before the first one.
  int32_t SourcePos() const { return sourcePos_; }
  // The document's own text as it was handed to Begin.
  std::string_view Source() const { return main_; }
  char CurChar() const { return curChar_; }
  char CurUpper() const { return curUpper_; }
  // Makes `c` the current character (after a style sheet was read from the reader).
  void SetCurChar(char c) {
    curChar_ = c;
    curUpper_ = ascii::ToUpper(c);
  }
  const TokenBuffer& Token() const { return token_; }
  AttributeList& Attributes() { return attributes_; }
  const AttributeList& Attributes() const { return attributes_; }

  bool ByteOrderMark() const { return byteOrderMark_; }
  // The document declared no other character set and its bytes are UTF-8 with at least
  // one multi-byte character, so it is read as UTF-8 from the start.
  bool DetectedUtf8() const { return detectedUtf8_; }
  bool ConvertedToShiftJis() const { return converted_; }
  // The source ended inside a comment, declaration or include directive: the document
  // ends where that began.
  bool CommentLeftOpen() const { return commentLeftOpen_; }
  bool InComment() const { return inComment_; }
  // Less-than signs are plain characters.
  bool RawMode = false;

 private:
  struct IncludeBuffer {
    std::string text;
    size_t pos = 0;
  };

  static constexpr size_t kProgressStep = 4096;

  uint8_t ReadByteSlow();
  char ReadCharSlow(uint8_t c);
  void SkipCommentBody();
  void ReadInclude();
  void ReadTag();
  bool ReadAttribute();
  void ReadText();
  void ReadEntity(int codePage);
  std::string ReadEntityNarrowWith(int codePage, void (HtmlReader::*advance)());
  void AddNumericReference(uint32_t codePoint, int32_t position, int codePage);
  void FlushCollector(int codePage);
  Symbol ReadScriptChunk(std::string& text);
  void SetEncoding(const TextEncoding& encoding);
  void AdvanceRaw() { ReadChar(); }

  std::string main_;
  size_t mainPos_ = 0;
  std::vector<IncludeBuffer> includes_;

  char curChar_ = 0;
  char curUpper_ = 0;
  int lineEnd_ = 0;  // 1 after a CR, 2 after an LF
  int32_t sourcePos_ = -1;
  bool inComment_ = false;
  bool commentLeftOpen_ = false;
  bool converted_ = false;
  bool byteOrderMark_ = false;
  bool detectedUtf8_ = false;

  Symbol sym_ = SymEof;
  int headingLevel_ = 0;
  int32_t tagStartPos_ = 0;

  PropStack* stack_ = nullptr;
  int codePage_ = 1252;

  TokenBuffer token_;
  CharCollection collector_;
  AttributeList attributes_;
  // Buffers reused from tag to tag.
  std::string name_;
  std::string entityName_;
  std::string chunk_;
};

}  // namespace folium
