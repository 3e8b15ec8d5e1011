#pragma once
#include <string>
#include <unordered_set>

#include "core/ScriptAsset.h"

struct lua_State;

// A ".lua" script: one Lua state of its own, whose global functions are the
// event handlers. Every state has one engine function, ExecuteKASM (text),
// which runs command text at once for the current script and owner.
class CLuaAsset : public CScriptAsset {
 public:
  // `name` names the chunk in Lua's messages and the script in the log.
  explicit CLuaAsset(const std::string& name = "");
  ~CLuaAsset() override;
  CLuaAsset(const CLuaAsset&) = delete;
  CLuaAsset& operator=(const CLuaAsset&) = delete;

  // Calls the global function `name` when there is one; its result
  // converted to text is the out text. A failed call is a Caution with the
  // script's name and Lua's message (a Report when the handler failed
  // before), and leaves the out text alone.
  void Lua(std::string& out, const char* name, const ScriptArguments* arguments) override;
  void Close() override;
  // Runs the chunk: 0 success, 1 failure (a Caution with Lua's message).
  int Load(const char* text, size_t length, CFrameEventTable* events) override;

  lua_State* State() const { return m_pState; }

 private:
  lua_State* m_pState = nullptr;
  std::string m_Name;
  std::unordered_set<std::string> m_FailedCalls;  // handlers that failed once
};
