#pragma once
// Stream objects: a dictionary ("Length", "Filter") and data collected through a PdfWrite
// into memory; deflated once, at save time, when the data is at least 100 bytes long.
#include <memory>
#include <string>

#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_write.h"

namespace folium {

class PdfDocument;
class WorkQueue;

class PdfStream : public PdfObject {
 public:
  static constexpr size_t kMinCompressedLength = 100;
  static constexpr int kCompressionLevel = 7;

  // "Length" 0 and "Filter" [/FlateDecode ] (without "FlateDecode" when compression is
  // off); content is written with the given code page. Registration is the creator's
  // business (PdfDocument::CreateStream does both).
  PdfStream(PdfObjectMgr* objectMgr, int codePage, bool compressed);
  // The document's registry, code page and compression setting; not registered.
  explicit PdfStream(PdfDocument& doc);

  PdfDictionary& StreamDict() { return streamDict_; }
  PdfArray& FilterList() { return *filterList_; }
  PdfWrite& ContentWriter() {
    Settle();
    return *contentWriter_;
  }
  // The data written so far (flushes the writer first).
  const HeapMemoryStream& Data();
  // Forgets the data written so far.
  void ClearContent();

  void WriteValue(PdfWrite& w) override;

  // Deflating ahead of the save (PdfDocument::CompressAhead). Prepare runs on the writing
  // thread: it flushes the writer and says whether the save would deflate the data.
  // Compress then runs on `queue`'s helper thread; every access to the stream first
  // waits for the queue. The save uses the result when the data has not changed since,
  // and deflates anew otherwise. With `release` the uncompressed data is dropped once
  // deflated (a page's contents, final once the next page starts) and inflated again
  // should anyone ask for it.
  bool PrepareCompressAhead();
  void CompressAhead(WorkQueue& queue, bool release);

 private:
  bool WillDeflate(int64_t length) const;
  // Waits for the queue the stream was handed to, if any, to be done with it.
  void WaitForQueue();
  // The same, and brings dropped data back.
  void Settle();
  // Deflates the data into ahead_.
  void Deflate();
  void DeflateNow(bool release) noexcept;

  PdfDictionary streamDict_;
  PdfArray* filterList_;  // owned by streamDict_ under "Filter"
  std::unique_ptr<HeapMemoryStream> memory_;
  std::unique_ptr<PdfWrite> contentWriter_;
  std::unique_ptr<HeapMemoryStream> ahead_;  // deflated data, made from aheadFrom_ bytes
  int64_t aheadFrom_ = -1;
  int64_t aheadSize_ = 0;
  bool released_ = false;  // memory_ was emptied once deflated; ahead_ holds the data
  WorkQueue* queue_ = nullptr;
};

// Base of image and form XObjects; registered in the document under its "Name".
class PdfXObject : public PdfStream {
 public:
  using PdfStream::PdfStream;
  // Font resources a page must hold to show this XObject (forms); none by default.
  virtual PdfDictionary* FontResources() { return nullptr; }
};

// A form XObject with its own resources, whose fonts the canvas copies into the page
// that shows it.
class PdfForm : public PdfXObject {
 public:
  // "Type" /XObject, "Subtype" /Form, "BBox" [0 0 width height], "Resources" with an empty
  // "Font" dictionary.
  PdfForm(PdfDocument& doc, int32_t width, int32_t height);
  PdfDictionary* FontResources() override { return fontResources_; }

 private:
  PdfDictionary* fontResources_;
};

}  // namespace folium
