/*
 * Shares a queue of streams between one worker thread and whichever thread calls Finish. Both take
 * work through RunOne, which holds the mutex for the bookkeeping and releases it while
 * compressing. The running_ count lets Finish and Cancel wait for streams already taken off the
 * queue.
 */
#include "pdf/compression_queue.h"

#include "pdf/pdf_stream.h"

namespace folium {

CompressionQueue::~CompressionQueue() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.clear();
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CompressionQueue::Add(PdfStream& stream) {
  if (!stream.PrepareCompressAhead()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(&stream);
    // Started under the mutex, so two Adds cannot both create a worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

void CompressionQueue::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (RunOne(lock)) {
  }
  WaitIdle(lock);
}

void CompressionQueue::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.clear();
  WaitIdle(lock);
}

void CompressionQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    RunOne(lock);
  }
}

bool CompressionQueue::RunOne(std::unique_lock<std::mutex>& lock) {
  if (waiting_.empty()) return false;
  PdfStream* stream = waiting_.front();
  waiting_.pop_front();
  // Counted before the lock is released; otherwise WaitIdle could return while this stream is
  // still being compressed.
  ++running_;
  lock.unlock();
  stream->CompressAhead();
  lock.lock();
  if (--running_ == 0) idle_.notify_all();
  return true;
}

void CompressionQueue::WaitIdle(std::unique_lock<std::mutex>& lock) {
  idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace folium
