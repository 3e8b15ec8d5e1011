#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// The one log and file-utility object of the engine. It writes the HTML log
// "kelvolog.html" beside the executable, shows Caution and Assert boxes,
// times nested periods, knows the program folder and reads and writes whole
// files.
class CStdUtils {
 public:
  // The line buffer: a formatted log line is at most this long, its
  // terminating "<br>\n" included.
  static constexpr size_t kLineLimit = 1023;

  CStdUtils();
  virtual ~CStdUtils();

  CStdUtils(const CStdUtils&) = delete;
  CStdUtils& operator=(const CStdUtils&) = delete;

  void Log(const char* category, const char* message, const char* detail1 = nullptr,
           const char* detail2 = nullptr);
  void Report(const char* message, const char* detail = nullptr);
  void Caution(const char* message, const char* detail = nullptr);
  [[noreturn]] void Assert(const char* message, const char* detail = nullptr);
  void BeginPeriod(const char* name, const char* detail = nullptr);
  int32_t EndPeriod(const char* name, const char* detail = nullptr);

  // `fileName` is relative to the program folder. A null text creates the
  // file anew, empty; otherwise the text is appended `backOff` bytes before
  // the end. The mode text is not used.
  bool AppendToFile(const char* fileName, const char* text, const char* mode = nullptr, long backOff = 0);
  // Reads a whole file into a malloc'd block (freed with free()); with
  // `addNul` one 0 byte is appended and counted in `outSize`. Null when the
  // file cannot be opened.
  static void* LoadFile(const char* path, size_t* outSize, bool addNul);
  // Replaces the whole file through platform::os::AtomicFile: a failed
  // write or a crash leaves the old file. False when it was not replaced.
  static bool SaveFile(const char* path, const void* data, size_t size);
  static void GetTimeStamp(std::string& out);
  static bool GetDisplayDevices(std::vector<std::string>& out);
  static float Saturate(float v);
  static uint32_t PackColor(float a, float r, float g, float b);

  // While a capture is open on a thread, the lines that thread logs go to
  // `out` instead of the file, in order; an Assert writes them first, then
  // its own line. The loading workers capture each job's lines so that the
  // main thread writes them where a load on the main thread would have.
  void BeginCapture(std::string* out);
  void EndCapture();
  // Appends lines captured earlier (already formatted) to the log file.
  void WriteCaptured(const std::string& lines);

  bool IsEnabled() const { return m_Enable != 0; }
  void SetEnabled(bool on) { m_Enable = on ? 1 : 0; }
  const std::string& ProgramFolder() const { return m_ProgramFolder; }
  // Whether the log file could be created at start-up.
  bool HasLogFile() const { return m_LogFileOk; }

  int32_t m_SerialCounter = 0;

 private:
  // Formats one line; a line longer than the limit is cut at a character
  // boundary and still ends with "<br>\n".
  static std::string FormatLine(const char* category, const char* message, const char* detail1,
                                const char* detail2);
  void AppendLine(const std::string& line);

  uint8_t m_Enable = 0;
  std::string m_ProgramFolder;
  std::mutex m_Lock;
  // One period stack per thread: a worker's periods nest among themselves
  // and never close one the main thread opened.
  std::deque<uint32_t>& PeriodStack();
  std::mutex m_PeriodLock;
  std::unordered_map<std::thread::id, std::deque<uint32_t>> PeriodCounterST;
  bool m_LogFileOk = false;
  int m_LogFile = -1;  // the log, open for appending
  CStdUtils* m_Previous = nullptr;
};

// The live log object: the newest one that exists (the application object's
// in the engine, a test's own in a test), or, when none exists, one made on
// first use.
CStdUtils& GetStdUtils();

// The log file's name in the program folder.
inline constexpr const char* kLogFileName = "kelvolog.html";
