#include "platform/work_queue.h"

#include <utility>

namespace folium {

WorkQueue::~WorkQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void WorkQueue::Add(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

void WorkQueue::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (RunOne(lock)) {
  }
  idle_.wait(lock, [this] { return running_ == 0; });
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkQueue::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.clear();
  idle_.wait(lock, [this] { return running_ == 0; });
  failure_ = nullptr;
}

void WorkQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    RunOne(lock);
  }
}

bool WorkQueue::RunOne(std::unique_lock<std::mutex>& lock) {
  if (waiting_.empty()) return false;
  std::function<void()> job = std::move(waiting_.front());
  waiting_.pop_front();
  ++running_;
  lock.unlock();
  std::exception_ptr failure;
  try {
    job();
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (failure && !failure_) failure_ = failure;
  if (--running_ == 0) idle_.notify_all();
  return true;
}

}  // namespace folium
