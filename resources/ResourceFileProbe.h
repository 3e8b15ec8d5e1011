#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Finding and reading resource files on disk. Names match whatever their
// case, as every engine path does (platform::os::HostPath).
//
// A resource stream tries many names before it finds one (three roots,
// three resolution variants, each extension of its kind), and most of them
// do not exist. While a probe scope is open (the resource manager opens one
// around every loading pass) each folder is listed once and every further
// question about it is answered from that listing, and the streams take the
// game directory and the primary folder once for the whole scope; outside a
// scope every probe asks the disk and every stream the folder hooks. Any
// thread may probe.
class CResourceProbeScope {
 public:
  CResourceProbeScope();
  // The last scope to close forgets the listings.
  ~CResourceProbeScope();
  CResourceProbeScope(const CResourceProbeScope&) = delete;
  CResourceProbeScope& operator=(const CResourceProbeScope&) = delete;
};

// Odd while a probe scope is open, and the same number for as long as it
// stays open (the listings and the folders asked about are the pass's);
// even outside any scope.
uint64_t ResourceProbePeriod();

// The length of the folder part of an engine path, up to and with its last
// backslash; double-byte characters are stepped over.
size_t EngineFolderLength(const std::string& enginePath);

// Whether the file (or a folder of that name) exists; its host path when it does.
bool FindResourceFile(const std::string& enginePath, std::string& hostPath);

struct ResourceFolderListing;

// Up to three folders as the probes see them, for asking about many names
// in each: the folders' listings are fetched under one taking of the
// probes' lock, and a name is asked with one hash look-up, no string made.
class CResourceFolders {
 public:
  static constexpr size_t kMost = 3;
  // Each folder ends in a backslash (or is empty); more than kMost are
  // not taken. The texts are not copied: they must outlive the object.
  CResourceFolders(const std::string_view* engineFolders, size_t count);
  ~CResourceFolders();
  CResourceFolders(const CResourceFolders&) = delete;
  CResourceFolders& operator=(const CResourceFolders&) = delete;

  size_t Count() const { return m_Count; }
  // FindResourceFile of folder `i` followed by the name.
  bool Find(size_t i, std::string_view name, std::string& hostPath) const;
  // True when the pass listed folder `i` and found nothing in it (or no
  // such folder): no name needs to be asked about.
  bool IsKnownEmpty(size_t i) const;

 private:
  std::string_view m_Folders[kMost];
  // The pass's listing of each folder, or null outside a probe scope.
  std::shared_ptr<const ResourceFolderListing> m_pListings[kMost];
  size_t m_Count = 0;
};

// Reads a whole file by its host path into a malloc'd block with one NUL byte
// added and counted in `outSize`; null when it cannot be read.
void* ReadResourceFile(const std::string& hostPath, size_t* outSize);
