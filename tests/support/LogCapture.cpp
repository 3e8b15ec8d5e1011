#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace kelvo_test {
namespace {

// The live log object, made before any test runs with its file in a folder
// of its own: test processes running side by side never share a log file,
// and a test's temporary game folder never takes the log with it.
CStdUtils& TheLog() {
  static TempFolder folder;
  static CStdUtils& log = [] () -> CStdUtils& {
    platform::os::SetProgramFolderOverride(folder.Path());
    CStdUtils& l = GetStdUtils();
    platform::os::SetProgramFolderOverride("");
    return l;
  }();
  return log;
}

const bool kLogMadeFirst = (TheLog(), true);

size_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(size);
}

}  // namespace

LogCapture::LogCapture() : log_(TheLog()) {
  (void)kLogMadeFirst;
  path_ = platform::os::HostPath(log_.ProgramFolder() + kLogFileName);
  start_ = FileSize(path_);
  wasEnabled_ = log_.IsEnabled();
  log_.SetEnabled(true);
}

LogCapture::~LogCapture() { log_.SetEnabled(wasEnabled_); }

std::string LogCapture::Text() const {
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  return all.size() > start_ ? all.substr(start_) : std::string();
}

bool LogCapture::HasReport(const std::string& message, const std::string& detail) const {
  std::string line = "Report: " + message;
  if (!detail.empty()) line += "\t" + detail;
  line += "<br>\n";
  const std::string text = Text();
  return text.rfind(line, 0) == 0 || text.find("\n" + line) != std::string::npos;
}

bool LogCapture::HasReportStartingWith(const std::string& message) const {
  const std::string text = Text();
  const std::string head = "Report: " + message;
  return text.rfind(head, 0) == 0 || text.find("\n" + head) != std::string::npos;
}

}  // namespace kelvo_test
