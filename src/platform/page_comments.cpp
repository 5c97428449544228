#include "platform/page_comments.h"

#include "platform/emf_format.h"

namespace folium {

namespace {

constexpr size_t kLevel = 1;
constexpr size_t kTitle = 2;
constexpr size_t kName = 1;
constexpr size_t kLinkArea = 1;
constexpr size_t kLinkTarget = 17;

std::vector<uint8_t> Start(PageCommentKind kind) { return {static_cast<uint8_t>(kind)}; }

void Append(std::vector<uint8_t>& data, std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }

std::string_view TextFrom(std::span<const uint8_t> data, size_t at) {
  return {reinterpret_cast<const char*>(data.data()) + at, data.size() - at};
}

}  // namespace

std::vector<uint8_t> OutlineEntryComment(uint8_t level, std::string_view utf8Title) {
  std::vector<uint8_t> data = Start(PageCommentKind::OutlineEntry);
  data.push_back(level);
  Append(data, utf8Title);
  return data;
}

std::vector<uint8_t> NamedDestinationComment(std::string_view name) {
  std::vector<uint8_t> data = Start(PageCommentKind::NamedDestination);
  Append(data, name);
  return data;
}

std::vector<uint8_t> LinkComment(const Rect& area, std::string_view target) {
  std::vector<uint8_t> data = Start(PageCommentKind::Link);
  EmfWriter(data).RectL(area);
  Append(data, target);
  return data;
}

std::optional<PageComment> ReadPageComment(std::span<const uint8_t> data) {
  if (data.size() <= 1) return std::nullopt;
  PageComment c;
  switch (data[0]) {
    case static_cast<uint8_t>(PageCommentKind::OutlineEntry):
      if (data.size() <= kTitle) return std::nullopt;
      c.kind = PageCommentKind::OutlineEntry;
      c.level = data[kLevel];
      c.text = TextFrom(data, kTitle);
      return c;
    case static_cast<uint8_t>(PageCommentKind::NamedDestination):
      c.kind = PageCommentKind::NamedDestination;
      c.text = TextFrom(data, kName);
      return c;
    case static_cast<uint8_t>(PageCommentKind::Link):
      if (data.size() <= kLinkTarget) return std::nullopt;
      c.kind = PageCommentKind::Link;
      c.area = EmfBytes(data).RectL(kLinkArea);
      c.text = TextFrom(data, kLinkTarget);
      return c;
    default:
      return std::nullopt;
  }
}

}  // namespace folium
