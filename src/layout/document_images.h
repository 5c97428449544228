#pragma once
// Where a document's pictures come from: its image cache (made on first use and shared
// with the paging copy), the host's image events and the folder relative names start
// from.
#include "images/image_fetch.h"

namespace folium {

class SectionList;

DocumentImages ImagesOf(SectionList& document);

}  // namespace folium
