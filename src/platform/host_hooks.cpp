#include "platform/host_hooks.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace folium {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

// Held through a shared pointer so that a call can run the hook outside the lock (the
// hook may replace itself) without copying the callable.
std::shared_ptr<const std::function<void()>>& Hook() {
  static std::shared_ptr<const std::function<void()>> hook;
  return hook;
}

}  // namespace

bool OpenWithDesktop(const std::string& path) {
  if (path.empty()) return false;
  // A relative name that starts with a dash would read as an option of the opener.
  std::string arg = path[0] == '-' ? "./" + path : path;
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may run for as long as it likes; a detached waiter collects its exit
  // status so that no zombie stays behind.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child is reaped in place; it has been started either way.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return true;
}

void SetProcessMessagesHook(std::function<void()> hook) {
  auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
  std::lock_guard lock(HookMutex());
  Hook() = std::move(shared);
}

void ProcessMessages() {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) (*hook)();
}

}  // namespace folium
