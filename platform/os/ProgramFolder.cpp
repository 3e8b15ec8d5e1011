#include "platform/os/ProgramFolder.h"

#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/os/Cp932.h"

namespace platform::os {
namespace {
struct Override {
  std::mutex lock;
  std::string folder;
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

std::string ProgramFolder() {
  const std::string host = ProgramFolderHost();
  // Every resource lookup asks for it: the engine form of the last host
  // folder is kept.
  struct Memo {
    std::mutex lock;
    std::string host;
    std::string internal;
  };
  static Memo memo;
  {
    std::lock_guard<std::mutex> lock(memo.lock);
    if (!memo.host.empty() && memo.host == host) return memo.internal;
  }
  std::string internal = Utf8ToCp932(host);
  for (char& c : internal) {
    if (c == '/') c = '\\';
  }
  std::lock_guard<std::mutex> lock(memo.lock);
  memo.host = host;
  memo.internal = internal;
  return internal;
}

void SetProgramFolderOverride(const std::string& hostFolder) {
  Override& o = TheOverride();
  std::lock_guard<std::mutex> lock(o.lock);
  o.folder = hostFolder;
  if (!o.folder.empty() && o.folder.back() != '/') o.folder += '/';
}

}  // namespace platform::os
