#pragma once
// Where the converter's page settings and a document's @page rules meet: the paper of
// every page and the margins of the first page and of the others, in points. A value the
// host fixed wins over the document's; the document's counts only when it was read for
// print (its rules are empty otherwise).
#include <cstdint>
#include <optional>

#include "styles/page_rules.h"

namespace folium {

struct PageSetupRequest {
  // The host's paper in points, already turned to its orientation.
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  // The document's @page size does not replace the paper.
  bool keepPaper = false;
  // The host's margins: a side set here wins; one left unset takes the document's, else
  // `defaultMargin`.
  PageMargins margins;
  double defaultMargin = 0;
};

// The four sides of a page, each set.
struct PageBox {
  double top = 0, right = 0, bottom = 0, left = 0;
  bool IsZero() const { return top == 0 && right == 0 && bottom == 0 && left == 0; }
  friend bool operator==(const PageBox&, const PageBox&) = default;
};

struct PageSetup {
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  PageBox margins;       // of every page but the first
  PageBox firstMargins;  // of the first page
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// Margins that would leave no page area are cut back so that at least a tenth of the
// paper stays for the content.
PageSetup ResolvePageSetup(const PageSetupRequest& request, const PageRules& rules);

}  // namespace folium
