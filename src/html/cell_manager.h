#pragma once
// Which COL record a cell falls under, for tables with COL elements: a map of the rows
// read so far with one place per COL column, free or taken by a cell (also by cells
// reaching down from rows above).
#include <cstdint>
#include <string>
#include <vector>

namespace folium {

class CellManager {
 public:
  explicit CellManager(int32_t columns) : columns_(columns) {}

  // The first free column of `row` (the next row is started when asked for), or -1.
  int32_t FindColNum(int32_t row);
  // Takes the places of a cell starting at the first free column of `row`. A cell wider
  // than the free places it meets loses the columns it cannot have.
  void AddCell(int32_t row, int32_t& colSpan, int32_t rowSpan);

 private:
  void EnsureRows(size_t count);

  int32_t columns_;
  std::vector<std::string> map_;
};

}  // namespace folium
