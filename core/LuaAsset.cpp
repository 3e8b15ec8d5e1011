#include "core/LuaAsset.h"

#include <cstdio>
#include <string>

#include "core/Lua50Compat.h"
#include "core/SceneAssembleror.h"
#include "core/ScriptBudget.h"
#include "core/Script.h"
#include "foundation/StdUtils.h"

namespace {

// ExecuteKASM (text): runs the text's statements for the current script and
// owner; a missing or non-text argument does nothing. No results.
int ExecuteKASM(lua_State* L) {
  const char* text = lua_tostring(L, 1);
  if (!text) return 0;
  // The commands' time and memory are the engine's, not the script's.
  CLuaBudget::Pause pause(CLuaBudget::Of(L));
  const std::string copy(text);
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(copy.c_str(), GetCurrentScript(), GetCurrentOwner());
  return 0;
}

// "<script>: <message>"; Lua's own messages of the script's code begin
// with the script's name already.
std::string ErrorDetail(const std::string& script, const char* message) {
  const std::string text = message ? message : "(error object is not a string)";
  if (!script.empty() && text.compare(0, script.size() + 1, script + ":") == 0) return text;
  return script + ": " + text;
}

}  // namespace

CLuaAsset::CLuaAsset(const std::string& name) : m_Name(name) {
  m_pState = lua50::Open(CLuaBudget::Allocate, &m_Budget);
  if (!m_pState) return;
  m_Budget.Attach(m_pState);
  lua_pushstring(m_pState, "ExecuteKASM");
  lua_pushcclosure(m_pState, ExecuteKASM, 0);
  lua_settable(m_pState, LUA_GLOBALSINDEX);
}

CLuaAsset::~CLuaAsset() { Close(); }

void CLuaAsset::Close() {
  if (!m_pState) return;
  lua_close(m_pState);
  m_pState = nullptr;
}

int CLuaAsset::Load(const char* text, size_t length, CFrameEventTable*) {
  if (!m_pState || !text) return 1;
  // "=" names the chunk as it is: Lua's messages begin "<name>:<line>:".
  const std::string chunk = "=" + m_Name;
  std::string message;
  int status = lua50::kOk;
  CLuaBudget::Stop stop = CLuaBudget::Stop::kNone;
  {
    CLuaBudget::Call call(m_Budget);
    status = lua50::DoBuffer(m_pState, text, length, chunk.c_str(), &message);
    stop = call.Stopped();
  }
  if (ReportStop(stop, "chunk")) {
    if (stop == CLuaBudget::Stop::kMemory) lua_gc(m_pState, LUA_GCCOLLECT, 0);
    return 1;
  }
  if (status == lua50::kOk) return 0;
  const char* what = status == lua50::kErrorSyntax   ? "lua_dobuffer Failed - Syntax Error"
                     : status == lua50::kErrorMemory ? "lua_dobuffer Failed - Out of Memory"
                                                     : "lua_dobuffer Failed - Runtime Error";
  GetStdUtils().Caution(what, ErrorDetail(m_Name, message.c_str()).c_str());
  return 1;
}

void CLuaAsset::Lua(std::string& out, const char* name, const ScriptArguments* arguments) {
  if (!m_pState || !name) return;
  if (m_EndedCalls.count(name) != 0) return;
  lua_State* L = m_pState;
  const int top = lua_gettop(L);
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  // Handlers are optional: a script without this one has nothing to do.
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  int count = 0;
  if (arguments) {
    for (const ScriptArgument& a : *arguments) {
      if (a.kind == ScriptArgument::kNumber) {
        lua_pushnumber(L, static_cast<lua_Number>(a.number));
      } else {
        lua_pushlstring(L, a.text.data(), a.text.size());
      }
      ++count;
    }
  }
  int status = 0;
  CLuaBudget::Stop stop = CLuaBudget::Stop::kNone;
  {
    CLuaBudget::Call call(m_Budget);
    status = lua_pcall(L, count, 1, 0);
    stop = call.Stopped();
  }
  // The message of a failed call goes to the log, never to the interpreter.
  if (ReportStop(stop, name)) {
    if (stop != CLuaBudget::Stop::kClose) m_EndedCalls.insert(name);
    // What the ended call built is garbage now; the next call needs room.
    if (stop == CLuaBudget::Stop::kMemory) lua_gc(L, LUA_GCCOLLECT, 0);
  } else if (status != 0) {
    const std::string detail = std::string(name) + " in " + ErrorDetail(m_Name, lua_tostring(L, -1));
    // A handler that fails every frame shows its box once; later failures
    // only go to the log.
    if (m_FailedCalls.insert(name).second) {
      GetStdUtils().Caution("lua_pcall Failed - Runtime Error", detail.c_str());
    } else {
      GetStdUtils().Report("lua_pcall Failed - Runtime Error", detail.c_str());
    }
  } else if (const char* result = lua_tostring(L, -1)) {
    out = result;
  } else if (!lua_isnil(L, -1)) {
    // A handler's result is the command text it hands back; anything else
    // (a table, a function, a truth value) runs nothing.
    const std::string detail = std::string(name) + " in " + m_Name + " returned a " + lua_typename(L, lua_type(L, -1));
    GetStdUtils().Report("CLuaAsset::Lua - Result Not a Text, Ignored", detail.c_str());
  }
  lua_pop(L, 1);
  while (lua_gettop(L) > top) {
    lua_pop(L, 1);
    GetStdUtils().Caution("CLuaAsset::Lua Stuck is Leaked");
  }
}

bool CLuaAsset::ReportStop(CLuaBudget::Stop stop, const char* event) {
  if (stop == CLuaBudget::Stop::kNone) return false;
  const std::string where = std::string(event) + " in " + m_Name;
  const ScriptLimits& limits = GetScriptLimits();
  char detail[512];
  if (stop == CLuaBudget::Stop::kTime) {
    std::snprintf(detail, sizeof(detail), "%s, over %g s; not run again", where.c_str(), limits.seconds);
    GetStdUtils().Caution("CLuaAsset::Lua - Script Ran Too Long, Ended", detail);
  } else if (stop == CLuaBudget::Stop::kMemory) {
    std::snprintf(detail, sizeof(detail), "%s, over %zu KiB; not run again", where.c_str(), limits.stateBytes >> 10);
    GetStdUtils().Caution("CLuaAsset::Lua - Script Memory Limit Reached, Ended", detail);
  } else {
    GetStdUtils().Report("CLuaAsset::Lua - Script Ended, Program Closing", where.c_str());
  }
  return true;
}
