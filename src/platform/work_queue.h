#pragma once
// Jobs run on the process's helper threads while the caller goes on; the caller lends a
// hand when it needs them all done. Used to deflate finished page recordings and PDF
// streams on the other cores while the first builds the next page.
//
// Threading: the helpers are shared by every queue in the process and live as long as it
// does (started with the first job: one fewer than the cores, at least one). Conversions
// at once then do not each start and end threads of their own, and what a helper keeps
// between jobs (its compressor, its allocator arena) serves the next conversion instead
// of being made anew. A queue belongs to one thread at a time; its jobs may run at the
// same time as each other, on the helpers and on the owner in Finish, in any order.
//
// Failures: the first exception a job raises passes on at Finish. A helper that cannot be
// started leaves its share to the owner, who runs whatever still waits in Finish.
#include <functional>
#include <memory>

namespace folium {

struct WorkQueueState;

class WorkQueue {
 public:
  WorkQueue();
  // Drops the jobs still waiting and waits for the ones running.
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
  // Shared with the helpers, which may still hold it after the queue has gone (finding
  // nothing left to run).
  std::shared_ptr<WorkQueueState> state_;
};

}  // namespace folium
