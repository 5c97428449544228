#pragma once
// Running the independent PDF readers (poppler, qpdf, mupdf) from tests. A test that
// needs a reader skips when it is not installed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace folium::test {

struct ToolResult {
  bool started = false;
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline bool ToolOnPath(const std::string& tool) {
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

// Runs the tool with exactly these arguments (no shell) and collects what it prints.
// `stdoutOnly` leaves the tool's error output out of `output`.
inline ToolResult RunTool(const std::vector<std::string>& args, bool stdoutOnly = false) {
  ToolResult r;
  if (args.empty() || !ToolOnPath(args[0])) return r;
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

}  // namespace folium::test

#define FOLIUM_RUN_OR_SKIP(result, ...)                              \
  ::folium::test::ToolResult result = ::folium::test::RunTool({__VA_ARGS__}); \
  if (!result.started) GTEST_SKIP() << "reader not installed";
