/*
 * Settles a document's paper and margins. ResolvePageSetup first takes the paper from the host's
 * request and the document's size rule, then has Resolve choose each margin and KeepRoom cut back
 * pairs too large for the paper. The paper has to be final before that, since the limit is a share
 * of its sides.
 */
#include "converter/page_setup.h"

#include <algorithm>
#include <cmath>

namespace folium {
namespace {

int32_t RoundPoints(double points) { return static_cast<int32_t>(std::lround(points)); }

// Two opposite sides that leave less than a tenth of `length` keep their proportion and
// shrink to leave that tenth.
void KeepRoom(double& a, double& b, double length) {
  // Negative margins become 0. Sides of 60 and 60 on a length of 100 exceed 90, so both are
  // multiplied by 0.75 and become 45.
  a = std::max(a, 0.0);
  b = std::max(b, 0.0);
  const double most = length * 0.9;
  if (a + b > most && a + b > 0) {
    const double factor = most / (a + b);
    a *= factor;
    b *= factor;
  }
}

PageBox Resolve(const PageMargins& host, const PageMargins& sheet, const PageMargins& sheetBase, double fallback,
                int32_t width, int32_t height) {
  const auto side = [fallback](const std::optional<double>& h, const std::optional<double>& s,
                               const std::optional<double>& base) {
    // A side set to 0 counts as set and wins; only an unset one falls through.
    if (h) return *h;
    if (s) return *s;
    if (base) return *base;
    return fallback;
  };
  PageBox box{side(host.top, sheet.top, sheetBase.top), side(host.right, sheet.right, sheetBase.right),
              side(host.bottom, sheet.bottom, sheetBase.bottom), side(host.left, sheet.left, sheetBase.left)};
  KeepRoom(box.top, box.bottom, height);
  KeepRoom(box.left, box.right, width);
  return box;
}

}  // namespace

PageSetup ResolvePageSetup(const PageSetupRequest& request, const PageRules& rules) {
  PageSetup setup{request.paperWidth, request.paperHeight, {}, {}};
  if (rules.size && !request.keepPaper) {
    const PageSizeRule& size = *rules.size;
    if (size.width > 0 && size.height > 0) {
      setup.paperWidth = std::max(1, RoundPoints(size.width));
      setup.paperHeight = std::max(1, RoundPoints(size.height));
    }
    // An orientation turns the paper, named or the host's, to that shape.
    if (size.landscape && (*size.landscape != (setup.paperHeight < setup.paperWidth))) {
      // Paper of 595 x 842 asked to be landscape becomes 842 x 595.
      std::swap(setup.paperWidth, setup.paperHeight);
    }
  }
  setup.margins = Resolve(request.margins, rules.margins, {}, request.defaultMargin, setup.paperWidth,
                          setup.paperHeight);
  // A side that the first page's rule leaves unset comes from the general rule.
  setup.firstMargins = Resolve(request.margins, rules.firstMargins, rules.margins, request.defaultMargin,
                               setup.paperWidth, setup.paperHeight);
  return setup;
}

}  // namespace folium
