#include "viewer/paged_viewer.h"

#include <utility>

namespace folium {

// Out of line so that the interface's type information lives in one object file.
PagedViewer::~PagedViewer() = default;

std::optional<PagedDocument> PagedViewer::Paginate(const PagingRequest& request) {
  std::optional<MetafileList> pages = PaginateToMetafiles(request.width, request.height);
  if (!pages) return std::nullopt;
  return PagedDocument{std::move(*pages), {}};
}

}  // namespace folium
