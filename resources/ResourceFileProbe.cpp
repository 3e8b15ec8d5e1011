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

}  // namespace

// One folder as it was listed: its host path and its entries by lower-case
// name.
struct ResourceFolderListing {
  std::string hostFolder;
  std::unordered_map<std::string, std::string> byLowerName;
};

namespace {

using Listing = ResourceFolderListing;

struct ProbeCache {
  std::mutex lock;
  int scopes = 0;
  // By engine folder path. Shared: a folder being asked about on the loading
  // thread outlives the pass that listed it.
  std::unordered_map<std::string, std::shared_ptr<const Listing>> folders;
};

ProbeCache& Cache() {
  static ProbeCache cache;
  return cache;
}

// The listing of a folder in the pass, made on first use. Call with the
// cache locked.
std::shared_ptr<const Listing> ListFolder(ProbeCache& cache, const std::string& folder) {
  auto it = cache.folders.find(folder);
  if (it != cache.folders.end()) return it->second;
  auto listing = std::make_shared<Listing>();
  listing->hostFolder = platform::os::HostPath(folder);
  if (!listing->hostFolder.empty() && listing->hostFolder.back() != '/') listing->hostFolder += '/';
  if (DIR* d = opendir(listing->hostFolder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      // Among names differing only in case the first in byte order wins,
      // as it does for every other engine path.
      auto hit = listing->byLowerName.emplace(Lower(n), n);
      if (!hit.second && n < hit.first->second) hit.first->second = n;
    }
    closedir(d);
  }
  cache.folders.emplace(folder, listing);
  return listing;
}

bool FindIn(const Listing& listing, const std::string& name, std::string& hostPath) {
  if (name.empty() || listing.byLowerName.empty()) return false;
  auto hit = listing.byLowerName.find(Lower(platform::os::Cp932ToUtf8(name)));
  if (hit == listing.byLowerName.end()) return false;
  hostPath = listing.hostFolder + hit->second;
  return true;
}

bool FindOnDisk(const std::string& enginePath, std::string& hostPath) {
  hostPath = platform::os::HostPath(enginePath);
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0;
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

size_t EngineFolderLength(const std::string& enginePath) {
  // Plain ASCII, the usual path: the last separator.
  bool ascii = true;
  for (const char c : enginePath) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    const size_t last = enginePath.find_last_of("\\/");
    return last == std::string::npos ? 0 : last + 1;
  }
  size_t cut = 0;
  for (size_t i = 0; i < enginePath.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(enginePath[i]);
    if (platform::os::IsCp932LeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/') {
      cut = i + 1;
    }
  }
  return cut;
}

bool FindResourceFile(const std::string& enginePath, std::string& hostPath) {
  const size_t cut = EngineFolderLength(enginePath);
  return CResourceFolder(enginePath.substr(0, cut)).Find(enginePath.substr(cut), hostPath);
}

CResourceFolder::CResourceFolder(const std::string& engineFolder) : m_Folder(engineFolder) {
  ProbeCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (cache.scopes > 0) m_pListing = ListFolder(cache, m_Folder);
}

CResourceFolder::~CResourceFolder() = default;

bool CResourceFolder::Find(const std::string& name, std::string& hostPath) const {
  if (m_pListing) return FindIn(*m_pListing, name, hostPath);
  return FindOnDisk(m_Folder + name, hostPath);
}

bool CResourceFolder::IsKnownEmpty() const { return m_pListing && m_pListing->byLowerName.empty(); }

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
