#pragma once
#include <string>
#include <utility>

#include "core/ScriptAsset.h"
#include "core/ScriptEventTable.h"

// A ".ksm" script: an event is the command text of the section of that
// name; arguments are not used.
class CKSMAsset : public CScriptAsset {
 public:
  // `name` is the script's file as log lines name it.
  explicit CKSMAsset(std::string name = std::string()) : m_Name(std::move(name)) {}
  void Lua(std::string& out, const char* name, const ScriptArguments* arguments) override;
  void Close() override;
  // Never fails: an unreadable document gives no events, and says so.
  int Load(const char* text, size_t length, CFrameEventTable* events) override;
  ~CKSMAsset() override = default;

  CScriptEventTable& Events() { return m_Events; }

 private:
  CScriptEventTable m_Events;
  std::string m_Name;
};
