/*
 * Answers a picture request from the document's cache or, on a miss, from the host's bitmap event,
 * then its stream event, then a file, stopping at the first that yields an image or a promise of
 * one. Each source fills a Decoded, which owns its image and mask until FetchImage moves both into
 * a new cache item and returns raw pointers into it. The caller's transparency is both read and
 * rewritten on the way, so the item's kind is set only after fetching.
 */
#include "images/image_fetch.h"

#include <exception>
#include <memory>

#include "images/image_decode.h"

namespace folium {

namespace {

struct Decoded {
  std::unique_ptr<ImageObject> image;
  std::optional<Dib> mask;
  bool pending = false;
};

FetchedImage FromCache(BitmapItem& item, ImageTransparency& transparency) {
  // A hit clears the idle count and adds a user, so it needs its own release just as the first
  // fetch does.
  item.IdleCount = 0;
  ++item.UserCount;
  FetchedImage result;
  result.fromCache = true;
  result.image = item.ImageRef.get();
  if (item.ImageRef->kind() == ImageObjectKind::Bitmap) {
    // A stored key colour overrides the request. A corner mask is built on the first hit that asks
    // for one and then kept, so later hits get it even with itNone.
    if (item.TranspKind == itKey) {
      transparency = itKey;
    } else if (transparency == itCorner && !item.MaskRef) {
      item.MaskRef = BuildMask(*item.ImageRef->bitmap(), false, 0);
      if (item.MaskRef) item.TranspKind = itCorner;
    }
    if (item.MaskRef) result.mask = &*item.MaskRef;
  }
  return result;
}

void FromHostBitmap(const ImageEvents& events, const std::string& url,
                    ImageTransparency& transparency, Decoded& out) {
  std::optional<Dib> bitmap;
  int32_t color = -1;
  events.OnBitmapRequest(url, bitmap, color);
  if (!bitmap || bitmap->empty()) return;
  if (color != -1) {
    out.mask = BuildMask(*bitmap, true, static_cast<ColorRef>(color));
    transparency = itKey;
  } else if (transparency == itCorner) {
    out.mask = BuildMask(*bitmap, false, 0);
  }
  // This comes last because the move gives the bitmap away, and both BuildMask calls still read
  // it.
  out.image = ImageObject::FromBitmap(std::move(*bitmap));
}

void FromHostStream(const ImageEvents& events, const std::string& url,
                    ImageTransparency& transparency, Decoded& out) {
  const ImageStream* stream = nullptr;
  events.OnImageRequest(url, stream);
  // Compared by address, before any decoding: the marker is an empty vector, not a picture.
  if (stream == LaterStream()) {
    out.pending = true;
  } else if (stream) {
    out.image = DecodeImageStream(*stream, transparency, out.mask);
    if (events.OnImageRequested) events.OnImageRequested(url, stream);
  }
}

// The file a picture's URL names on this machine; empty when it names none.
std::string FileOf(const DocumentImages& document, const std::string& url) {
  if (document.names) return document.names->LocalPath(url);
  return DocumentNames().LocalPath(url);
}

Decoded Fetch(const DocumentImages& document, const std::string& url,
              ImageTransparency& transparency) {
  Decoded out;
  const ImageEvents* events = document.events;
  if (events && events->HasImageEvents()) {
    if (events->OnBitmapRequest) FromHostBitmap(*events, url, transparency, out);
    if (!out.image && events->OnImageRequest) FromHostStream(*events, url, transparency, out);
    // A stream that failed to decode leaves neither image nor pending set, so the file is tried
    // next.
    if (out.image || out.pending) return out;
    // Neither event had the picture: it is a file.
    const std::string name = events->ExpandName ? events->ExpandName(url) : FileOf(document, url);
    out.image = DecodeImageFile(name, transparency, out.mask);
    return out;
  }
  out.image = DecodeImageFile(FileOf(document, url), transparency, out.mask);
  return out;
}

}  // namespace

const ImageStream* LaterStream() {
  static const ImageStream later;
  return &later;
}

FetchedImage FetchImage(const DocumentImages& document, std::string_view url,
                        ImageTransparency& transparency) {
  if (url.empty() || !document.cache) return {};
  StringBitmapList& cache = *document.cache;
  const std::string key = StringBitmapList::KeyOf(url);
  if (BitmapItem* item = cache.Find(key)) return FromCache(*item, transparency);

  Decoded decoded;
  try {
    decoded = Fetch(document, std::string(url), transparency);
  } catch (const std::exception&) {
    // A host event that raises leaves the image broken, as a decoding error does.
    return {};
  }
  FetchedImage result;
  result.pending = decoded.pending;
  if (!decoded.image) return result;
  auto item = std::make_unique<BitmapItem>();
  // The kind follows the mask, not the request: itCorner without a mask is stored as itNone.
  item->TranspKind = decoded.mask ? transparency : itNone;
  item->ImageRef = std::move(decoded.image);
  item->MaskRef = std::move(decoded.mask);
  // A key already taken keeps its first entry, so the pointers below come from the returned item.
  BitmapItem& stored = cache.AddObject(key, std::move(item));
  result.image = stored.ImageRef.get();
  result.mask = stored.MaskRef ? &*stored.MaskRef : nullptr;
  return result;
}

}  // namespace folium
