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
  std::string exe = ExecutablePath();
  size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return "./";
  return exe.substr(0, slash + 1);
}

std::string ProgramFolder() {
  std::string internal = Utf8ToCp932(ProgramFolderHost());
  for (char& c : internal) {
    if (c == '/') c = '\\';
  }
  return internal;
}

void SetProgramFolderOverride(const std::string& hostFolder) {
  Override& o = TheOverride();
  std::lock_guard<std::mutex> lock(o.lock);
  o.folder = hostFolder;
  if (!o.folder.empty() && o.folder.back() != '/') o.folder += '/';
}

}  // namespace platform::os
