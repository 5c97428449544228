#include "viewer/paged_viewer.h"

namespace folium {

// Out of line so that the interface's type information lives in one object file.
PagedViewer::~PagedViewer() = default;

}  // namespace folium
