#pragma once
#include <string>
#include <unordered_set>

#include "core/LuaBudget.h"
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
  // before), and leaves the out text alone. A call that runs past the
  // script limits (ScriptLimits) is ended with a Caution, and that event of
  // this state is not run again; a quit signal ends it with a Report.
  void Lua(std::string& out, const char* name, const ScriptArguments* arguments) override;
  void Close() override;
  // Runs the chunk: 0 success, 1 failure (a Caution with Lua's message, or
  // the chunk ran past the script limits).
  int Load(const char* text, size_t length, CFrameEventTable* events) override;

  lua_State* State() const { return m_pState; }
  const CLuaBudget& Budget() const { return m_Budget; }

 private:
  // The log line of a call the budget ended; true when it was ended.
  bool ReportStop(CLuaBudget::Stop stop, const char* event);

  CLuaBudget m_Budget;  // outlives the state, whose memory it counts
  lua_State* m_pState = nullptr;
  std::string m_Name;
  std::unordered_set<std::string> m_FailedCalls;  // handlers that failed once
  std::unordered_set<std::string> m_EndedCalls;   // handlers ended by the budget
};
