#pragma once
#include <cstddef>
#include <memory>
#include <string>

// Finding and reading resource files on disk. Names match whatever their
// case, as every engine path does (platform::os::HostPath).
//
// A resource stream tries many names before it finds one (three roots,
// three resolution variants, each extension of its kind), and most of them
// do not exist. While a probe scope is open (the resource manager opens one
// around every loading pass) each folder is listed once and every further
// question about it is answered from that listing; outside a scope every
// probe asks the disk. Any thread may probe.
class CResourceProbeScope {
 public:
  CResourceProbeScope();
  // The last scope to close forgets the listings.
  ~CResourceProbeScope();
  CResourceProbeScope(const CResourceProbeScope&) = delete;
  CResourceProbeScope& operator=(const CResourceProbeScope&) = delete;
};

// The length of the folder part of an engine path, up to and with its last
// backslash; double-byte characters are stepped over.
size_t EngineFolderLength(const std::string& enginePath);

// Whether the file (or a folder of that name) exists; its host path when it does.
bool FindResourceFile(const std::string& enginePath, std::string& hostPath);

struct ResourceFolderListing;

// One folder as the probes see it, for asking about many names in it.
class CResourceFolder {
 public:
  // `engineFolder` ends in a backslash (or is empty).
  explicit CResourceFolder(const std::string& engineFolder);
  ~CResourceFolder();
  CResourceFolder(const CResourceFolder&) = delete;
  CResourceFolder& operator=(const CResourceFolder&) = delete;

  // FindResourceFile of the folder followed by the name.
  bool Find(const std::string& name, std::string& hostPath) const;
  // True when the pass listed the folder and found nothing in it (or no
  // such folder): no name needs to be asked about.
  bool IsKnownEmpty() const;

 private:
  std::string m_Folder;
  // The pass's listing of the folder, or null outside a probe scope.
  std::shared_ptr<const ResourceFolderListing> m_pListing;
};

// Reads a whole file by its host path into a malloc'd block with one NUL byte
// added and counted in `outSize`; null when it cannot be read.
void* ReadResourceFile(const std::string& hostPath, size_t* outSize);
