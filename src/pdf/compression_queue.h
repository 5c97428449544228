#pragma once
// Deflates finished streams on a helper thread while the document goes on being built,
// so that the save finds most of them ready. A stream is handed over only once nothing
// will write to it any more (a page's contents when the next page starts); the save
// compresses what is left with the caller's thread helping, and writes the results in
// object order, so the file is byte for byte the one a single thread would write.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace folium {

class PdfStream;

class CompressionQueue {
 public:
  CompressionQueue() = default;
  // Drops what is still waiting and waits for the stream being compressed.
  ~CompressionQueue();
  CompressionQueue(const CompressionQueue&) = delete;
  CompressionQueue& operator=(const CompressionQueue&) = delete;

  // Queues a stream whose data is final (flushed here, on the writing thread). Streams
  // the save would not deflate are left alone.
  void Add(PdfStream& stream);
  // Compresses everything still waiting, the caller's thread taking its share, and
  // returns when no stream is being worked on.
  void Finish();
  // Forgets what is waiting and returns when no stream is being worked on (before the
  // streams are freed).
  void Cancel();

 private:
  void Work();
  // Takes one waiting stream and compresses it with the lock released; false when none.
  bool RunOne(std::unique_lock<std::mutex>& lock);
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<PdfStream*> waiting_;
  int running_ = 0;
  bool stop_ = false;
  std::thread worker_;  // started with the first stream
};

}  // namespace folium
