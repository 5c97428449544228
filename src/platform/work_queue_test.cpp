#include "platform/work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// What a helper keeps between jobs (a compressor, say) serves later queues: the helpers
// outlive the queues instead of each queue starting a thread of its own.
TEST(WorkQueue, HelpersOutliveTheQueuesAndServeTheNextOnes) {
  thread_local int jobsRunHere = 0;
  const std::thread::id owner = std::this_thread::get_id();
  constexpr int kQueues = 12;
  int freshThreads = 0;
  for (int q = 0; q < kQueues; ++q) {
    WorkQueue queue;
    std::promise<std::pair<std::thread::id, int>> ran;
    // The owner waits for the job before Finish, so a helper runs it.
    queue.Add([&ran] { ran.set_value({std::this_thread::get_id(), jobsRunHere++}); });
    const auto [where, before] = ran.get_future().get();
    queue.Finish();
    ASSERT_NE(where, owner);
    if (before == 0) ++freshThreads;
  }
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  EXPECT_LE(freshThreads, static_cast<int>(cores - 1)) << "a new thread for each queue";
}

// Queues of several threads at once share the helpers; each gets its own jobs run once.
TEST(WorkQueue, QueuesOfManyThreadsAtOnceEachRunTheirJobsOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  constexpr int kJobs = 50;
  std::vector<std::thread> owners;
  std::atomic<int> wrong{0};
  for (int t = 0; t < kThreads; ++t) {
    owners.emplace_back([&wrong] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<int> runs(kJobs, 0);
        WorkQueue queue;
        for (int& r : runs) queue.Add([&r] { ++r; });
        queue.Finish();
        for (int r : runs) wrong += r == 1 ? 0 : 1;
      }
    });
  }
  for (std::thread& o : owners) o.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace folium
