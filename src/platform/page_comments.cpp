/*
 * Builds and parses the byte strings that page comments consist of. Each builder starts with the
 * kind byte and appends its fields, and ReadPageComment branches on that byte and reads the same
 * layout back. Both sides share the offsets below, so a change of layout must be made in both. The
 * text in a parsed comment points into the input, which has to outlive it.
 */
#include "platform/page_comments.h"

#include "platform/emf_format.h"

namespace folium {

namespace {

constexpr size_t kLevel = 1;
constexpr size_t kTitle = 2;
constexpr size_t kName = 1;
constexpr size_t kLinkArea = 1;
// The kind byte plus four 32-bit edges: 1 + 4 * 4 = 17.
constexpr size_t kLinkTarget = 17;

std::vector<uint8_t> Start(PageCommentKind kind) { return {static_cast<uint8_t>(kind)}; }

void Append(std::vector<uint8_t>& data, std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }

// `at` must not exceed data.size(), or the length would wrap to a huge value. Callers check the
// size first.
std::string_view TextFrom(std::span<const uint8_t> data, size_t at) {
  return {reinterpret_cast<const char*>(data.data()) + at, data.size() - at};
}

std::vector<uint8_t> AreaComment(PageCommentKind kind, const Rect& area, std::string_view text) {
  std::vector<uint8_t> data = Start(kind);
  EmfWriter(data).RectL(area);
  Append(data, text);
  return data;
}

std::optional<PageComment> ReadAreaComment(PageCommentKind kind, std::span<const uint8_t> data) {
  // A size of exactly 17 means an area without a target, which is turned down too.
  if (data.size() <= kLinkTarget) return std::nullopt;
  PageComment c;
  c.kind = kind;
  c.area = EmfBytes(data).RectL(kLinkArea);
  c.text = TextFrom(data, kLinkTarget);
  return c;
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
  return AreaComment(PageCommentKind::Link, area, target);
}

std::vector<uint8_t> UriLinkComment(const Rect& area, std::string_view uri) {
  return AreaComment(PageCommentKind::UriLink, area, uri);
}

std::vector<uint8_t> GlyphTextComment(std::span<const uint32_t> clusters, std::string_view utf8Text) {
  std::vector<uint8_t> data = Start(PageCommentKind::GlyphText);
  auto put = [&data](uint32_t v) {
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  // With no clusters the count is 0, and ReadPageComment gives nothing for such a comment.
  put(static_cast<uint32_t>(clusters.size()));
  for (const uint32_t c : clusters) put(c);
  Append(data, utf8Text);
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
    case static_cast<uint8_t>(PageCommentKind::GlyphText): {
      auto get = [&data](size_t at) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data[at + k]) << (8 * k);
        return v;
      };
      if (data.size() < 5) return std::nullopt;
      const uint64_t count = get(1);
      // Dividing the remaining size avoids multiplying an unchecked count. With 13 bytes, (13 - 5)
      // / 4 allows at most 2 clusters. The check must precede the resize, so that a false count
      // cannot ask for gigabytes.
      if (count == 0 || (data.size() - 5) / 4 < count) return std::nullopt;
      c.kind = PageCommentKind::GlyphText;
      c.clusters.resize(count);
      for (size_t i = 0; i < count; ++i) c.clusters[i] = get(5 + 4 * i);
      // The text may be empty here, unlike in the other kinds.
      c.text = TextFrom(data, 5 + 4 * count);
      return c;
    }
    case static_cast<uint8_t>(PageCommentKind::Link):
      return ReadAreaComment(PageCommentKind::Link, data);
    case static_cast<uint8_t>(PageCommentKind::UriLink):
      return ReadAreaComment(PageCommentKind::UriLink, data);
    default:
      return std::nullopt;
  }
}

}  // namespace folium
