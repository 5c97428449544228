// folium-library-bench MANUAL.html [LOOPS [THREADS]]: converts one document many times
// through the C library in one process and prints
//   - the time of each conversion and the resident memory after it, as the allocator
//     left it and once it handed back what it keeps for reuse (memory that grew
//     from one conversion to the next would show here), and
//   - the throughput of THREADS threads converting at once against one thread.
// scripts/bench-library.sh runs it beside the command.
#include <folium/folium.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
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

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool ConvertOnce(const std::string& input, const std::string& output) {
  if (folium_convert_file(input.c_str(), output.c_str(), nullptr) == FOLIUM_OK) return true;
  std::fprintf(stderr, "folium-library-bench: %s\n", folium_last_error());
  return false;
}

// Seconds for `threads` threads to convert `each` documents apiece.
double Batch(const std::string& input, const std::string& outputStem, int threads, int each, bool& ok) {
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> workers;
  std::vector<char> good(static_cast<size_t>(threads), 1);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::string output = outputStem + "-" + std::to_string(t) + ".pdf";
      for (int i = 0; i < each; ++i) good[static_cast<size_t>(t)] &= ConvertOnce(input, output) ? 1 : 0;
    });
  }
  for (std::thread& w : workers) w.join();
  ok = std::all_of(good.begin(), good.end(), [](char g) { return g != 0; });
  return Seconds(Clock::now() - start);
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
  std::vector<double> times;
  std::vector<long> resident;
  for (int i = 0; i < loops; ++i) {
    const Clock::time_point start = Clock::now();
    if (!ConvertOnce(input, stem + ".pdf")) return 1;
    times.push_back(Seconds(Clock::now() - start));
    const long kept = ResidentKiB();
    // Memory the allocator kept for reuse, handed back: what the process really holds.
    malloc_trim(0);
    resident.push_back(ResidentKiB());
    std::printf("conversion %2d: %.3f s, resident after %ld KiB, trimmed %ld KiB\n", i + 1, times.back(), kept,
                resident.back());
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double t : times) total += t;
  std::printf("per conversion: first %.3f s, median %.3f s, mean of the rest %.3f s\n", times.front(),
              sorted[sorted.size() / 2], loops > 1 ? (total - times.front()) / (loops - 1) : times.front());
  if (loops >= 3) {
    const long settled = resident[1];
    const long last = resident.back();
    std::printf("trimmed resident after conversion 2: %ld KiB, after %d: %ld KiB (growth %ld KiB)\n", settled, loops,
                last, last - settled);
  }

  if (threads > 1) {
    const int each = 2;
    bool ok = true;
    const double one = Batch(input, stem, 1, threads * each / 2, ok);
    const double oneRate = (threads * each / 2) / one;
    const double many = Batch(input, stem, threads, each, ok);
    const double manyRate = (threads * each) / many;
    if (!ok) return 1;
    std::printf("throughput: 1 thread %.3f conversions/s, %d threads %.3f conversions/s: %.2f times (%u cores)\n",
                oneRate, threads, manyRate, manyRate / oneRate, std::thread::hardware_concurrency());
  }
  for (int t = 0; t < threads; ++t) std::remove((stem + "-" + std::to_string(t) + ".pdf").c_str());
  std::remove((stem + ".pdf").c_str());
  return 0;
}
