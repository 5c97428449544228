/*
 * Runs the host hooks against real processes and environment variables instead of mocks. The
 * opener tests put a script named xdg-open first on PATH; OpenWithDesktop spawns it, the script
 * writes what it received to a file, and the fixture polls for that file and parses it. The child
 * inherits this process's environment, so the output variable has to be set before the call. The
 * message hook is process-wide, so the tests that set one clear it again before their captured
 * locals go out of scope.
 */
#include "platform/host_hooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace folium {
namespace {

namespace fs = std::filesystem;

TEST(ProcessMessages, CallsTheHookWhenOneIsSet) {
  ProcessMessages();  // no hook: nothing happens
  int calls = 0;
  SetProcessMessagesHook([&calls] { ++calls; });
  ProcessMessages();
  ProcessMessages();
  EXPECT_EQ(calls, 2);

  int other = 0;
  SetProcessMessagesHook([&other] { ++other; });
  ProcessMessages();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other, 1);

  // An empty function is stored as a null pointer, which ProcessMessages skips. This also drops
  // the reference to the local counter.
  SetProcessMessagesHook(nullptr);
  ProcessMessages();
  EXPECT_EQ(other, 1);
}

// Works because ProcessMessages copies the shared pointer and releases the mutex before it calls
// the hook. With the lock still held, the inner SetProcessMessagesHook would lock the same
// non-recursive mutex a second time.
TEST(ProcessMessages, AHookMayReplaceItself) {
  int first = 0;
  int second = 0;
  SetProcessMessagesHook([&] {
    ++first;
    // From here on only the pointer copied by ProcessMessages keeps the running lambda alive; the
    // new hook is first used by the next call.
    SetProcessMessagesHook([&second] { ++second; });
  });
  ProcessMessages();
  ProcessMessages();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  SetProcessMessagesHook(nullptr);
}

// Puts a fake xdg-open first on PATH that writes its argument count and its arguments
// (each ended by a NUL byte) to a file.
class OpenWithDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test, so that tests run in parallel processes do not meet.
    dir_ = fs::path(FOLIUM_TEST_TMP) /
           ("host_hooks_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A result file left by an earlier run would satisfy ArgumentsFrom at once, so the folder
    // starts out empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "empty");
    const fs::path script = dir_ / "bin" / "xdg-open";
    // The temporary stream closes at the end of this statement, before the script is run. The
    // script writes to a .part file and renames it, so the result name appears only once its
    // content is complete.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$FOLIUM_FAKE_OPEN_OUT\"\n"
                             "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                             " > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // An unset PATH is kept apart from an empty one, so that TearDown can restore either state.
    oldPath_ = path ? std::optional<std::string>(path) : std::nullopt;
    setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
  }

  void TearDown() override {
    if (oldPath_) {
      setenv("PATH", oldPath_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    unsetenv("FOLIUM_FAKE_OPEN_OUT");
  }

  // The arguments the fake opener received, once it has written them.
  std::optional<std::vector<std::string>> ArgumentsFrom(const fs::path& out) {
    // OpenWithDesktop returns as soon as the child is started, so the file may come later; the
    // wait is at most 1000 times 10 ms, about 10 seconds.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out, std::ios::binary);
    if (!in) return std::nullopt;
    std::string countLine;
    std::getline(in, countLine);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    // The count guards the split: one argument gives the line "1" and one NUL-ended string. Any
    // other number of strings means the output can't be relied on.
    if (std::to_string(args.size()) != countLine) return std::nullopt;
    return args;
  }

  fs::path dir_;
  std::optional<std::string> oldPath_;
};

// Processes whose parent is this process, whether running or ended and not yet reaped.
int ChildProcesses() {
  int children = 0;
  const std::string self = std::to_string(getpid());
  // Entries that are not processes have no readable stat line and are skipped, as are processes
  // that end during the walk.
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) continue;
    // The command name stands in parentheses and may itself hold spaces or a ')', so parsing
    // starts after the last one. From "42 (a) b) S 7" the rest is " S 7": state S, parent 7.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) ++children;
  }
  return children;
}

TEST_F(OpenWithDesktopTest, PassesTheFileNameAsOneUnchangedArgument) {
  // This file would appear only if a shell evaluated one of the touch commands in the names below.
  const fs::path marker = dir_ / "injected";
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/plain.pdf", "/tmp/plain.pdf"},
      {"/tmp/with two  spaces.pdf", "/tmp/with two  spaces.pdf"},
      {"/tmp/quote\"d 'single'.pdf", "/tmp/quote\"d 'single'.pdf"},
      {"/tmp/semi;colon & amp | pipe.pdf", "/tmp/semi;colon & amp | pipe.pdf"},
      {"/tmp/$(touch " + marker.string() + ").pdf", "/tmp/$(touch " + marker.string() + ").pdf"},
      {"/tmp/`touch " + marker.string() + "`.pdf", "/tmp/`touch " + marker.string() + "`.pdf"},
      {"/tmp/star *.pdf", "/tmp/star *.pdf"},
      {"Output.pdf", "Output.pdf"},
      // A leading dash would read as an option; the relative name is kept reachable.
      {"-h.pdf", "./-h.pdf"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case gets its own file, otherwise ArgumentsFrom could read the result of the case
    // before.
    const fs::path out = dir_ / ("args" + std::to_string(n++));
    setenv("FOLIUM_FAKE_OPEN_OUT", out.c_str(), 1);
    ASSERT_TRUE(OpenWithDesktop(c.path));
    const auto args = ArgumentsFrom(out);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, std::vector<std::string>{c.expected});
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OpenWithDesktopTest, ReapsTheOpener) {
  const fs::path out = dir_ / "args";
  setenv("FOLIUM_FAKE_OPEN_OUT", out.c_str(), 1);
  ASSERT_TRUE(OpenWithDesktop("/tmp/x.pdf"));
  ASSERT_TRUE(ArgumentsFrom(out).has_value());
  // The opener has exited or is about to; an unreaped one would stay as a zombie.
  int children = ChildProcesses();
  // The waiter thread is detached and can't be joined, so its effect is polled for up to 5
  // seconds.
  for (int i = 0; i < 500 && children > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = ChildProcesses();
  }
  EXPECT_EQ(children, 0);
}

TEST_F(OpenWithDesktopTest, FalseWhenTheOpenerCannotBeStarted) {
  // The empty folder replaces PATH as a whole, so an installed xdg-open can't be found either.
  setenv("PATH", (dir_ / "empty").c_str(), 1);
  EXPECT_FALSE(OpenWithDesktop("/tmp/x.pdf"));
  EXPECT_FALSE(OpenWithDesktop(""));
}

}  // namespace
}  // namespace folium
