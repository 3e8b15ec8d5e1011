/*
 * Keeps the HTML log and the period timer, and offers file, time and colour helpers. Log lines,
 * cautions, asserts and periods all end in AppendLine, which sends a finished line to this
 * thread's open capture or else to the log file. GetStdUtils returns the newest object, and each
 * object remembers the one before it, so they have to be destroyed in reverse order of
 * construction. m_Enable gates Log, Report and the periods; Caution and Assert write regardless.
 */
#include "foundation/StdUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/os/AtomicFile.h"
#include "platform/os/Clock.h"
#include "platform/os/Cp932.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "platform/os/Process.h"

namespace {

CStdUtils* g_current = nullptr;

// The open capture of this thread: whose lines and where they go.
struct LogCapture {
  // Compared with the object that writes, so lines of another CStdUtils are not diverted into this
  // capture.
  const CStdUtils* owner = nullptr;
  std::string* out = nullptr;
};
// One per thread: while one thread captures, the lines of the others still go to the file.
thread_local LogCapture t_capture;

bool Empty(const char* s) { return s == nullptr || *s == '\0'; }

// Reads one small text file whole, without its trailing newline.
std::string ReadSmall(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

}  // namespace

CStdUtils::CStdUtils() {
  // On for the constructor's own GPU and CPU lines, which Log would otherwise drop; it goes back
  // to 0 at the end.
  m_Enable = 1;
  m_ProgramFolder = platform::os::ProgramFolder();
  m_SerialCounter = 0;
  // A null text empties or creates the file, so each new object starts a fresh log.
  if (!AppendToFile(kLogFileName, nullptr)) {
    // The log folder cannot be written: the engine still runs, without a log.
    std::fprintf(stderr, "Critical Error: Log File is Locked (%s)\n",
                 platform::os::HostPath(m_ProgramFolder + kLogFileName).c_str());
  } else {
    m_LogFileOk = true;
    // Kept open: a line is one append, written through at once, so a crash
    // loses nothing that was logged.
    m_LogFile = ::open(platform::os::HostPath(m_ProgramFolder + kLogFileName).c_str(),
                       O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  // The newest log object is the live one; the one before comes back when it goes.
  m_Previous = g_current;
  g_current = this;
  std::vector<std::string> devices;
  if (GetDisplayDevices(devices)) {
    for (const std::string& d : devices) {
      char buf[256];
      std::snprintf(buf, sizeof buf, "GPU: %s", d.c_str());
      Log("Report", buf, nullptr, nullptr);
    }
  }
  Log("Report", "CPU: Unknown", nullptr, nullptr);
  m_Enable = 0;
}

CStdUtils::~CStdUtils() {
  if (g_current == this) g_current = m_Previous;
  if (m_LogFile >= 0) ::close(m_LogFile);
}

std::string CStdUtils::FormatLine(const char* category, const char* message, const char* detail1,
                                  const char* detail2) {
  std::string body = category ? category : "";
  body += ": ";
  body += message ? message : "";
  // A null detail is left out with its tab; an empty one still adds the tab.
  if (detail1) {
    body += '\t';
    body += detail1;
  }
  if (detail2) {
    body += '\t';
    body += detail2;
  }
  static const char kEnd[] = "<br>\n";
  // sizeof counts the NUL, so five bytes are set aside for the ending and the whole line stays
  // within kLineLimit.
  const size_t room = kLineLimit - (sizeof kEnd - 1);
  // Cut at a character boundary, never between a lead and a trail byte.
  body.resize(platform::os::Cp932PrefixLength(body, room));
  body += kEnd;
  return body;
}

void CStdUtils::AppendLine(const std::string& line) {
  if (t_capture.owner == this && t_capture.out) {
    t_capture.out->append(line);
    return;
  }
  {
    // The lock ends with this block because AppendToFile below takes m_Lock itself, and a
    // std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_LogFile >= 0) {
      size_t done = 0;
      while (done < line.size()) {
        const ssize_t n = ::write(m_LogFile, line.data() + done, line.size() - done);
        // A write may be interrupted or take only part of the line, so the loop goes on from done;
        // any other error drops the rest of the line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      return;
    }
  }
  AppendToFile(kLogFileName, line.c_str());
}

void CStdUtils::Log(const char* category, const char* message, const char* detail1, const char* detail2) {
  if (!m_Enable || Empty(message)) return;
  AppendLine(FormatLine(category, message, detail1, detail2));
}

void CStdUtils::Report(const char* message, const char* detail) {
  if (!m_Enable) return;
  Log("Report", message, detail, nullptr);
}

void CStdUtils::Caution(const char* message, const char* detail) {
  // Goes past Log, so the line is written even when m_Enable is 0.
  AppendLine(FormatLine("Caution", message, detail, nullptr));
  std::string text = message ? message : "";
  if (detail) {
    text += '\n';
    text += detail;
  }
  platform::os::ShowMessageBox("Caution", text, platform::os::MessageBoxIcon::Warning);
}

// Only the pointer is kept, so the string must outlive the capture. Captures do not nest: a second
// call replaces the first, and a null out ends whichever is open on this thread.
void CStdUtils::BeginCapture(std::string* out) {
  t_capture.owner = out ? this : nullptr;
  t_capture.out = out;
}

void CStdUtils::EndCapture() {
  if (t_capture.owner == this) t_capture = LogCapture{};
}

// The lines are already formatted and go out unchanged, whatever m_Enable is now. A capture still
// open for this object on this thread would receive them, so end it first.
void CStdUtils::WriteCaptured(const std::string& lines) {
  if (!lines.empty()) AppendLine(lines);
}

std::deque<uint32_t>& CStdUtils::PeriodStack() {
  // The lock covers only the look-up in the map; the deque is then used without it, since each
  // thread gets its own.
  std::lock_guard<std::mutex> lock(m_PeriodLock);
  // Elements of an unordered_map keep their address while others come and go.
  return PeriodCounterST[std::this_thread::get_id()];
}

void CStdUtils::Assert(const char* message, const char* detail) {
  // The lines of an open capture go to the file before the end.
  if (t_capture.owner == this && t_capture.out) {
    std::string* captured = t_capture.out;
    // Closed first, or AppendLine would append the string to itself and nothing would reach the
    // file. The pointer is saved above because this call clears it.
    EndCapture();
    WriteCaptured(*captured);
  }
  AppendLine(FormatLine("Assert", message, detail, nullptr));
  std::string text = platform::os::Utf8ToCp932("問題解決のため、kelvolog.htmlのアップロードにご協力下さい。");
  text += '\n';
  text += message ? message : "";
  if (detail) {
    text += '\n';
    text += detail;
  }
  platform::os::ShowMessageBox("Assert", text, platform::os::MessageBoxIcon::Warning);
  platform::os::AbnormalExit();
}

void CStdUtils::BeginPeriod(const char* name, const char* detail) {
  if (!m_Enable) return;
  Log("BeginPeriod", name, detail, nullptr);
  // Read after the line is logged, so that the period does not include that write.
  PeriodStack().push_back(platform::os::GetClock().TickMs());
}

int32_t CStdUtils::EndPeriod(const char* name, const char* detail) {
  if (!m_Enable) return 0;
  // Periods close in reverse order and the name is not matched: begun at 100 and 130, ended at 150
  // and 180, they give 20 and then 80. m_Enable has to be the same at both ends of a period, or
  // the stack gets out of step.
  std::deque<uint32_t>& stack = PeriodStack();
  if (stack.empty()) Assert("PeriodCounterST.size()==0", nullptr);
  uint32_t start = stack.back();
  stack.pop_back();
  // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 32 ms.
  uint32_t diff = platform::os::GetClock().TickMs() - start;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%dms", static_cast<int>(diff));
  Log("EndPeriod", buf, name, detail);
  return static_cast<int32_t>(diff);
}

bool CStdUtils::AppendToFile(const char* fileName, const char* text, const char*, long backOff) {
  std::string host = platform::os::HostPath(m_ProgramFolder + (fileName ? fileName : ""));
  std::lock_guard<std::mutex> lock(m_Lock);
  if (text == nullptr) {
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    return true;
  }
  // "r+b" keeps the contents but needs an existing file, hence the second try. An append mode
  // would force each write to the end and ignore the seek below.
  FILE* f = std::fopen(host.c_str(), "r+b");
  if (!f) f = std::fopen(host.c_str(), "w+b");
  if (!f) return false;
  // With 100 bytes in the file and a backOff of 7, writing starts at byte 93 and replaces the
  // tail.
  std::fseek(f, -backOff, SEEK_END);
  size_t len = std::strlen(text);
  bool ok = std::fwrite(text, 1, len, f) == len;
  // Buffered bytes may fail only when fclose flushes them; it stands first so that the file is
  // closed even after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

// The caller releases the block with std::free. The reported size includes the added NUL: a
// 10-byte file gives 11.
void* CStdUtils::LoadFile(const char* path, size_t* outSize, bool addNul) {
  if (outSize) *outSize = 0;
  if (!path) return nullptr;
  const int fd = ::open(platform::os::HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A folder opens too: only regular files are read. One stat gives the size.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  const size_t total = size + (addNul ? 1 : 0);
  // An empty file still gets a block of one byte, so null is left to mean failure.
  char* block = static_cast<char*>(std::malloc(total ? total : 1));
  if (!block) {
    ::close(fd);
    return nullptr;
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, block + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file that shrank while it was read, or a read error, gives null and no partial data.
  if (got != size) {
    std::free(block);
    return nullptr;
  }
  if (addNul) block[size] = 0;
  if (outSize) *outSize = total;
  return block;
}

bool CStdUtils::SaveFile(const char* path, const void* data, size_t size) {
  if (!path) return false;
  // Null data is passed on with size 0, whatever size says.
  return platform::os::AtomicFile::Save(platform::os::HostPath(path), data, data ? size : 0) ==
         platform::os::AtomicFile::Outcome::Saved;
}

void CStdUtils::GetTimeStamp(std::string& out) {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  char buf[32];
  // Local time in fixed-width fields: 5 March 2031, 07:08:09 gives "20310305070809".
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &lt);
  out = buf;
}

bool CStdUtils::GetDisplayDevices(std::vector<std::string>& out) {
  // Display adapters are the PCI devices of class 0x03xxxx.
  const char* root = "/sys/bus/pci/devices";
  DIR* d = opendir(root);
  // A system without this folder counts as having no adapters, not as a failure.
  if (!d) return true;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order; sorting lists the adapters by bus address.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string base = std::string(root) + "/" + n + "/";
    std::string cls = ReadSmall(base + "class");
    // A prefix test: "0x030000" passes, "0x020000" is skipped.
    if (cls.rfind("0x03", 0) != 0) continue;
    std::string desc = "Display controller " + ReadSmall(base + "vendor") + ":" + ReadSmall(base + "device");
    if (desc.size() > 127) desc.resize(127);
    out.push_back(desc);
  }
  return true;
}

float CStdUtils::Saturate(float v) {
  // NaN compares false with both bounds and would pass through to PackColor's integer conversion,
  // which is undefined for it.
  if (std::isnan(v)) return 0.0f;
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}

uint32_t CStdUtils::PackColor(float a, float r, float g, float b) {
  // Truncates and does not round: 0.5 becomes 127, so (1, 0.5, 0, 0) packs to 0xFF7F0000.
  auto c = [](float v) { return static_cast<uint32_t>(Saturate(v) * 255.0f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

CStdUtils& GetStdUtils() {
  if (g_current) return *g_current;
  // No application object (a unit test that made none): one log object is
  // made on first use, with its log file in the program folder.
  static CStdUtils fallback;
  // The fallback's constructor has made itself g_current, so later calls return at the first test.
  return g_current ? *g_current : fallback;
}
