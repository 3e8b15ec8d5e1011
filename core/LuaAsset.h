#pragma once
#include "core/ScriptAsset.h"

struct lua_State;

// A ".lua" script: one Lua state of its own, whose global functions are the
// event handlers. Every state has one engine function, ExecuteKASM (text),
// which runs command text at once for the current script and owner.
class CLuaAsset : public CScriptAsset {
 public:
  CLuaAsset();
  ~CLuaAsset() override;
  CLuaAsset(const CLuaAsset&) = delete;
  CLuaAsset& operator=(const CLuaAsset&) = delete;

  // Calls the global function `name`; its result (or the error message of
  // a failed call) converted to text is the out text.
  void Lua(std::string& out, const char* name, const ScriptArguments* arguments) override;
  void Close() override;
  // Runs the chunk: 0 success, 1 failure (a syntax error is a Caution).
  int Load(const char* text, size_t length, CFrameEventTable* events) override;

  lua_State* State() const { return m_pState; }

 private:
  lua_State* m_pState = nullptr;
};
