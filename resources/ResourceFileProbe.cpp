#include "resources/ResourceFileProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/os/Cp932.h"
#include "platform/os/HostPath.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// One folder as it was listed: its host path and its entries by lower-case
// name.
struct Listing {
  std::string hostFolder;
  std::unordered_map<std::string, std::string> byLowerName;
};

struct ProbeCache {
  std::mutex lock;
  int scopes = 0;
  std::unordered_map<std::string, Listing> folders;  // by engine folder path
};

ProbeCache& Cache() {
  static ProbeCache cache;
  return cache;
}

// Splits an engine path into its folder (with the last backslash) and name,
// stepping over double-byte characters.
void Split(const std::string& path, std::string& folder, std::string& name) {
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::os::IsCp932LeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/') {
      cut = i + 1;
    }
  }
  folder = path.substr(0, cut);
  name = path.substr(cut);
}

const Listing& ListFolder(ProbeCache& cache, const std::string& folder) {
  auto it = cache.folders.find(folder);
  if (it != cache.folders.end()) return it->second;
  Listing listing;
  listing.hostFolder = platform::os::HostPath(folder);
  if (!listing.hostFolder.empty() && listing.hostFolder.back() != '/') listing.hostFolder += '/';
  if (DIR* d = opendir(listing.hostFolder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      // Among names differing only in case the first in byte order wins,
      // as it does for every other engine path.
      auto hit = listing.byLowerName.emplace(Lower(n), n);
      if (!hit.second && n < hit.first->second) hit.first->second = n;
    }
    closedir(d);
  }
  return cache.folders.emplace(folder, std::move(listing)).first->second;
}

}  // namespace

CResourceProbeScope::CResourceProbeScope() {
  ProbeCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  ++cache.scopes;
}

CResourceProbeScope::~CResourceProbeScope() {
  ProbeCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (--cache.scopes == 0) cache.folders.clear();
}

bool FindResourceFile(const std::string& enginePath, std::string& hostPath) {
  ProbeCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.lock);
    if (cache.scopes > 0) {
      std::string folder, name;
      Split(enginePath, folder, name);
      if (name.empty()) return false;
      const Listing& listing = ListFolder(cache, folder);
      auto hit = listing.byLowerName.find(Lower(platform::os::Cp932ToUtf8(name)));
      if (hit == listing.byLowerName.end()) return false;
      hostPath = listing.hostFolder + hit->second;
      return true;
    }
  }
  hostPath = platform::os::HostPath(enginePath);
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0;
}

void* ReadResourceFile(const std::string& hostPath, size_t* outSize) {
  if (outSize) *outSize = 0;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  char* block = static_cast<char*>(std::malloc(size + 1));
  size_t got = 0;
  while (block && got < size) {
    const ssize_t n = ::read(fd, block + got, size - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!block || got != size) {
    std::free(block);
    return nullptr;
  }
  block[size] = 0;
  if (outSize) *outSize = size + 1;
  return block;
}
