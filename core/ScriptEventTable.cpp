/*
 * Reads a script's XML into a table from event name to command text and registers its frame events
 * with the caller's table. Load drops the old entries before parsing, then ReadEvents goes through
 * the named values, adding the phase 0 ending to short frame names.
 */
#include "core/ScriptEventTable.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ScriptAsset.h"
#include "foundation/ProfilerXML.h"
#include "foundation/StringToken.h"
#include "foundation/StringUtils.h"

const char* const CScriptEventTable::kRootName = "KelvoScript";

CScriptEventTable::CScriptEventTable() { m_Events.rehash(100); }

void CScriptEventTable::Clear() { m_Events.clear(); }

bool CScriptEventTable::Load(const char* text, size_t length, CFrameEventTable* events) {
  Clear();
  CProfilerXML xml;
  if (text) xml.Parse(text, length);
  std::vector<std::string> root;
  if (xml.GetStrings(kRootName, root) != 0) {
    m_FrameMax = 60;
    return false;
  }
  ReadEvents(xml, events);
  return true;
}

void CScriptEventTable::ReadEvents(CProfilerXML& xml, CFrameEventTable* events) {
  const std::string root(kRootName);
  int frameMax = 60;
  xml.GetInt((root + "\tFrameMax").c_str(), frameMax, 60);
  m_FrameMax = frameMax;

  std::vector<std::string> names;
  xml.GetStrings((root + "\tValue").c_str(), names);
  for (std::string name : names) {
    // Built before the renaming below, since the XML knows the value by its original name.
    const std::string path = root + "\tValue\t" + name;
    // "Frame30" becomes "OnProcessFrame_30_0", frame 30 of phase 0.
    if (name.compare(0, 5, "Frame") == 0) name = "OnProcessFrame_" + name.substr(5) + "_0";

    StdUtils::CStringToken pieces;
    const uint32_t count = pieces.Tokenize(name.c_str(), "_");
    const bool isFrameEvent = count > 0 && pieces.m_Tokens[0] == "OnProcessFrame";
    if (events && isFrameEvent) {
      const int frame = count > 1 ? std::atoi(pieces.m_Tokens[1].c_str()) : 0;
      const int phase = count > 2 ? std::atoi(pieces.m_Tokens[2].c_str()) : 0;
      events->Add(frame, phase);
    }

    std::string text;
    xml.GetString(path.c_str(), text, "");
    StdUtils::Trim(text);
    // A frame event without text has already been registered above, but gets no code.
    if (text.empty()) continue;

    std::string stored = name;
    if (name == "OnInitialize") {
      stored = "OnLoad";
    } else if (isFrameEvent && count == 2) {
      // "OnProcessFrame_30" is stored with "_0" added, matching the phase registered for it above.
      stored = "OnProcessFrame_" + pieces.m_Tokens[1] + "_0";
    }
    SetEventCode(stored.c_str(), text.c_str());
  }
}

const char* CScriptEventTable::GetEventCode(const char* name) const {
  if (!name) return nullptr;
  const auto found = m_Events.find(name);
  return found == m_Events.end() ? nullptr : found->second.c_str();
}

void CScriptEventTable::SetEventCode(const char* name, const char* text) {
  if (!name || !text) return;
  // A name that occurs again replaces the earlier text.
  m_Events[name] = text;
}
