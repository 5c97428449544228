#pragma once
// Fetching a document's pictures by URL: from the image cache, from the host program's
// image events, or from a file. Nothing here reaches the network: a URL that names no
// local file gives a picture only when the host's events deliver one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/image_cache.h"
#include "images/image_object.h"
#include "platform/dib.h"
#include "platform/document_names.h"

namespace folium {

// The bytes of a picture a host hands over. The host keeps them and is told through
// OnImageRequested when they have been used.
using ImageStream = std::vector<uint8_t>;

// What a host's OnImageRequest answers to say that the picture will come later.
const ImageStream* LaterStream();

// The host's image events as the viewer passes them on (the viewer adds itself as the
// sender). An unassigned event is skipped.
struct ImageEvents {
  // May hand over a bitmap for the source; `color` starts at -1 and, when set to a
  // colour, names the bitmap's transparent colour.
  std::function<void(const std::string& src, std::optional<Dib>& bitmap, int32_t& color)>
      OnBitmapRequest;
  // May point `stream` at the picture's bytes, or at LaterStream().
  std::function<void(const std::string& src, const ImageStream*& stream)> OnImageRequest;
  // Called after a stream from OnImageRequest was decoded, also when decoding failed.
  std::function<void(const std::string& src, const ImageStream* stream)> OnImageRequested;
  // The viewer's expansion of a source into a file name, used when OnImageRequest
  // gives no stream; without it the document's names tell the file.
  std::function<std::string(const std::string& src)> ExpandName;

  bool HasImageEvents() const { return OnBitmapRequest || OnImageRequest; }
};

// What fetching needs of a document: its image cache (the paging copy has the same one),
// the host's events and where the document's names lead (the current folder when none).
struct DocumentImages {
  StringBitmapList* cache = nullptr;
  const ImageEvents* events = nullptr;
  const DocumentNames* names = nullptr;
};

struct FetchedImage {
  const ImageObject* image = nullptr;  // owned by the cache; null when there is none
  const Dib* mask = nullptr;           // owned by the cache
  bool pending = false;                // the host will deliver the picture later
  bool fromCache = false;
};

// The picture of a URL, decoded once and kept in the document's cache (which must be
// set). `transparency` comes in as itCorner when the element asks for a transparent
// lower-left colour and may come back as itKey (a GIF's own transparent colour or one
// the host named). An empty URL, a picture that cannot be had and a pending one give no
// image; only a picture that was had makes a cache entry.
FetchedImage FetchImage(const DocumentImages& document, std::string_view url,
                        ImageTransparency& transparency);

}  // namespace folium
