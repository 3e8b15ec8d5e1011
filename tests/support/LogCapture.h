#pragma once
#include <string>

class CStdUtils;

namespace kelvo_test {

// Captures the lines the live log object writes while it exists: switches
// the log on and reads back what was appended to its file.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything written since the capture began.
  std::string Text() const;
  // Whether one whole line "Report: <message>[\t<detail>]" was written.
  bool HasReport(const std::string& message, const std::string& detail = "") const;
  bool HasReportStartingWith(const std::string& message) const;

 private:
  CStdUtils& log_;
  std::string path_;
  size_t start_ = 0;
  bool wasEnabled_ = false;
};

}  // namespace kelvo_test
