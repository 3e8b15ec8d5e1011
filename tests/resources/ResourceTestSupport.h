#pragma once
#include <memory>
#include <string>

#include "core/ScreenMetrics.h"
#include "foundation/ArchiveManager.h"
#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"
#include "platform/os/ProgramFolder.h"
#include "resources/ResourceHooks.h"
#include "resources/ThreadElementQueue.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempFolder.h"

namespace kelvo_test {

// A temporary game folder that the resource code reads through: the program
// folder points at it, the streams and the scanner read archives through a
// registry of its own, and the hooks, the render width and the
// threaded-loading flag are put back when it goes.
class ResourceGameFolder : public TempGameFolder {
 public:
  ResourceGameFolder() : archives_(kDefaultArchiveKey), savedWidth_(g_ScreenMetrics.renderWidth) {
    g_ResourceHooks = ResourceHooks{};
    g_ResourceHooks.archives = &archives_;
    SetThreadedLoading(0);
  }
  ~ResourceGameFolder() {
    g_ResourceHooks = ResourceHooks{};
    g_ScreenMetrics.renderWidth = savedWidth_;
    SetThreadedLoading(0);
  }

  // The engine path of a file below the folder ("resource\kelvo\...").
  std::string EnginePath(const std::string& relative) const {
    std::string p = platform::os::ProgramFolder() + relative;
    for (char& c : p) {
      if (c == '/') c = '\\';
    }
    return p;
  }
  // Writes an archive below the folder.
  bool WriteArchive(const std::string& relative, const ArchiveWriter& writer) const {
    return writer.Write(Path() + relative);
  }
  CArchiveManager& Archives() { return archives_; }

 private:
  CArchiveManager archives_;
  int savedWidth_;
};

// Japanese test texts are written in UTF-8 and turned into code page 932.
inline std::string Sjis(const char* utf8) { return platform::os::Utf8ToCp932(utf8); }

}  // namespace kelvo_test
