#pragma once
#include <cstddef>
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

// Whether the file (or a folder of that name) exists; its host path when it does.
bool FindResourceFile(const std::string& enginePath, std::string& hostPath);

// Reads a whole file by its host path into a malloc'd block with one NUL byte
// added and counted in `outSize`; null when it cannot be read.
void* ReadResourceFile(const std::string& hostPath, size_t* outSize);
