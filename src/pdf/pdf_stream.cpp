/*
 * Collects content through a PdfWrite into memory and writes it out as a stream object, deflated
 * if it is long enough. Deflating can be done early: PrepareCompressAhead flushes and decides,
 * CompressAhead queues DeflateNow, and WriteValue uses ahead_ if aheadFrom_ still equals the
 * content's length. The queued job works on the same members as the other methods, so these call
 * WaitForQueue or Settle before touching the data.
 */
#include "pdf/pdf_stream.h"

#include <utility>

#include "pdf/pdf_compress.h"
#include "pdf/pdf_document.h"
#include "platform/work_queue.h"

namespace folium {

PdfStream::PdfStream(PdfObjectMgr* objectMgr, int codePage, bool compressed)
    : streamDict_(objectMgr),
      memory_(std::make_unique<HeapMemoryStream>()),
      contentWriter_(std::make_unique<PdfWrite>(*memory_, codePage)) {
  streamDict_.AddNumber("Length", 0);
  auto filters = std::make_unique<PdfArray>(objectMgr);
  if (compressed) filters->AddElement(std::make_unique<PdfName>("FlateDecode"));
  filterList_ = static_cast<PdfArray*>(streamDict_.PutItem("Filter", std::move(filters)));
}

PdfStream::PdfStream(PdfDocument& doc)
    : PdfStream(&doc.Xref(), doc.CodePage(), doc.Compression()) {}

const HeapMemoryStream& PdfStream::Data() {
  Settle();
  contentWriter_->Flush();
  return *memory_;
}

// Clearing queue_ makes later calls return at once until the stream is queued again.
void PdfStream::WaitForQueue() {
  // Coarse, but only a stream touched again after it was handed over comes here.
  if (queue_ != nullptr) std::exchange(queue_, nullptr)->Finish();
}

void PdfStream::Settle() {
  WaitForQueue();
  if (released_) {
    memory_->SetCapacity(0);
    // ahead_ and aheadFrom_ are kept, so if nothing more is written the save can still use the
    // deflated data.
    InflateToStream(*ahead_, *memory_);
    released_ = false;
  }
}

void PdfStream::ClearContent() {
  Settle();
  const int codePage = contentWriter_->CodePage();
  // The old writer refers to memory_ and goes first, so that nothing it still buffers can land in
  // the emptied memory. Its successor counts from 0 again.
  contentWriter_.reset();
  memory_->Clear();
  ahead_.reset();
  aheadFrom_ = -1;
  contentWriter_ = std::make_unique<PdfWrite>(*memory_, codePage);
}

bool PdfStream::WillDeflate(int64_t length) const {
  return length >= static_cast<int64_t>(kMinCompressedLength) && filterList_->FindNameEntry("FlateDecode");
}

bool PdfStream::PrepareCompressAhead() {
  WaitForQueue();
  // Dropped data is deflated already and unchanged: a write would have brought it back.
  if (released_) return false;
  contentWriter_->Flush();
  const int64_t length = contentWriter_->OutputOffset();
  // Length stands for identity here: this relies on writes appending and on ClearContent setting
  // aheadFrom_ to -1, which equals no length.
  if (!WillDeflate(length) || aheadFrom_ == length) return false;
  ahead_.reset();
  aheadFrom_ = -1;
  return true;
}

void PdfStream::CompressAhead(WorkQueue& queue, bool release) {
  queue_ = &queue;
  // The job holds a bare this, so the stream must live until the queue has run it.
  queue.Add([this, release] { DeflateNow(release); });
}

void PdfStream::Deflate() {
  auto out = std::make_unique<HeapMemoryStream>();
  aheadSize_ = CompressToStream(*memory_, *out, kCompressionLevel, true);
  aheadFrom_ = static_cast<int64_t>(memory_->Size());
  ahead_ = std::move(out);
}

void PdfStream::DeflateNow(bool release) noexcept {
  try {
    // The content is dropped only after Deflate has succeeded; if it throws, memory_ is still
    // complete.
    Deflate();
    if (release) {
      memory_->SetCapacity(0);
      released_ = true;
    }
  } catch (...) {
    // The save deflates it again on its own thread, where a failure is reported.
    ahead_.reset();
    aheadFrom_ = -1;
  }
}

void PdfStream::WriteValue(PdfWrite& w) {
  WaitForQueue();
  contentWriter_->Flush();
  const int64_t length = contentWriter_->OutputOffset();
  const bool deflate = WillDeflate(length);
  // Deflated data of unchanged contents is written as it is, without inflating it.
  if (released_ && !(deflate && aheadFrom_ == length)) Settle();
  PdfNumber* lengthNumber = streamDict_.PdfNumberOf("Length");
  if (filterList_->FindNameEntry("FlateDecode")) {
    if (deflate) {
      if (aheadFrom_ != length) Deflate();
      // The dictionary is written ahead of the data, so the final length has to be known and set
      // first.
      lengthNumber->SetValue(static_cast<int32_t>(aheadSize_));
      streamDict_.SetHidden("Filter", false);
      streamDict_.WriteValue(w);
      w.AddText("\nstream\n");
      ahead_->ForEachBlock([&](std::span<const uint8_t> s) { w.AddBytes(s.data(), s.size()); });
      w.AddText("\nendstream");
      return;
    }
    // Content under 100 bytes goes out raw, and the filter name must go too or readers would try
    // to inflate it.
    filterList_->DropNameEntry("FlateDecode");
  }
  lengthNumber->SetValue(static_cast<int32_t>(length));
  // An empty filter list is kept but not written, so that filters can still be added.
  streamDict_.SetHidden("Filter", filterList_->ItemCount() == 0);
  streamDict_.WriteValue(w);
  w.AddText("\nstream\n");
  memory_->ForEachBlock([&](std::span<const uint8_t> s) { w.AddBytes(s.data(), s.size()); });
  w.AddText("\nendstream");
}

PdfForm::PdfForm(PdfDocument& doc, int32_t width, int32_t height) : PdfXObject(doc) {
  PdfDictionary& d = StreamDict();
  d.AddName("Type", "XObject");
  d.AddName("Subtype", "Form");
  d.PutItem("BBox", PdfArray::FromIntegers({0, 0, width, height}, &doc.Xref()));
  auto resources = std::make_unique<PdfDictionary>(&doc.Xref());
  // The pointer outlives the move below, which hands over ownership but leaves the dictionary
  // where it is.
  fontResources_ = static_cast<PdfDictionary*>(
      resources->PutItem("Font", std::make_unique<PdfDictionary>(&doc.Xref())));
  d.PutItem("Resources", std::move(resources));
}

}  // namespace folium
