#include "layout/table_widths.h"

#include <algorithm>
#include <numeric>

#include "layout/scaled_math.h"
#include "layout/span_order.h"

namespace folium {
namespace {

// Calls f(cell) for the cells of span 1 in order, then those of span 2 in order, and so
// on.
template <typename F>
void ForEachBySpan(std::span<const CellWidthInfo> cells, F f) {
  for (size_t i : OrderBySpan(cells, [](const CellWidthInfo& c) { return c.Span; })) f(cells[i]);
}

// The columns a cell covers, limited to the table.
struct Spanned {
  size_t first;
  size_t last;  // exclusive
};

Spanned ColumnsOf(const CellWidthInfo& c, size_t columnCount) {
  const size_t first = std::min(static_cast<size_t>(std::max(0, c.Column)), columnCount);
  const size_t last = std::min(first + static_cast<size_t>(std::max(1, c.Span)), columnCount);
  return {first, last};
}

int32_t SumRange(const std::vector<int32_t>& v, Spanned r) {
  int64_t s = 0;
  for (size_t j = r.first; j < r.last; ++j) s += v[j];
  return static_cast<int32_t>(s);
}

// A spanning cell that needs more than its columns give: each column grows in proportion
// to what it has; columns that have nothing leave it all to the first.
void GrowInProportion(std::vector<int32_t>& v, Spanned r, int32_t need, int32_t have) {
  if (have >= need) return;
  if (have < 1) {
    v[r.first] = need;
    return;
  }
  for (size_t j = r.first; j < r.last; ++j) v[j] += MulDiv(v[j], need - have, have);
}

// The percentage variant without any percentage: the columns are scaled to the need, or
// share it evenly when they are all 0; the first column takes what rounding left.
void ScaleToNeed(std::vector<int32_t>& v, Spanned r, int32_t need, int32_t have) {
  if (need <= have) return;
  const int32_t span = static_cast<int32_t>(r.last - r.first);
  int32_t sum = 0;
  for (size_t j = r.first; j < r.last; ++j) {
    v[j] = have == 0 ? need / span : MulDiv(need, v[j], have);
    sum += v[j];
  }
  if (sum < need) v[r.first] += need - sum;
}

// A spanning cell where percentages are involved (its own or its columns').
void SpreadWithPercentages(ColumnMeasures& m, Spanned r, int32_t p, int32_t minW, int32_t maxW, int32_t sMin,
                           int32_t sMax) {
  int32_t k = 0;
  int32_t sp = 0;
  for (size_t j = r.first; j < r.last; ++j) {
    if (m.PerMille[j] < 1) {
      ++k;
    } else {
      sp += m.PerMille[j];
    }
  }
  if (k == 0 && sp + 1 < p) {
    for (size_t j = r.first; j < r.last; ++j) m.PerMille[j] = MulDiv(m.PerMille[j], p, sp);
  } else if (k >= 1) {
    const int32_t each = std::max(0, (p - sp) / k);
    if (each > 0) {
      for (size_t j = r.first; j < r.last; ++j) {
        if (m.PerMille[j] < 1) m.PerMille[j] = each;
      }
    }
  }
  const int32_t dp = std::max(sp, p);
  if (minW > sMin) {
    const bool byPercent = k == 0 || sMax < 1;
    for (size_t j = r.first; j < r.last; ++j) {
      m.Min[j] += byPercent ? MulDiv(minW - sMin, m.PerMille[j], dp) : MulDiv(minW - sMin, m.Max[j], sMax);
    }
  }
  if (maxW > sMax) {
    for (size_t j = r.first; j < r.last; ++j) m.Max[j] += MulDiv(maxW - sMax, m.PerMille[j], dp);
  }
}

}  // namespace

void ColumnMeasures::Reset(int32_t columnCount) {
  const size_t n = static_cast<size_t>(std::max(0, columnCount));
  Min.assign(n, 0);
  Max.assign(n, 0);
  PerMille.assign(n, 0);
}

int32_t SumOf(std::span<const int32_t> values) {
  return static_cast<int32_t>(std::accumulate(values.begin(), values.end(), int64_t{0}));
}

int32_t ColumnMeasures::SumMin() const { return SumOf(Min); }
int32_t ColumnMeasures::SumMax() const { return SumOf(Max); }

void MeasureColumnsPx(std::span<const CellWidthInfo> cells, int32_t columnCount, ColumnMeasures& out) {
  out.Reset(columnCount);
  const size_t n = out.Min.size();
  ForEachBySpan(cells, [&](const CellWidthInfo& c) {
    const Spanned r = ColumnsOf(c, n);
    if (r.first >= r.last) return;
    int32_t minW = c.MinWidth + c.Extra;
    int32_t maxW = c.MaxWidth + c.Extra;
    if (r.last - r.first == 1) {
      if (c.HasPixelWidth()) minW = maxW = std::max(minW, c.WidthSpec + c.Extra);
      out.Min[r.first] = std::max(out.Min[r.first], minW);
      out.Max[r.first] = std::max(out.Max[r.first], maxW);
      return;
    }
    const int32_t sMin = SumRange(out.Min, r);
    const int32_t sMax = SumRange(out.Max, r);
    if (c.HasPixelWidth()) {
      // A spanning cell of given width asks for that width and no more.
      minW = std::max(minW, c.WidthSpec);
      maxW = minW;
    }
    GrowInProportion(out.Min, r, minW, sMin);
    GrowInProportion(out.Max, r, maxW, sMax);
  });
}

void MeasureColumnsPct(std::span<const CellWidthInfo> cells, int32_t columnCount, int32_t available,
                       ColumnMeasures& out) {
  out.Reset(columnCount);
  const size_t n = out.Min.size();
  ForEachBySpan(cells, [&](const CellWidthInfo& c) {
    const Spanned r = ColumnsOf(c, n);
    if (r.first >= r.last) return;
    int32_t p = 0;
    if (c.WidthSpec >= 1) {
      if (c.WidthPerMille) {
        p = c.WidthSpec;
      } else if (available >= 1) {
        p = std::min(1000, MulDiv(c.WidthSpec, 1000, available));
      }
    }
    const int32_t minW = c.MinWidth + c.Extra;
    const int32_t maxW = c.MaxWidth + c.Extra;
    if (r.last - r.first == 1) {
      out.Min[r.first] = std::max(out.Min[r.first], minW);
      out.Max[r.first] = std::max(out.Max[r.first], maxW);
      out.PerMille[r.first] = std::max(out.PerMille[r.first], p);
      return;
    }
    int32_t sMin = SumRange(out.Min, r);
    int32_t sMax = SumRange(out.Max, r);
    if (r.first == 0 && r.last == n) {
      // A cell across the whole table does not widen it below the available width.
      sMin = std::max(sMin, available);
      sMax = std::max(sMax, available);
    }
    int32_t sp = 0;
    for (size_t j = r.first; j < r.last; ++j) {
      if (out.PerMille[j] >= 1) sp += out.PerMille[j];
    }
    if (p > 0 || sp > 0) {
      SpreadWithPercentages(out, r, p, minW, maxW, sMin, sMax);
    } else {
      ScaleToNeed(out.Min, r, minW, sMin);
      ScaleToNeed(out.Max, r, maxW, sMax);
    }
  });
}

std::vector<int32_t> PixelVariantWidths(const ColumnMeasures& m, int32_t available) {
  const size_t n = m.Min.size();
  const int32_t tMin = m.SumMin();
  const int32_t tMax = m.SumMax();
  std::vector<int32_t> w(n);
  for (size_t j = 0; j < n; ++j) {
    if (available < tMin) {
      w[j] = m.Min[j];
    } else if (available >= tMax) {
      w[j] = m.Max[j];
    } else if (tMax <= tMin) {
      w[j] = m.Min[j] + MulDiv(m.Min[j], available - tMin, tMin);
    } else {
      w[j] = m.Min[j] + MulDiv(m.Max[j] - m.Min[j], available - tMin, tMax - tMin);
    }
  }
  int32_t sum = SumOf(w);
  for (size_t j = 0; j < n && sum != available; ++j) {
    if (sum > available) {
      if (m.Min[j] < m.Max[j]) {
        --w[j];
        --sum;
      }
    } else {
      ++w[j];
      ++sum;
    }
  }
  return w;
}

std::vector<int32_t> FixedWidthDistribution(const ColumnMeasures& m, int32_t available) {
  const size_t n = m.Min.size();
  std::vector<int32_t> w(n);
  std::vector<bool> frozen(n, false);
  int32_t autoCount = 0;
  int64_t spread = 0;  // D: what the auto columns would like beyond their minimum
  size_t lastAuto = n;
  int32_t sp = 0;
  for (size_t j = 0; j < n; ++j) {
    const int32_t p = m.PerMille[j];
    if (p < 1) {
      w[j] = m.Min[j];
      ++autoCount;
      spread += std::max(0, m.Max[j] - m.Min[j]);
      lastAuto = j;
      continue;
    }
    const int32_t share = MulDiv(available, p, 1000);
    if (share > m.Min[j]) {
      w[j] = share;
      sp += p;
    } else {
      w[j] = m.Min[j];
      frozen[j] = true;
    }
  }
  auto isOpenPercent = [&](size_t j) { return m.PerMille[j] >= 1 && !frozen[j]; };

  int32_t x = available - SumOf(w);
  if (x > 0) {
    if (autoCount == 0) {
      if (sp > 0) {
        for (size_t j = 0; j < n; ++j) {
          if (isOpenPercent(j)) w[j] += MulDiv(x, m.PerMille[j], sp);
        }
      }
    } else if (spread < 1 || spread < x / 4) {
      for (size_t j = 0; j < n; ++j) {
        if (m.PerMille[j] < 1) w[j] += x / autoCount;
      }
    } else {
      const auto d = static_cast<int32_t>(std::min<int64_t>(spread, INT32_MAX));
      for (size_t j = 0; j < n; ++j) {
        if (m.PerMille[j] < 1) w[j] += MulDiv(x, std::max(0, m.Max[j] - m.Min[j]), d);
      }
    }
  } else if (x < 0) {
    int32_t over = -x;
    // Percent columns that would fall below their minimum keep it; the others then give
    // up the excess in proportion. A column kept at its minimum changes the proportions,
    // so the check is repeated a few times.
    for (int round = 0; round < 4; ++round) {
      bool froze = false;
      for (size_t j = 0; j < n; ++j) {
        if (!isOpenPercent(j) || sp < 1) continue;
        if (w[j] - MulDiv(over, m.PerMille[j], sp) < m.Min[j]) {
          over -= w[j] - m.Min[j];
          sp -= m.PerMille[j];
          w[j] = m.Min[j];
          frozen[j] = true;
          froze = true;
        }
      }
      if (!froze) break;
    }
    if (sp > 0) {
      for (size_t j = 0; j < n; ++j) {
        if (isOpenPercent(j)) w[j] -= MulDiv(over, m.PerMille[j], sp);
      }
    }
  }

  // Rounding leaves a few pixels over or short.
  const int32_t sum = SumOf(w);
  if (sum > available) {
    for (size_t j = 0; j < n; ++j) {
      if (!frozen[j]) {
        w[j] -= sum - available;
        break;
      }
    }
  } else if (sum < available && n > 0) {
    const int32_t shortBy = available - sum;
    if (autoCount > 0) {
      w[lastAuto] += shortBy;
    } else {
      const auto cols = static_cast<int32_t>(n);
      for (size_t j = 0; j < n; ++j) w[j] += shortBy / cols + (static_cast<int32_t>(j) < shortBy % cols ? 1 : 0);
    }
  }
  return w;
}

namespace {

// Percentages the available width cannot honour are given up or scaled down until the
// rest fits; the columns that keep one are then fixed at their share. Answers whether the
// percent columns' measures were rewritten.
void SettlePercentages(ColumnMeasures& m, std::vector<int32_t>& pm, int32_t available) {
  const size_t n = m.Min.size();
  int32_t limit = 268435455;
  // Each round lowers the limit, so this ends; the bound only guards odd inputs.
  for (int round = 0; round < 10000; ++round) {
    int32_t autoMin = 0;
    int32_t percentShare = 0;
    bool anyPercent = false;
    for (size_t j = 0; j < n; ++j) {
      if (pm[j] >= 1 && MulDiv(available, pm[j], 1000) < m.Min[j]) pm[j] = 0;
      if (pm[j] >= 1) {
        anyPercent = true;
        percentShare += MulDiv(available, pm[j], 1000);
      } else {
        autoMin += m.Min[j];
      }
    }
    if (!anyPercent || percentShare < 1) return;
    if (available < autoMin + percentShare) {
      const int32_t t = std::min(available - autoMin, limit - 1);
      for (size_t j = 0; j < n; ++j) {
        if (pm[j] >= 1) pm[j] = MulDiv(pm[j], t, percentShare);
      }
      limit = t;
      continue;
    }
    for (size_t j = 0; j < n; ++j) {
      if (pm[j] >= 1) m.Min[j] = m.Max[j] = MulDiv(available, pm[j], 1000);
    }
    return;
  }
}

}  // namespace

std::vector<int32_t> AutoDistribution(ColumnMeasures& m, int32_t available) {
  const size_t n = m.Min.size();
  std::vector<int32_t> w(n, 0);
  if (n == 0) return w;
  const int32_t sp = SumOf(m.PerMille);
  if (sp >= 1 && sp <= 1000) {
    int32_t autoMax = 0;
    int32_t ideal = 0;
    for (size_t j = 0; j < n; ++j) {
      if (m.PerMille[j] >= 1) {
        ideal = std::max(ideal, MulDiv(m.Max[j], 1000, m.PerMille[j]));
      } else {
        autoMax += m.Max[j];
      }
    }
    int32_t forAuto;
    if (sp >= 1000) {
      forAuto = autoMax < 1 ? 0 : 30000;
    } else {
      forAuto = MulDiv(autoMax, 1000, 1000 - sp);
    }
    ideal = std::max(ideal, forAuto);
    if (available >= ideal) {
      // Every percentage can be met: the table takes its ideal width, perhaps less than
      // it could have.
      const int32_t autoPart = MulDiv(ideal, 1000 - sp, 1000);
      for (size_t j = 0; j < n; ++j) {
        if (m.PerMille[j] >= 1) {
          w[j] = MulDiv(ideal, m.PerMille[j], 1000);
        } else {
          w[j] = autoMax < 1 ? 0 : MulDiv(m.Max[j], autoPart, autoMax);
        }
      }
      return w;
    }
    std::vector<int32_t> pm = m.PerMille;
    SettlePercentages(m, pm, available);
  }

  const int32_t tMin = m.SumMin();
  const int32_t tMax = m.SumMax();
  if (tMax == tMin) {
    const int32_t each = (available - tMin) / static_cast<int32_t>(n);
    for (size_t j = 0; j < n; ++j) w[j] = m.Min[j] + each;
    w[0] += available - SumOf(w);
    return w;
  }
  size_t widest = 0;
  int32_t widestGap = 0;
  for (size_t j = 0; j < n; ++j) {
    w[j] = m.Min[j] + MulDiv(m.Max[j] - m.Min[j], available - tMin, tMax - tMin);
    if (m.Max[j] - m.Min[j] > widestGap) {
      widestGap = m.Max[j] - m.Min[j];
      widest = j;
    }
  }
  w[widest] += available - SumOf(w);
  return w;
}

}  // namespace folium
