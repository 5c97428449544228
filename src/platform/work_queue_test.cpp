#include "platform/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace folium {
namespace {

TEST(WorkQueue, FinishReturnsWhenEveryJobHasRunOnce) {
  WorkQueue queue;
  std::vector<int> runs(500, 0);
  for (int& r : runs) queue.Add([&r] { ++r; });
  queue.Finish();
  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << i;
  // The queue takes new work after a finish.
  int later = 0;
  queue.Add([&later] { later = 7; });
  queue.Finish();
  EXPECT_EQ(later, 7);
}

TEST(WorkQueue, AJobsFailurePassesOnAtFinishAndTheRestStillRun) {
  WorkQueue queue;
  std::atomic<int> ran{0};
  queue.Add([] { throw std::runtime_error("deflate failed"); });
  for (int i = 0; i < 10; ++i) queue.Add([&ran] { ++ran; });
  try {
    queue.Finish();
    ADD_FAILURE() << "nothing raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "deflate failed");
  }
  EXPECT_EQ(ran.load(), 10);
  EXPECT_NO_THROW(queue.Finish()) << "a failure is reported once";
}

TEST(WorkQueue, CancelDropsWaitingJobsAndWaitsForTheRunningOne) {
  WorkQueue queue;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  bool firstDone = false;
  queue.Add([&] {
    started.set_value();
    go.wait();
    firstDone = true;
  });
  started.get_future().wait();  // the helper holds the first job
  int dropped = 0;
  for (int i = 0; i < 5; ++i) queue.Add([&dropped] { ++dropped; });
  // Released a little later, so that the cancel usually finds the five still waiting;
  // either way none of them may run once Cancel has returned.
  std::thread opener([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
  });
  queue.Cancel();
  opener.join();
  EXPECT_TRUE(firstDone) << "Cancel returned while a job was running";
  const int seen = dropped;
  queue.Finish();
  EXPECT_EQ(dropped, seen);
  EXPECT_LE(dropped, 5);
}

}  // namespace
}  // namespace folium
