#pragma once
#include "core/ScriptAsset.h"
#include "core/ScriptEventTable.h"

// A ".ksm" script: an event is the command text of the section of that
// name; arguments are not used.
class CKSMAsset : public CScriptAsset {
 public:
  void Lua(std::string& out, const char* name, const ScriptArguments* arguments) override;
  void Close() override;
  // Never fails: an unreadable document gives no events.
  int Load(const char* text, size_t length, CFrameEventTable* events) override;
  ~CKSMAsset() override = default;

  CScriptEventTable& Events() { return m_Events; }

 private:
  CScriptEventTable m_Events;
};
