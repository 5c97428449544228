// The document builder: preformatted text, read character by character so that spaces
// and line ends stay as written (every source line becomes one section), and plain-text
// documents, which are one preformatted block.
#include "html/document_builder.h"
#include "html/char_collection.h"
#include "layout/indent_manager.h"
#include "layout/block.h"
#include "layout/preformated.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/codepage.h"
#include "styles/properties.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

constexpr char kCr = '\r';
// A plain-text line is handed over in pieces of about this many characters.
constexpr size_t kPlainTextPiece = 200;

// The phrase and size elements that change fonts inside preformatted text.
constexpr SymbolSet kPreformattedFontStarts = (kPhraseStarts | kSizeStarts) - kCodeTags;
constexpr SymbolSet kPreformattedFontEnds = (kPhraseEnds | kSizeEnds) - kCodeTags;

}  // namespace

// The state of one PRE element while its text is read.
class DocumentBuilder::PreformattedReader {
 public:
  explicit PreformattedReader(DocumentBuilder& b) : b_(b) {}

  void Run();

 private:
  HtmlReader& reader() { return b_.reader_; }
  void Flush();
  void AppendSection();
  void NewSection(bool firstLineIndent) { b_.currentSection_ = b_.NewPreFormated(firstLineIndent); }
  void SkipCrAfterTag() {
    if (reader().CurChar() == kCr) reader().NextCh();
  }
  // Appends the section, or drops it when it holds nothing.
  void AppendOrDropSection();
  // Handles the symbol at a less-than sign; true when it ends the preformatted text.
  bool Dispatch();
  void StartParagraph();
  void EndParagraph();
  void StartForm();
  void EndForm();
  void Object();

  DocumentBuilder& b_;
  TokenBuffer token_;
  Block* paragraph_ = nullptr;
  CellBasic* paragraphParent_ = nullptr;
  Block* form_ = nullptr;
  CellBasic* formParent_ = nullptr;
  // The stack's top index when the PRE element opened: font end tags close only what
  // opened inside.
  int level_ = 0;
};

void DocumentBuilder::Preformatted() {
  if (reader_.Attributes().FindAttr(SymWrap)) {
    // PRE WRAP is ordinary flow in the preformatted font.
    CloseSection();
    OpenElement("pre");
    NextSymbol();
    return;
  }
  PreformattedReader(*this).Run();
}

void DocumentBuilder::PreformattedReader::Run() {
  b_.CloseSection();
  b_.OpenElement("pre");
  level_ = b_.stack_.TopIndex();
  CellBasic* parent = b_.currentList_;
  b_.EnterBlock(std::make_unique<Block>(b_.doc_, b_.currentList_, b_.Top()));
  NewSection(true);
  const bool wasPreformatted = b_.inPreformatted_;
  b_.inPreformatted_ = true;
  bool atSourceEnd = false;
  for (;;) {
    const char c = reader().CurUpper();
    if (c == 0) {
      atSourceEnd = true;
      break;
    }
    if (c == kCr) {
      Flush();
      AppendSection();
      NewSection(false);
      reader().NextCh();
    } else if (c == '<') {
      reader().NextSymbol();
      if (Dispatch()) break;
    } else if (static_cast<uint8_t>(c) <= 8) {
      reader().NextCh();
    } else {
      reader().ReadPreformattedText();
      const TokenBuffer& run = reader().Token();
      for (size_t i = 0; i < run.Size(); ++i) token_.Append(run.AsText()[i], run.Positions()[i]);
    }
  }
  if (form_) {
    EndForm();
  } else {
    Flush();
    AppendSection();
  }
  b_.currentSection_.reset();
  while (b_.stack_.TopIndex() >= level_) b_.stack_.PopTop();
  b_.currentList_ = parent;
  b_.inPreformatted_ = wasPreformatted;
  if (atSourceEnd || b_.Sym() == SymPreEnd) b_.NextSymbol();
}

void DocumentBuilder::PreformattedReader::Flush() {
  if (!b_.currentSection_) NewSection(false);
  if (!token_.Empty()) b_.AddToken(token_);
  token_.Clear();
}

void DocumentBuilder::PreformattedReader::AppendSection() { b_.CloseSection(); }

void DocumentBuilder::PreformattedReader::AppendOrDropSection() {
  if (b_.currentSection_ && b_.currentSection_->Length() == 0) {
    b_.currentSection_.reset();
  } else {
    b_.CloseSection();
  }
}

bool DocumentBuilder::PreformattedReader::Dispatch() {
  const Symbol sym = b_.Sym();
  if (kPreformattedFontStarts.Contains(sym)) {
    Flush();
    b_.OpenElement(TagName(sym)).SetInheritedBackground();
    b_.InlineBorderStart();
    b_.FontChange();
    return false;
  }
  if (kPreformattedFontEnds.Contains(sym)) {
    Flush();
    b_.PopElement(EndTagName(sym));
    b_.FontChange();
    return false;
  }
  switch (sym) {
    case SymPreEnd:
    case SymTable:
    case SymTdEnd:
    case SymThEnd:
      return true;
    case SymP:
      StartParagraph();
      return false;
    case SymPEnd:
      if (paragraph_) {
        EndParagraph();
        NewSection(true);
      }
      return false;
    case SymBr:
      Flush();
      AppendSection();
      if (b_.BreakPageAtBr()) b_.AppendPage();
      NewSection(false);
      SkipCrAfterTag();
      return false;
    case SymImg:
    case SymPanel:
      Flush();
      b_.InlineObject();
      return false;
    case SymA:
      Flush();
      b_.LinkStart();
      return false;
    case SymAEnd:
      Flush();
      b_.EndLink();
      return false;
    case SymText:  // a less-than sign that starts no tag
      token_.Append(u'<', reader().TagStartPos());
      return false;
    case SymInput:
    case SymSelect:
    case SymTextarea:
    case SymButton:
      Flush();
      b_.FormControl();
      return false;
    case SymForm:
      StartForm();
      return false;
    case SymFormEnd:
      if (paragraph_) EndParagraph();
      if (form_) EndForm();
      if (!b_.currentSection_) NewSection(true);
      return false;
    case SymFont:
    case SymBasefont:
      Flush();
      b_.FontElement(true);
      b_.FontChange();
      return false;
    case SymFontEnd:
      if (b_.stack_.TopIndex() > level_) {
        b_.PopElement("font");
        Flush();
        b_.FontChange();
      }
      return false;
    case SymMap:
      b_.ImageMap();
      return false;
    case SymPage:
      Flush();
      AppendSection();
      b_.AppendPage();
      NewSection(false);
      return false;
    case SymScript:
      b_.Script();
      return false;
    case SymObject:
      Flush();
      Object();
      return false;
    default:
      return false;
  }
}

void DocumentBuilder::PreformattedReader::StartParagraph() {
  if (paragraph_) {
    EndParagraph();
  } else {
    Flush();
    AppendOrDropSection();
  }
  SkipCrAfterTag();
  b_.OpenElement("p");
  paragraphParent_ = b_.currentList_;
  paragraph_ = b_.EnterBlock(std::make_unique<Block>(b_.doc_, b_.currentList_, b_.Top()));
  NewSection(true);
}

void DocumentBuilder::PreformattedReader::EndParagraph() {
  Flush();
  AppendOrDropSection();
  b_.PopElement("p");
  b_.currentList_ = paragraphParent_;
  paragraph_ = nullptr;
}

void DocumentBuilder::PreformattedReader::StartForm() {
  if (paragraph_) EndParagraph();
  if (form_) {
    EndForm();
  } else {
    Flush();
    AppendSection();
  }
  b_.OpenElement("form");
  formParent_ = b_.currentList_;
  form_ = b_.EnterBlock(std::make_unique<Block>(b_.doc_, b_.currentList_, b_.Top()));
  b_.StartForm();
  NewSection(true);
}

void DocumentBuilder::PreformattedReader::EndForm() {
  b_.EndForm();
  Flush();
  AppendSection();
  b_.PopElement("form");
  b_.currentList_ = formParent_;
  form_ = nullptr;
}

// The object step reads symbols past the object; the preformatted text goes on from the
// last one it read, as characters.
void DocumentBuilder::PreformattedReader::Object() {
  // Without a host that shows objects the tag is all there is to skip.
  if (!b_.hooks_.OnObject) return;
  HtmlReader::Mark mark = reader().SaveMark();
  b_.Object([&] { mark = reader().SaveMark(); });
  reader().RestoreMark(mark);
  SkipCrAfterTag();
}

// --- plain text --------------------------------------------------------------------------

BuildResult DocumentBuilder::ParseText(std::string source) {
  Prepare(std::move(source), true);
  // Plain text has no declarations: UTF-8 when its bytes say so, else each byte is the
  // character of that code.
  const int codePage = reader_.ByteOrderMark() || reader_.DetectedUtf8() ? kCodePageUtf8 : 28591;
  reader_.NextCh();
  CloseSection();
  stack_.PushElement("pre", {}, {}, nullptr, {}, {});
  CellBasic* parent = currentList_;
  EnterBlock(std::make_unique<Block>(doc_, currentList_, Top()));
  currentSection_ = NewPreFormated(false);
  CharCollection bytes;
  TokenBuffer token;
  auto flush = [&] {
    token.Clear();
    if (!bytes.Empty()) token.AppendBytes(bytes, codePage);
    bytes.Clear();
    if (!token.Empty()) AddToken(token);
  };
  for (;;) {
    const char c = reader_.CurChar();
    if (c == 0) break;
    if (c == kCr) {
      flush();
      CloseSection();
      currentSection_ = NewPreFormated(false);
    } else {
      bytes.Add(c, reader_.SourcePos());
      // Pieces end between characters, never inside a multi-byte one.
      const auto next = static_cast<uint8_t>(reader_.PeekByte());
      if (bytes.Size() > kPlainTextPiece && (next < 0x80 || next > 0xBF)) flush();
    }
    reader_.NextCh();
  }
  flush();
  CloseSection();
  PopElement("pre");
  currentList_ = parent;
  Finish();
  return std::move(result_);
}

}  // namespace folium
