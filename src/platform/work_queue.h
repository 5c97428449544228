#pragma once
// Jobs run on one helper thread, in the order given, while the caller goes on; the caller
// lends a hand when it needs them all done. Used to deflate finished page recordings and
// PDF streams on the second core while the first builds the next page.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace folium {

class WorkQueue {
 public:
  WorkQueue() = default;
  // Drops the jobs still waiting and waits for the one running.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // The job must leave alone whatever the caller touches until Finish or Cancel returns.
  void Add(std::function<void()> job);
  // Runs the waiting jobs, the caller's thread taking its share, and returns when none
  // is left running. The first exception a job raised since the last Finish passes on.
  void Finish();
  // Drops the waiting jobs and returns when none is running.
  void Cancel();

 private:
  void Work();
  // Runs one waiting job with the lock released; false when none waits.
  bool RunOne(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> waiting_;
  int running_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread worker_;  // started with the first job
};

}  // namespace folium
