/*
 * Builds a table row from its element's properties and attributes, takes in its cells and copies
 * the whole row for another document's table. The constructor settles the row's heights, and
 * AddCell hands them to each cell as it arrives, so a height set later does not reach cells
 * already added. Page-break wishes go the other way, from cell to row.
 */
#include "layout/cell_list.h"

#include <algorithm>

#include "layout/tag_attrs.h"

namespace folium {

CellList::CellList(const TagAttrs* attrs, Properties& props) {
  BgColor = props.GetBackgroundColor();
  BgImageUrl = props.BackgroundImageUrl();
  BgPosition = props.GetBackgroundPos();
  const PageBreaks breaks = props.GetPageBreaks();
  PageBreakBefore = breaks.Before;
  PageBreakAfter = breaks.After;
  AvoidBreakInside = breaks.InsideAvoid;
  if (!attrs) return;
  // Attributes only fill what the properties left open, so BGCOLOR never replaces a styled
  // background.
  if (BgColor == NoColor) BgColor = attrs->Color(SymBgcolor).value_or(NoColor);
  if (BgImageUrl.empty()) BgImageUrl = std::string(attrs->Text(SymBackground));
  if (const std::optional<LengthAttr> h = attrs->Length(SymHeight)) {
    if (h->Percent) {
      HeightSpecPct = std::clamp(h->Value, 0, 100);
    } else {
      HeightSpec = std::max(0, h->Value);
    }
  }
}

CellList::~CellList() = default;

std::unique_ptr<CellList> CellList::CloneFor(SectionList& document, HtmlTable& table) const {
  auto copy = std::unique_ptr<CellList>(new CellList());
  copy->HeightSpec = HeightSpec;
  copy->HeightSpecPct = HeightSpecPct;
  copy->BgColor = BgColor;
  copy->BgImageUrl = BgImageUrl;
  copy->BgPosition = BgPosition;
  copy->PageBreakBefore = PageBreakBefore;
  copy->PageBreakAfter = PageBreakAfter;
  copy->AvoidBreakInside = AvoidBreakInside;
  copy->Kind = Kind;
  copy->Cells.reserve(Cells.size());
  // Pushed directly, not through AddCell: the copied fields already hold the merged heights and
  // break wishes.
  for (const auto& cell : Cells) copy->Cells.push_back(cell->CloneFor(document, table));
  return copy;
}

void CellList::AddCell(std::unique_ptr<CellObj> cell) {
  PageBreakBefore = PageBreakBefore || cell->PageBreakBefore;
  PageBreakAfter = PageBreakAfter || cell->PageBreakAfter;
  AvoidBreakInside = AvoidBreakInside || cell->AvoidBreakInside;
  // Pixels win over a percentage. A row of 40 raises a cell of 25 to 40 and leaves one of 60
  // alone.
  if (HeightSpec > 0) {
    cell->HeightSpec = std::max(cell->HeightSpec, HeightSpec);
  } else if (HeightSpecPct > 0) {
    cell->HeightSpecPct = std::max(cell->HeightSpecPct, HeightSpecPct);
  }
  Cells.push_back(std::move(cell));
}

}  // namespace folium
