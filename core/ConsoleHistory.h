#pragma once
#include <string>
#include <vector>

// The debug console's command history: the last 32 distinct lines entered,
// oldest first, walked with Up and Down and kept across runs in
// "setting\profile\CConsoleHistory.txt" (keys "0" to "31").
class CConsoleHistory {
 public:
  static constexpr int kMaxLines = 32;
  static constexpr const char* kFileName = "setting\\profile\\CConsoleHistory.txt";

  // Loads the file; the cursor then stands after the newest line.
  CConsoleHistory();
  // Saves the file.
  virtual ~CConsoleHistory();
  CConsoleHistory(const CConsoleHistory&) = delete;
  CConsoleHistory& operator=(const CConsoleHistory&) = delete;

  // Appends the line as the newest; an equal line held already moves
  // instead, and the oldest goes when 32 are held. The cursor stays.
  void Add(const std::string& line, bool save);
  void ResetCursor();
  // One line back or forward; the empty text past either end.
  std::string Prev();
  std::string Next();
  void Load();
  void Save();

  const std::vector<std::string>& Lines() const { return m_Lines; }
  int Cursor() const { return m_Cursor; }

 private:
  std::vector<std::string> m_Lines;
  int m_Cursor = 0;
};

// The history the application object holds.
extern CConsoleHistory* g_pConsoleHistory;
