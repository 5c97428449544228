#pragma once
// Running the independent PDF readers (poppler, qpdf, mupdf) from tests. A test that
// needs a reader that is not installed fails under CI=true, where every reader must be
// there; elsewhere it is skipped, saying which reader is missing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

extern char** environ;

namespace folium::test {

struct ToolResult {
  std::string tool;  // the program named first
  bool started = false;
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline bool ToolOnPath(const std::string& tool) {
  // A name with a slash is a path of its own, as the spawning call treats it.
  if (tool.find('/') != std::string::npos) return ::access(tool.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// CI runs the suite with CI=true: there a missing reader is a fault of the machine, not a
// reason to leave a check out.
inline bool RunningOnCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// The tools of the list that are not on the PATH, separated by spaces; empty when all are.
inline std::string MissingTools(std::initializer_list<std::string> tools) {
  std::string missing;
  for (const std::string& tool : tools) {
    if (!ToolOnPath(tool)) missing += (missing.empty() ? "" : " ") + tool;
  }
  return missing;
}

// Runs the tool with exactly these arguments (no shell) and collects what it prints.
// `stdoutOnly` leaves the tool's error output out of `output`.
inline ToolResult RunTool(const std::vector<std::string>& args, bool stdoutOnly = false) {
  ToolResult r;
  if (args.empty()) return r;
  r.tool = args[0];
  if (!ToolOnPath(args[0])) return r;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (stdoutOnly) {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  }
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.started = true;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipeFds[0]);
  return r;
}

// A page rendered by a reader as binary PPM (pdftoppm, mutool draw -o x.ppm).
struct RenderedImage {
  int width = 0;
  int height = 0;
  std::string pixels;  // RGB

  ColorRef At(int x, int y) const {
    const size_t i = Offset(x, y);
    return Rgb(static_cast<uint8_t>(pixels[i]), static_cast<uint8_t>(pixels[i + 1]),
               static_cast<uint8_t>(pixels[i + 2]));
  }
  // Pixels in [x0, x1) x [y0, y1) whose red channel is dark: ink on a white page.
  int Dark(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += static_cast<uint8_t>(pixels[Offset(x, y)]) < 128 ? 1 : 0;
    }
    return n;
  }

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  }
};

// The rendered pixel at (x, y) is within `slack` of `expected` in each channel.
inline ::testing::AssertionResult ShowsColor(const RenderedImage& page, int x, int y, ColorRef expected,
                                             int slack = 3) {
  const ColorRef got = page.At(x, y);
  const auto near = [slack](uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= slack; };
  if (near(RedOf(got), RedOf(expected)) && near(GreenOf(got), GreenOf(expected)) &&
      near(BlueOf(got), BlueOf(expected)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << std::hex << got
                                       << " instead of " << expected;
}

// Empty (width 0) when the file is missing or not an 8-bit binary PPM.
inline RenderedImage ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  RenderedImage img;
  std::string magic;
  int maxValue = 0;
  in >> magic >> img.width >> img.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || img.width <= 0 || img.height <= 0) return {};
  img.pixels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
  in.read(img.pixels.data(), static_cast<std::streamsize>(img.pixels.size()));
  if (!in) return {};
  return img;
}

}  // namespace folium::test

// Fails under CI, skips elsewhere; returns from the test (or its SetUp) either way.
#define FOLIUM_TOOLS_MISSING_(missing)                                                            \
  do {                                                                                            \
    if (::folium::test::RunningOnCi()) {                                                          \
      FAIL() << "cannot run " << (missing) << " (CI=true needs every PDF reader)";                \
    } else {                                                                                      \
      GTEST_SKIP() << "cannot run " << (missing) << ": skipped outside CI";                       \
    }                                                                                             \
  } while (0)

// Stops the test unless every named tool is on the PATH.
#define FOLIUM_REQUIRE_TOOLS(...)                                                                 \
  if (const std::string folium_missing_ = ::folium::test::MissingTools({__VA_ARGS__});            \
      !folium_missing_.empty())                                                                   \
  FOLIUM_TOOLS_MISSING_(folium_missing_)

// Runs the tool into `result`; stops the test when the tool could not be run.
#define FOLIUM_RUN_OR_SKIP(result, ...)                                                           \
  ::folium::test::ToolResult result = ::folium::test::RunTool({__VA_ARGS__});                     \
  if (!result.started) FOLIUM_TOOLS_MISSING_(result.tool)
