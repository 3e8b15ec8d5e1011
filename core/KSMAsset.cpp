/*
 * Answers script events with command text looked up by name; running it is left to the caller.
 */
#include "core/KSMAsset.h"

#include "foundation/StdUtils.h"

void CKSMAsset::Lua(std::string& out, const char* name, const ScriptArguments*) {
  // An unknown event leaves out unchanged.
  if (const char* code = m_Events.GetEventCode(name)) out = code;
}

void CKSMAsset::Close() { m_Events.Clear(); }

int CKSMAsset::Load(const char* text, size_t length, CFrameEventTable* events) {
  if (!m_Events.Load(text, length, events)) {
    GetStdUtils().Report("CKSMAsset::Load - Not a KelvoScript Document, No Events", m_Name.c_str());
  }
  return 0;
}
