#include "platform/work_queue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace folium {

struct WorkQueueState {
  std::mutex mutex;
  std::condition_variable idle;
  std::deque<std::function<void()>> waiting;
  int running = 0;
  std::exception_ptr failure;

  // Runs one waiting job with the lock released; false when none waits.
  bool RunOne(std::unique_lock<std::mutex>& lock) {
    if (waiting.empty()) return false;
    std::function<void()> job = std::move(waiting.front());
    waiting.pop_front();
    ++running;
    lock.unlock();
    std::exception_ptr thrown;
    try {
      job();
    } catch (...) {
      thrown = std::current_exception();
    }
    job = nullptr;  // what the job holds goes before the owner may return
    lock.lock();
    if (thrown && !failure) failure = thrown;
    if (--running == 0) idle.notify_all();
    return true;
  }
};

namespace {

// The process's helper threads. A queue is listed once for each job it adds; a helper
// takes the first listed and runs one of its jobs, if any is still waiting (the owner
// may have run or dropped them all meanwhile).
class Helpers {
 public:
  static Helpers& Instance() {
    static Helpers helpers;
    return helpers;
  }

  void Offer(std::shared_ptr<WorkQueueState> state) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!started_) Start();
      if (threads_.empty()) return;
      ready_.push_back(std::move(state));
    }
    wake_.notify_one();
  }

  ~Helpers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  Helpers() = default;

  void Start() {
    started_ = true;
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = cores > 1 ? cores - 1 : 1;
    try {
      for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Those started serve; with none, owners run their jobs themselves.
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !ready_.empty(); });
      if (stop_) return;
      std::shared_ptr<WorkQueueState> state = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      {
        std::unique_lock<std::mutex> own(state->mutex);
        state->RunOne(own);
      }
      state.reset();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<WorkQueueState>> ready_;
  std::vector<std::thread> threads_;
  bool started_ = false;
  bool stop_ = false;
};

}  // namespace

WorkQueue::WorkQueue() : state_(std::make_shared<WorkQueueState>()) {}

WorkQueue::~WorkQueue() { Cancel(); }

void WorkQueue::Add(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->waiting.push_back(std::move(job));
  }
  Helpers::Instance().Offer(state_);
}

void WorkQueue::Finish() {
  WorkQueueState& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  while (s.RunOne(lock)) {
  }
  s.idle.wait(lock, [&s] { return s.running == 0; });
  if (s.failure) std::rethrow_exception(std::exchange(s.failure, nullptr));
}

void WorkQueue::Cancel() {
  WorkQueueState& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.waiting.clear();
  s.idle.wait(lock, [&s] { return s.running == 0; });
  s.failure = nullptr;
}

}  // namespace folium
