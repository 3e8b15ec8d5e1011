#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

class CFrameEventTable;
class CProfilerXML;

// The sections of a KSM script: command texts by event name, read from the
// XML document "KelvoScript". "OnInitialize" is stored as "OnLoad"; a
// section "Frame<n>" or "OnProcessFrame_<n>" as "OnProcessFrame_<n>_0", and
// "OnProcessFrame_<n>_<p>" registers the frame event (n, p).
class CScriptEventTable {
 public:
  // The root element of every KSM document.
  static const char* const kRootName;

  CScriptEventTable();

  void Clear();
  // Clears, parses the text and reads its sections.
  // False when the text holds no "KelvoScript" document (no events then).
  bool Load(const char* text, size_t length, CFrameEventTable* events);
  void ReadEvents(CProfilerXML& xml, CFrameEventTable* events);
  // The text stored under the name, or null.
  const char* GetEventCode(const char* name) const;
  // A null text does nothing; an existing name takes the new text.
  void SetEventCode(const char* name, const char* text);

  int32_t m_FrameMax = 60;

 private:
  std::unordered_map<std::string, std::string> m_Events;
};
