#pragma once
// Reads a whole table for the document builder: rows, cells, captions, row groups and
// column records, from the TABLE tag to the symbol after the table. Markup errors are
// absorbed: rows and cells are implied, a missing end tag is implied by the next cell,
// row or table tag, and content standing between cells goes in front of the table.
// Each cell's content is ordinary flow that the builder reads into the cell.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "html/cell_manager.h"
#include "html/symbol_set.h"
#include "layout/html_table.h"
#include "layout/table_block.h"
#include "styles/style_markers.h"

namespace folium {

class Block;
class CellBasic;
class CellList;
class CellObj;
class DocumentBuilder;
class TableAndCaptionBlock;

// Tables nested deeper than this are not built: their tags are skipped and their rows and
// cells continue the table around them.
inline constexpr int kMaxOpenTables = 10;

// What ends the content of a cell or caption, and content misplaced in a table. HTML lets
// a row group start without the cell and row before it being closed, so the row group
// tags end a cell too.
inline constexpr SymbolSet kCellStopSet = {SymTableEnd, SymTd,     SymTdEnd,    SymTr,       SymTrEnd,
                                           SymTh,       SymThEnd,  SymCaption,  SymCaptionEnd, SymCol,
                                           SymColgroup, SymThead,  SymTbody,    SymTfoot,    SymTheadEnd,
                                           SymTbodyEnd, SymTfootEnd};

class TableBuilder {
 public:
  explicit TableBuilder(DocumentBuilder& builder);
  ~TableBuilder();
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;

  // With the TABLE tag current; returns with the symbol after the table current.
  void Read();

 private:
  enum RowGroup { rgHead = 0, rgBody = 1, rgFoot = 2 };

  void Start();
  void Loop();
  void Finish();

  void Cell();
  void Row();
  void Caption();
  void RowGroupTag();
  void ColumnRecords();
  void MisplacedContent();

  void CloseCell();
  void EndRow();
  void ImplyRow();
  AlignmentCode CellVAlign();
  void CellBorderDefaults();
  int32_t RowsSoFar() const;
  void PopAbove(int level);

  DocumentBuilder& b_;
  CellBasic* enclosing_ = nullptr;
  bool savedNoWrap_ = false;
  int savedListLevel_ = 0;
  TableAlignCode enclosingAlign_ = tbaNone;
  HtmlTable* table_ = nullptr;
  std::unique_ptr<TableBlock> tableBlock_;
  std::unique_ptr<TableAndCaptionBlock> pair_;
  std::unique_ptr<Block> caption_;
  bool captionOnTop_ = true;
  std::optional<CellManager> cellManager_;
  bool cellSeen_ = false;
  std::vector<std::unique_ptr<CellList>> footerRows_;
  std::unique_ptr<CellList> row_;
  folium::Display rowDisplay_ = folium::Display::NotSet;
  AlignmentCode rowVAlign_ = acMiddle;
  std::unique_ptr<CellObj> cell_;
  int rowStackLevel_ = 0;
  RowGroup rowGroup_ = rgBody;
  int rowGroupLevel_ = -1;  // unset
};

}  // namespace folium
