/*
 * Fills and empties a link's record, numbering each newly set link from one shared counter.
 */
#include "layout/url_target.h"

#include <atomic>

namespace folium {

int32_t UrlTarget::NextLinkID() {
  static std::atomic<int32_t> counter{10};
  // Answers the value before the increment, so the first link gets 10, and threads never draw the
  // same number.
  return counter.fetch_add(1);
}

void UrlTarget::Set(std::string url, std::string target, int32_t startPos, std::vector<std::string> attrLines) {
  URL = std::move(url);
  Target = std::move(target);
  StartPos = startPos;
  EndPos = -1;
  AttrLines = std::move(attrLines);
  LinkID = NextLinkID();
}

void UrlTarget::Clear() {
  URL.clear();
  Target.clear();
  AttrLines.clear();
  LinkID = 0;
  TabIndex = 0;
  StartPos = -1;
  EndPos = -1;
}

}  // namespace folium
