/*
 * Turns the symbols of one table into layout objects, working on the style stack, current list and
 * flags of the shared builder b_. Read calls Start, runs Loop until the table ends, then calls
 * Finish, which puts back what Start saved and hands the table to the surrounding list. Loop
 * dispatches on the current symbol, so each handler must leave the first symbol it has not dealt
 * with current. A finished cell moves from cell_ to row_, and a finished row to the table or to
 * footerRows_. Between cells b_.currentList_ is null, and a handler must set it before parsing
 * flow.
 */
#include "html/table_builder.h"

#include <algorithm>

#include "html/document_builder.h"
#include "layout/block.h"
#include "layout/cell_list.h"
#include "layout/section_list.h"
#include "layout/table_and_caption_block.h"
#include "layout/table_block.h"
#include "layout/tag_attrs.h"
#include "styles/properties.h"
#include "styles/style_words.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using P = PropIndex;

// A column record may repeat itself at most this many times.
constexpr int32_t kMaxColSpan = 100;

// The attributes of the current tag as the table objects read them; the texts stay in the
// reader's list for as long as the tag is current.
std::vector<TagAttr> TagAttrsOf(const AttributeList& list) {
  std::vector<TagAttr> out;
  out.reserve(list.Count());
  for (const Attribute& a : list.Items()) out.push_back(TagAttr{a.AttrSymbol, a.AttrNumber, a.AttrText});
  return out;
}

std::string Lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(ascii::ToLower(c));
  return out;
}

// VALIGN of a row or cell.
std::optional<AlignmentCode> VAlignAttr(const AttributeList& attrs) {
  const Attribute* a = attrs.FindAttr(SymValign);
  if (!a) return std::nullopt;
  const std::string v = Lower(a->AttrText);
  if (v == "top" || v == "baseline") return acTop;
  if (v == "middle") return acMiddle;
  if (v == "bottom") return acBottom;
  // An unknown word counts as no VALIGN at all, so a cell falls back to its column or row, and a
  // row to middle.
  return std::nullopt;
}

// The attributes a COL or COLGROUP gives its columns.
struct ColumnDefaults {
  ColObj col;
  int32_t span = 1;
};

// Changes a field of d only when its attribute is present, so a COL that starts as a copy of its
// COLGROUP keeps the group's other values.
void ReadColumnAttributes(const AttributeList& attrs, ColumnDefaults& d) {
  if (const Attribute* a = attrs.FindAttr(SymAlign)) {
    const AlignmentCode code = AlignmentFromString(a->AttrText);
    // "middle" aligns like "center"; text-align knows only the latter.
    if (code == acMiddle) d.col.Align = "center";
    if (code >= acLeft && code <= acJustify) d.col.Align = Lower(a->AttrText);
  }
  if (const Attribute* a = attrs.FindAttr(SymValign)) {
    const AlignmentCode code = AlignmentFromString(a->AttrText);
    if (code >= acTop && code <= acBottom) d.col.VAlign = code;
  }
  if (const Attribute* a = attrs.FindAttr(SymWidth)) {
    if (a->AttrText.find('%') != std::string::npos) {
      // Percentages are held in tenths: 30% is stored as 300, and one outside 1 to 100 as 0. Both
      // branches write Percent because a pixel width may replace a percentage taken over from the
      // group.
      d.col.Percent = true;
      d.col.Width = a->AttrNumber >= 1 && a->AttrNumber <= 100 ? a->AttrNumber * 10 : 0;
    } else {
      d.col.Percent = false;
      d.col.Width = a->AttrNumber;
    }
  }
  if (const Attribute* a = attrs.FindAttr(SymSpan)) d.span = std::max(1, a->AttrNumber);
}

}  // namespace

TableBuilder::TableBuilder(DocumentBuilder& builder) : b_(builder) {}

TableBuilder::~TableBuilder() = default;

void TableBuilder::Read() {
  if (b_.openTables_ >= kMaxOpenTables || b_.AtNestingLimit()) {
    // Too deep: what follows continues the table (or flow) around it.
    b_.NextSymbol();
    return;
  }
  DocumentBuilder::Nesting nesting(b_);
  ++b_.openTables_;
  Start();
  // Reading may throw at any symbol. Finish then attaches the partial table and makes the
  // surrounding list current again, so an outer Read that catches the same exception can finish
  // its own table in turn.
  try {
    b_.NextSymbol();
    Loop();
  } catch (...) {
    // The parse ends here; what the table holds so far stays in the document.
    Finish();
    --b_.openTables_;
    throw;
  }
  Finish();
  --b_.openTables_;
  b_.NextSymbol();
}

void TableBuilder::Start() {
  if (b_.inLink_) b_.EndLink();
  b_.CloseSection();
  enclosing_ = b_.currentList_;
  savedNoWrap_ = b_.noWrapActive_;
  savedListLevel_ = b_.listLevel_;
  b_.currentList_ = nullptr;
  // Must be read before OpenElement pushes the table's own entry, since it is the alignment around
  // the table that counts.
  const std::string_view align = b_.Top()[P::TextAlign].TextView();
  enclosingAlign_ = align == "center" ? tbaCenter : align == "right" ? tbaRight : tbaNone;

  Properties& props = b_.OpenElement("table");
  const std::vector<TagAttr> attrs = TagAttrsOf(b_.reader_.Attributes());
  SectionList& doc = b_.doc_;
  auto table = std::make_unique<HtmlTable>(doc, props, TagAttrs(attrs));
  // Ownership passes to tableBlock_ on the next line; this plain pointer is how the other methods
  // go on reaching the table.
  table_ = table.get();
  tableBlock_ = std::make_unique<TableBlock>(doc, TagAttrs(attrs), std::move(table), enclosing_, props);
  if (tableBlock_->TableAlign != tbaCenter && !tableBlock_->IsFloating()) tableBlock_->TableAlign = enclosingAlign_;
  // Made before it is known whether a caption will come, because Caption needs the pair's content
  // list as the owner of its block. Finish discards the pair if none came.
  pair_ = std::make_unique<TableAndCaptionBlock>(doc, *tableBlock_, enclosing_, props);
  rowStackLevel_ = b_.stack_.TopIndex();
}

void TableBuilder::Loop() {
  for (;;) {
    const Symbol sym = b_.Sym();
    switch (sym) {
      case SymTableEnd:
      case SymEof:
      // Caption consumes its own end tag, so one met here is a stray and ends the table. Rows and
      // cells after it are left to whatever reads the flow around the table.
      case SymCaptionEnd:
        return;
      case SymTd:
      case SymTh:
        Cell();
        break;
      case SymTdEnd:
      case SymThEnd:
        CloseCell();
        b_.NextSymbol();
        break;
      case SymTr:
        Row();
        break;
      case SymTrEnd:
        EndRow();
        b_.NextSymbol();
        break;
      case SymCaption:
        Caption();
        break;
      case SymCol:
      case SymColgroup:
        ColumnRecords();
        break;
      case SymThead:
      case SymTbody:
      case SymTfoot:
      case SymTheadEnd:
      case SymTbodyEnd:
      case SymTfootEnd:
        RowGroupTag();
        break;
      case SymUnknownTag:
        b_.NextSymbol();
        break;
      case SymText:
        // The blank between two table tags.
        if (b_.reader_.Token().AsText() == u" ") {
          b_.NextSymbol();
        } else {
          MisplacedContent();
        }
        break;
      default:
        MisplacedContent();
        break;
    }
  }
}

void TableBuilder::Finish() {
  if (b_.inLink_) b_.EndLink();
  // Works from the inside out: the cell goes into its row and the row into the table or
  // footerRows_. Only then can the footer rows be moved, as the last open row may be one of them.
  CloseCell();
  EndRow();
  if (rowGroupLevel_ >= 0) PopAbove(rowGroupLevel_);
  table_->MoveFooterRowsLast(std::move(footerRows_));
  b_.currentList_ = enclosing_;
  if (caption_) {
    pair_->Assemble(std::move(caption_), std::move(tableBlock_), captionOnTop_);
    enclosing_->Add(std::move(pair_));
  } else {
    // Done while the pair still exists, so that IDNames keeps no pointer to a destroyed object.
    b_.doc_.IDNames.RemoveObject(pair_.get());
    pair_.reset();
    enclosing_->Add(std::move(tableBlock_));
  }
  b_.PopElement("table");
  b_.noWrapActive_ = savedNoWrap_;
  b_.listLevel_ = savedListLevel_;
}

// Footer rows held back count too. As the open row is in neither list yet, the result is that
// row's index in source order, the same for Cell and CloseCell.
int32_t TableBuilder::RowsSoFar() const {
  return static_cast<int32_t>(table_->RowList.size() + footerRows_.size());
}

void TableBuilder::PopAbove(int level) {
  while (b_.stack_.TopIndex() > level && b_.stack_.TopIndex() > 0) b_.stack_.PopTop();
}

// --- cells and rows ------------------------------------------------------------------------

void TableBuilder::ImplyRow() {
  // Without a TR tag there is no VALIGN, and an earlier row's value must not carry over. The level
  // is taken before the push, as in Row, so that EndRow removes this entry too.
  rowVAlign_ = acMiddle;
  rowStackLevel_ = b_.stack_.TopIndex();
  b_.stack_.SourcePos = b_.reader_.SourcePos();
  Properties& props = b_.stack_.PushElement("tr", "", "", nullptr, "", "");
  rowDisplay_ = props.GetDisplay();
  row_ = std::make_unique<CellList>(nullptr, props);
}

AlignmentCode TableBuilder::CellVAlign() { return VAlignAttr(b_.reader_.Attributes()).value_or(rowVAlign_); }

void TableBuilder::CellBorderDefaults() {
  // Cells show the table's HTML border as lines of their own, shaded the other way.
  int32_t style = tableBlock_->BlockBorderStyle;
  if (style == bssInset) {
    style = bssOutset;
  } else if (style == bssOutset) {
    style = bssInset;
  }
  Properties& props = b_.Top();
  for (P p : {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}) {
    if (props[p].IsIntValue(NotSetValue)) props[p] = style;
  }
  for (P p : {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    if (props[p].IsIntValue(NotSetValue)) props[p] = 1;
  }
  for (P p : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}) {
    if (props[p].IsIntValue(NotSetValue)) props[p] = table_->BorderColor;
  }
}

void TableBuilder::Cell() {
  cellSeen_ = true;
  if (b_.inLink_) b_.EndLink();
  b_.listLevel_ = 0;
  if (row_) {
    CloseCell();
    // Drops the previous cell's style entry but keeps the row's. With rowStackLevel_ at 3, the row
    // is at 4 and its cell at 5, so popping stops at 4.
    PopAbove(rowStackLevel_ + 1);
  } else {
    ImplyRow();
  }
  const bool header = b_.Sym() == SymTh;
  Properties& props = b_.OpenElement(header ? "th" : "td");
  const AttributeList& attrList = b_.reader_.Attributes();
  AlignmentCode valign = CellVAlign();
  // Made at the first cell or not at all: ColumnRecords adds nothing once cellSeen_ is set, so the
  // number of columns is final here.
  if (!cellManager_ && !table_->ColumnSpecs.empty()) {
    cellManager_.emplace(static_cast<int32_t>(table_->ColumnSpecs.size()));
  }
  if (cellManager_) {
    const int32_t column = cellManager_->FindColNum(RowsSoFar());
    if (column >= 0 && static_cast<size_t>(column) < table_->ColumnSpecs.size()) {
      const ColObj& col = table_->ColumnSpecs[static_cast<size_t>(column)];
      if (!col.Align.empty() && !props.SetHere.test(Idx(P::TextAlign))) props[P::TextAlign] = col.Align;
      // The cell's own VALIGN stays before its column's.
      if (col.VAlign != acNone && !VAlignAttr(attrList)) valign = col.VAlign;
    }
  }
  // Comes after the column's alignment so that the cell's own ALIGN has the last word.
  b_.ApplyAlign();
  if (props[P::TextAlign].IsTextValue("none")) props[P::TextAlign] = header ? "center" : "left";
  if (!attrList.FindAttr(SymStyle) && table_->Border > 0) CellBorderDefaults();
  // These entries and attrList belong to the current tag, so everything that needs them must
  // happen before NextSymbol.
  const std::vector<TagAttr> attrs = TagAttrsOf(attrList);
  cell_ = std::make_unique<CellObj>(b_.doc_, props, TagAttrs(attrs), valign, *table_);
  b_.currentList_ = cell_->CellContent.get();
  // NOWRAP gives way to a pixel width.
  b_.noWrapActive_ = attrList.FindAttr(SymNowrap) != nullptr && !cell_->HasPixelWidth();
  b_.reader_.SkipBlanks();
  b_.NextSymbol();
  b_.ParseFlow(kCellStopSet);
}

// Does little when no cell is open, so callers need not check. The cell manager learns the spans
// before the row is added, while RowsSoFar still names this row. The cell's style entry stays on
// the stack until the next Cell or EndRow pops it.
void TableBuilder::CloseCell() {
  if (b_.currentList_) b_.CloseSection();
  if (cell_) {
    DropDefaultBottomMargin(*cell_->CellContent);
    if (cellManager_) cellManager_->AddCell(RowsSoFar(), cell_->ColSpan, cell_->RowSpan);
    if (!row_) ImplyRow();
    row_->AddCell(std::move(cell_));
  }
  b_.currentList_ = nullptr;
}

void TableBuilder::Row() {
  EndRow();
  rowStackLevel_ = b_.stack_.TopIndex();
  Properties& props = b_.OpenElement("tr");
  rowDisplay_ = props.GetDisplay();
  b_.ApplyAlign();
  const std::vector<TagAttr> attrs = TagAttrsOf(b_.reader_.Attributes());
  const TagAttrs rowAttrs(attrs);
  row_ = std::make_unique<CellList>(&rowAttrs, props);
  rowVAlign_ = VAlignAttr(b_.reader_.Attributes()).value_or(acMiddle);
  b_.NextSymbol();
}

void TableBuilder::EndRow() {
  if (b_.inLink_) b_.EndLink();
  if (!row_) return;
  CloseCell();
  // A row that is not displayed is dropped here together with its cells.
  if (rowDisplay_ != folium::Display::None) {
    // The cast relies on RowKind numbering header, body and footer as RowGroup does.
    row_->Kind = static_cast<RowKind>(rowGroup_);
    if (rowGroup_ == rgFoot) {
      footerRows_.push_back(std::move(row_));
    } else {
      table_->AddRow(std::move(row_));
    }
  }
  row_.reset();
  PopAbove(rowStackLevel_);
}

// Start and end tags both close the open row and the group before it, so a missing end tag does no
// harm. After an end tag, rows count as body rows.
void TableBuilder::RowGroupTag() {
  EndRow();
  if (rowGroupLevel_ >= 0) PopAbove(rowGroupLevel_);
  rowGroupLevel_ = b_.stack_.TopIndex();
  switch (b_.Sym()) {
    case SymThead:
      // A THEAD is a header only while the table has no rows; a later one becomes a body group and
      // opens no element.
      rowGroup_ = table_->RowList.empty() ? rgHead : rgBody;
      if (rowGroup_ == rgHead) b_.OpenElement("thead");
      break;
    case SymTbody:
      rowGroup_ = rgBody;
      b_.OpenElement("tbody");
      break;
    case SymTfoot:
      rowGroup_ = rgFoot;
      b_.OpenElement("tfoot");
      break;
    default:
      rowGroup_ = rgBody;
      break;
  }
  b_.NextSymbol();
}

// --- captions, columns and what does not belong in a table ---------------------------------

void TableBuilder::Caption() {
  if (b_.inLink_) b_.EndLink();
  b_.noWrapActive_ = false;
  CloseCell();
  // Each caption sets the side anew, so the last one decides for the shared block.
  captionOnTop_ = Lower(b_.AttrText(SymAlign)) != "bottom";
  Properties& props = b_.OpenElement("caption");
  // Two captions share one block; it goes in the pair with the table.
  if (!caption_) caption_ = std::make_unique<Block>(b_.doc_, pair_->ContentList.get(), props);
  b_.currentList_ = caption_->ContentList.get();
  b_.NextSymbol();
  b_.ParseFlow(kCellStopSet);
  b_.CloseSection();
  b_.PopElement("caption");
  b_.currentList_ = nullptr;
  // Left current, this tag would make Loop end the table.
  if (b_.Sym() == SymCaptionEnd) b_.NextSymbol();
}

void TableBuilder::ColumnRecords() {
  ColumnDefaults group;
  if (b_.Sym() == SymColgroup) {
    ReadColumnAttributes(b_.reader_.Attributes(), group);
    group.span = 1;
    b_.reader_.SkipBlanks();
    b_.NextSymbol();
  }
  while (b_.Sym() == SymCol) {
    // Each COL starts from the group's values, not from those of the COL before it.
    ColumnDefaults col = group;
    col.span = 1;
    ReadColumnAttributes(b_.reader_.Attributes(), col);
    // Column records after the first cell come too late to count.
    if (!cellSeen_) {
      // SPAN=500 adds 100 columns.
      for (int32_t i = 0; i < std::min(col.span, kMaxColSpan); ++i) table_->AddColumnSpec(col.col);
    }
    b_.reader_.SkipBlanks();
    b_.NextSymbol();
  }
  if (b_.Sym() == SymColgroupEnd) b_.NextSymbol();
}

void TableBuilder::MisplacedContent() {
  // Goes in front of the table, which joins its list only at its end.
  b_.currentList_ = enclosing_;
  b_.ParseFlow(kCellStopSet);
  // Closing the section keeps separate strays apart: in "x<td>y</td>w", x and w become two
  // sections before the table. An open row stays open meanwhile.
  b_.CloseSection();
  b_.currentList_ = nullptr;
}

}  // namespace folium
