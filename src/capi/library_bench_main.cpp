// folium-library-bench MANUAL.html [LOOPS [THREADS]]: converts one document many times
// through the C library in one process and prints
//   - the time of each conversion, the resident memory and the heap in use after it, then
//     the resident memory once the allocator handed back what it keeps for reuse (memory
//     that grew from one conversion to the next would show here), and
//   - the throughput of THREADS threads converting at once against one thread, both warm
//     and over the same number of conversions, with the processor time each took.
// scripts/bench-library.sh runs it beside the command.
#include <folium/folium.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory in KiB, from /proc.
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds in malloc'd blocks (in use, mapped ones included), in KiB: growth
// here is memory still referenced, growth in resident memory alone is the allocator's.
long HeapInUseKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool ConvertOnce(const std::string& input, const std::string& output) {
  if (folium_convert_file(input.c_str(), output.c_str(), nullptr) == FOLIUM_OK) return true;
  std::fprintf(stderr, "folium-library-bench: %s\n", folium_last_error());
  return false;
}

// Processor time of the whole process (all threads, user and system) in seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct BatchTimes {
  double seconds = 0;           // elapsed
  double processorSeconds = 0;  // spent by the process meanwhile
};

// Times `threads` threads converting `each` documents apiece, as an application's threads
// that live on would: each converts once untimed first (its allocator arena and its
// per-thread state start cold; a figure of one thread taken after the loop in main must
// not be compared with threads that pay for that), then all start together.
BatchTimes Batch(const std::string& input, const std::string& outputStem, int threads, int each, bool& ok) {
  std::barrier<> start(threads + 1);
  std::barrier<> end(threads + 1);
  std::vector<std::thread> workers;
  std::vector<char> good(static_cast<size_t>(threads), 1);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::string output = outputStem + "-" + std::to_string(t) + ".pdf";
      char& g = good[static_cast<size_t>(t)];
      g &= ConvertOnce(input, output) ? 1 : 0;
      start.arrive_and_wait();
      for (int i = 0; i < each; ++i) g &= ConvertOnce(input, output) ? 1 : 0;
      end.arrive_and_wait();
    });
  }
  start.arrive_and_wait();
  const double processorStart = ProcessorSeconds();
  const Clock::time_point startTime = Clock::now();
  end.arrive_and_wait();
  const BatchTimes times{Seconds(Clock::now() - startTime), ProcessorSeconds() - processorStart};
  for (std::thread& w : workers) w.join();
  ok = ok && std::all_of(good.begin(), good.end(), [](char g) { return g != 0; });
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: folium-library-bench MANUAL.html [LOOPS [THREADS]]\n");
    return 2;
  }
  const std::string input = argv[1];
  const int loops = argc > 2 ? std::atoi(argv[2]) : 20;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
  const char* tmp = std::getenv("TMPDIR");
  const std::string stem = std::string(tmp && *tmp ? tmp : "/tmp") + "/folium-library-bench-" + std::to_string(getpid());

  std::printf("library %s, %d conversions of %s in one process\n", folium_version(), loops, input.c_str());
  std::printf("resident before: %ld KiB\n", ResidentKiB());
  // First as an application would run them: the times, the resident memory and the heap
  // in use after each. Then as many again, the allocator handing back what it keeps for
  // reuse after each (malloc_trim), so that memory still held shows apart from memory the
  // allocator kept; not timed, as every conversion then maps its memory anew.
  std::vector<double> times;
  std::vector<long> heap;
  std::vector<long> trimmed;
  for (int i = 0; i < loops; ++i) {
    const Clock::time_point start = Clock::now();
    if (!ConvertOnce(input, stem + ".pdf")) return 1;
    times.push_back(Seconds(Clock::now() - start));
    heap.push_back(HeapInUseKiB());
    std::printf("conversion %2d: %.3f s, resident after %ld KiB, heap in use %ld KiB\n", i + 1, times.back(),
                ResidentKiB(), heap.back());
  }
  for (int i = 0; i < loops; ++i) {
    if (!ConvertOnce(input, stem + ".pdf")) return 1;
    malloc_trim(0);
    trimmed.push_back(ResidentKiB());
    std::printf("trimmed conversion %2d: resident after %ld KiB\n", loops + i + 1, trimmed.back());
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double t : times) total += t;
  std::printf("per conversion: first %.3f s, median %.3f s, mean of the rest %.3f s\n", times.front(),
              sorted[sorted.size() / 2], loops > 1 ? (total - times.front()) / (loops - 1) : times.front());
  if (loops >= 3) {
    std::printf("heap in use after conversion 2: %ld KiB, after %d: %ld KiB (growth %ld KiB)\n", heap[1], loops,
                heap.back(), heap.back() - heap[1]);
    std::printf("trimmed resident after conversion %d: %ld KiB, after %d: %ld KiB (growth %ld KiB)\n", loops + 2,
                trimmed[1], 2 * loops, trimmed.back(), trimmed.back() - trimmed[1]);
  }

  if (threads > 1) {
    bool ok = true;
    const int count = threads * 4;
    const BatchTimes one = Batch(input, stem, 1, count, ok);
    const BatchTimes many = Batch(input, stem, threads, count / threads, ok);
    if (!ok) return 1;
    const double oneRate = count / one.seconds;
    const double manyRate = count / many.seconds;
    std::printf("throughput: 1 thread %.3f conversions/s, %d threads %.3f conversions/s: %.2f times (%u cores)\n",
                oneRate, threads, manyRate, manyRate / oneRate, std::thread::hardware_concurrency());
    std::printf("processor time per conversion: 1 thread %.3f s, %d threads %.3f s\n", one.processorSeconds / count,
                threads, many.processorSeconds / count);
  }
  for (int t = 0; t < threads; ++t) std::remove((stem + "-" + std::to_string(t) + ".pdf").c_str());
  std::remove((stem + ".pdf").c_str());
  return 0;
}
