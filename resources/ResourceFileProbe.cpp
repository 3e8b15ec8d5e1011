#include "resources/ResourceFileProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "foundation/NameIndex.h"
#include "platform/os/AsciiBytes.h"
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
  NameIndex<std::string> byLowerName;
};

namespace {

using Listing = ResourceFolderListing;

struct ProbeCache {
  std::mutex lock;
  int scopes = 0;
  // Counts the times the first scope opened and the last one closed: odd
  // while a scope is open, and the same number for as long as it stays so.
  std::atomic<uint64_t> period{0};
  // By engine folder path. Shared: a folder being asked about on the loading
  // thread outlives the pass that listed it.
  NameIndex<std::shared_ptr<const Listing>> folders;
};

ProbeCache& Cache() {
  static ProbeCache cache;
  return cache;
}

// The listing of a folder in the pass, made on first use. Call with the
// cache locked.
std::shared_ptr<const Listing> ListFolder(ProbeCache& cache, std::string_view folder) {
  auto it = cache.folders.find(folder);
  if (it != cache.folders.end()) return it->second;
  auto listing = std::make_shared<Listing>();
  listing->hostFolder = platform::os::HostPath(std::string(folder));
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
  cache.folders.emplace(std::string(folder), listing);
  return listing;
}

bool FindIn(const Listing& listing, std::string_view name, std::string& hostPath) {
  if (name.empty() || listing.byLowerName.empty()) return false;
  // A plain ASCII name (the usual one) is its own host spelling: lower
  // case on the stack, no string made.
  char lower[256];
  bool ascii = name.size() <= sizeof lower;
  for (size_t i = 0; ascii && i < name.size(); ++i) {
    const char c = name[i];
    ascii = static_cast<unsigned char>(c) < 0x80;
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  auto hit = ascii ? listing.byLowerName.find(std::string_view(lower, name.size()))
                   : listing.byLowerName.find(Lower(platform::os::Cp932ToUtf8(std::string(name))));
  if (hit == listing.byLowerName.end()) return false;
  hostPath.reserve(listing.hostFolder.size() + hit->second.size());
  hostPath.assign(listing.hostFolder);
  hostPath += hit->second;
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
  if (cache.scopes++ == 0) cache.period.fetch_add(1, std::memory_order_release);
}

CResourceProbeScope::~CResourceProbeScope() {
  ProbeCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (--cache.scopes == 0) {
    cache.folders.clear();
    cache.period.fetch_add(1, std::memory_order_release);
  }
}

uint64_t ResourceProbePeriod() { return Cache().period.load(std::memory_order_acquire); }

size_t EngineFolderLength(const std::string& enginePath) {
  // Plain ASCII, the usual path: the last separator, found from the end.
  const size_t size = enginePath.size();
  if (platform::os::IsAsciiBytes(enginePath.data(), size)) {
    for (size_t at = size; at > 0; --at) {
      if (enginePath[at - 1] == '\\' || enginePath[at - 1] == '/') return at;
    }
    return 0;
  }
  size_t cut = 0;
  for (size_t k = 0; k < size; ++k) {
    const unsigned char c = static_cast<unsigned char>(enginePath[k]);
    if (platform::os::IsCp932LeadByte(c)) {
      ++k;
    } else if (c == '\\' || c == '/') {
      cut = k + 1;
    }
  }
  return cut;
}

bool FindResourceFile(const std::string& enginePath, std::string& hostPath) {
  const size_t cut = EngineFolderLength(enginePath);
  const std::string_view folder(enginePath.data(), cut);
  return CResourceFolders(&folder, 1).Find(0, std::string_view(enginePath).substr(cut), hostPath);
}

CResourceFolders::CResourceFolders(const std::string_view* engineFolders, size_t count)
    : m_Count(count < kMost ? count : kMost) {
  for (size_t i = 0; i < m_Count; ++i) m_Folders[i] = engineFolders[i];
  ProbeCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.lock);
  if (cache.scopes == 0) return;
  for (size_t i = 0; i < m_Count; ++i) m_pListings[i] = ListFolder(cache, m_Folders[i]);
}

CResourceFolders::~CResourceFolders() = default;

bool CResourceFolders::Find(size_t i, std::string_view name, std::string& hostPath) const {
  if (i >= m_Count) return false;
  if (m_pListings[i]) return FindIn(*m_pListings[i], name, hostPath);
  std::string path(m_Folders[i]);
  path += name;
  return FindOnDisk(path, hostPath);
}

bool CResourceFolders::IsKnownEmpty(size_t i) const {
  return i < m_Count && m_pListings[i] && m_pListings[i]->byLowerName.empty();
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
