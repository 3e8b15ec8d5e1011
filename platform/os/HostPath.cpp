/*
 * Resolves a path component by component, extending a result that starts at "/" or at the program
 * folder. An exact name needs one lstat; otherwise a listing of the folder, keyed by lowercased
 * name, supplies the spelling on disk. Listings are shared between threads under one mutex and
 * reread when the folder's modification time changes. After the first component that is not found,
 * the rest is appended without lookups.
 */
#include "platform/os/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/os/Cp932.h"
#include "platform/os/ProgramFolder.h"

namespace platform::os {
namespace {

// Bytes from 0x80 up stay as they are, so UTF-8 sequences remain intact.
std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

struct FolderListing {
  struct timespec mtime {};
  std::unordered_map<std::string, std::string> byLowerName;
};

// Function-local, so that paths work during static initialisation too.
struct Cache {
  std::mutex lock;
  std::unordered_map<std::string, FolderListing> folders;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

// Finds the on-disk spelling of `name` inside `folder` ignoring ASCII case.
bool MatchInFolder(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  const std::string dirPath = folder.empty() ? "." : folder;
  if (stat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.lock);
  auto it = cache.folders.find(dirPath);
  if (it == cache.folders.end() || it->second.mtime.tv_sec != st.st_mtim.tv_sec ||
      it->second.mtime.tv_nsec != st.st_mtim.tv_nsec) {
    // Bounds the cache by dropping it whole. This invalidates `it`, which is set again after the
    // insertion.
    if (cache.folders.size() > 256) cache.folders.clear();
    FolderListing listing;
    // This time was taken before the folder is read, so a change during the reading makes the next
    // lookup see a newer time and read again.
    listing.mtime = st.st_mtim;
    if (DIR* d = opendir(dirPath.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
      closedir(d);
      // Sorted, so that among names differing only in case the first wins
      // whatever order the file system lists them in.
      std::sort(names.begin(), names.end());
      // emplace keeps the first entry: of "Save.dat" and "save.dat" the former wins, as 'S' sorts
      // before 's'.
      for (const std::string& n : names) listing.byLowerName.emplace(Lower(n), n);
    }
    it = cache.folders.insert_or_assign(dirPath, std::move(listing)).first;
  }
  auto hit = it->second.byLowerName.find(Lower(name));
  if (hit == it->second.byLowerName.end()) return false;
  found = hit->second;
  return true;
}

}  // namespace

std::string HostPath(const std::string& enginePath) {
  std::string p = Cp932ToUtf8(enginePath);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  std::string result;
  size_t pos = 0;
  if (!p.empty() && p[0] == '/') {
    result.assign(1, '/');
    pos = 1;
  } else {
    result = ProgramFolderHost();
  }
  bool missing = false;
  // The bound includes p.size() so that an empty path or a trailing slash ends at the break below.
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    std::string comp = p.substr(pos, slash - pos);
    pos = slash + 1;
    if (comp.empty()) {
      if (slash == p.size()) break;
      continue;
    }
    if (!result.empty() && result.back() != '/') result += '/';
    if (comp == "." || comp == ".." || missing) {
      result += comp;
      continue;
    }
    std::string candidate = result + comp;
    if (Exists(candidate)) {
      result = candidate;
      continue;
    }
    std::string found;
    if (MatchInFolder(result, comp, found)) {
      result += found;
    } else {
      result = candidate;
      missing = true;
    }
  }
  // The loop drops a trailing slash, so it is put back here.
  if (!p.empty() && p.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

void ClearHostPathCache() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.lock);
  cache.folders.clear();
}

}  // namespace platform::os
