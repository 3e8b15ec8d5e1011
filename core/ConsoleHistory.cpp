/*
 * Keeps console lines in a vector, oldest first, and walks them with an index. Construction reads
 * the lines from a profile file and destruction writes them back, each under its position as key.
 * The cursor runs from -1, before the oldest line, to the line count, after the newest.
 */
#include "core/ConsoleHistory.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Profiler.h"
#include "foundation/StdUtils.h"

CConsoleHistory* g_pConsoleHistory = nullptr;

CConsoleHistory::CConsoleHistory() {
  Load();
  m_Cursor = static_cast<int>(m_Lines.size());
}

CConsoleHistory::~CConsoleHistory() { Save(); }

void CConsoleHistory::Add(const std::string& line, bool save) {
  // A repeat or a full list loses one line before the push, so the list never shrinks here and a
  // standing cursor stays in range.
  auto same = std::find(m_Lines.begin(), m_Lines.end(), line);
  if (same != m_Lines.end()) {
    m_Lines.erase(same);
  } else if (m_Lines.size() >= static_cast<size_t>(kMaxLines)) {
    m_Lines.erase(m_Lines.begin());
  }
  m_Lines.push_back(line);
  if (save) Save();
}

void CConsoleHistory::ResetCursor() { m_Cursor = static_cast<int>(m_Lines.size()); }

std::string CConsoleHistory::Prev() {
  --m_Cursor;
  if (m_Cursor < 0) {
    m_Cursor = -1;
    return std::string();
  }
  return m_Lines[static_cast<size_t>(m_Cursor)];
}

std::string CConsoleHistory::Next() {
  ++m_Cursor;
  if (m_Cursor >= 0 && m_Cursor < static_cast<int>(m_Lines.size())) return m_Lines[static_cast<size_t>(m_Cursor)];
  m_Cursor = static_cast<int>(m_Lines.size());
  return std::string();
}

void CConsoleHistory::Load() {
  CProfiler file(kFileName);
  if (file.GetLoadState() == CProfiler::LoadState::Unreadable) {
    GetStdUtils().Report("CConsoleHistory::Load - Cannot Read File", kFileName);
    return;
  }
  if (file.SkippedLines() > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d line(s) without a key skipped", file.SkippedLines());
    GetStdUtils().Report("CConsoleHistory::Load - Malformed File", buf);
  }
  for (int n = 0; n < kMaxLines; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", n);
    const std::string* value = file.Find(key);
    if (value && !value->empty()) Add(*value, false);
  }
}

void CConsoleHistory::Save() {
  CProfiler file(kFileName);
  size_t count = std::min(m_Lines.size(), static_cast<size_t>(kMaxLines));
  // An empty history writes nothing, so a file already there stays as it is.
  if (count == 0) return;
  for (size_t i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<int>(i));
    file.SetValue(key, m_Lines[i].c_str());
  }
  if (!file.Save()) GetStdUtils().Report("CConsoleHistory::Save - Cannot Write File", kFileName);
}
