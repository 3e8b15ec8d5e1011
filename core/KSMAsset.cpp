#include "core/KSMAsset.h"

void CKSMAsset::Lua(std::string& out, const char* name, const ScriptArguments*) {
  if (const char* code = m_Events.GetEventCode(name)) out = code;
}

void CKSMAsset::Close() { m_Events.Clear(); }

int CKSMAsset::Load(const char* text, size_t length, CFrameEventTable* events) {
  m_Events.Load(text, length, events);
  return 0;
}
