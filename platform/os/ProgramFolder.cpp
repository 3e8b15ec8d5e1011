#include "platform/os/ProgramFolder.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/os/Cp932.h"

namespace platform::os {
namespace {
struct Override {
  std::mutex lock;
  std::string folder;
  // One more at every change of the folder.
  std::atomic<uint64_t> version{1};
};
// Function-local, so that it works during static initialisation too.
Override& TheOverride() {
  static Override o;
  return o;
}
}  // namespace

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ProgramFolderHost() {
  {
    Override& o = TheOverride();
    std::lock_guard<std::mutex> lock(o.lock);
    if (!o.folder.empty()) return o.folder;
  }
  // The executable does not move while it runs: its folder is read once.
  static const std::string folder = [] {
    const std::string exe = ExecutablePath();
    const size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
  }();
  return folder;
}

namespace {

// Set when the thread's memo is gone: the main thread's thread-local
// objects end before the static ones, whose destructors still save files
// into the program folder. Trivially destructible, so it outlives the memo.
thread_local bool t_MemoGone = false;

std::string EngineFormOfProgramFolder() {
  std::string internal = Utf8ToCp932(ProgramFolderHost());
  for (char& c : internal) {
    if (c == '/') c = '\\';
  }
  return internal;
}

}  // namespace

std::string ProgramFolder() {
  // Every resource lookup asks for it: each thread keeps the engine form
  // of the folder until the folder changes.
  struct Memo {
    uint64_t version = 0;
    std::string internal;
    ~Memo() { t_MemoGone = true; }
  };
  if (t_MemoGone) return EngineFormOfProgramFolder();
  thread_local Memo memo;
  const uint64_t version = TheOverride().version.load(std::memory_order_acquire);
  if (memo.version == version) return memo.internal;
  // Read after the version: a change meanwhile makes the next call read it.
  std::string internal = EngineFormOfProgramFolder();
  memo.internal = internal;
  memo.version = version;
  return internal;
}

void SetProgramFolderOverride(const std::string& hostFolder) {
  Override& o = TheOverride();
  std::lock_guard<std::mutex> lock(o.lock);
  o.folder = hostFolder;
  if (!o.folder.empty() && o.folder.back() != '/') o.folder += '/';
  o.version.fetch_add(1, std::memory_order_release);
}

}  // namespace platform::os
