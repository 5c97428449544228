/*
 * Collects a document's picture sources in one value, whose cache and name pointers are not
 * owning, so the document must outlive it.
 */
#include "layout/document_images.h"

#include <memory>

#include "images/image_cache.h"
#include "layout/section_list.h"

namespace folium {

DocumentImages ImagesOf(SectionList& document) {
  if (!document.ImageCache) document.ImageCache = std::make_shared<StringBitmapList>();
  DocumentImages images;
  images.cache = document.ImageCache.get();
  images.events = document.Settings.ImageRequests;
  images.names = &document.Settings.Names;
  return images;
}

}  // namespace folium
