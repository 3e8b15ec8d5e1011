#include "core/LuaAsset.h"

#include <string>

#include "core/Lua50Compat.h"
#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "foundation/StdUtils.h"

namespace {

// ExecuteKASM (text): runs the text's statements for the current script and
// owner; a missing or non-text argument does nothing. No results.
int ExecuteKASM(lua_State* L) {
  const char* text = lua_tostring(L, 1);
  if (!text) return 0;
  const std::string copy(text);
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(copy.c_str(), GetCurrentScript(), GetCurrentOwner());
  return 0;
}

}  // namespace

CLuaAsset::CLuaAsset() : m_pState(lua50::Open()) {
  if (!m_pState) return;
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
  const int status = lua50::DoBuffer(m_pState, text, length, "");
  if (status == lua50::kErrorSyntax) GetStdUtils().Caution("lua_dobuffer Failed - Syntax Error");
  return status == lua50::kOk ? 0 : 1;
}

void CLuaAsset::Lua(std::string& out, const char* name, const ScriptArguments* arguments) {
  if (!m_pState || !name) return;
  lua_State* L = m_pState;
  const int top = lua_gettop(L);
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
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
  // A failed call leaves its error message as the result.
  lua_pcall(L, count, 1, 0);
  if (const char* result = lua_tostring(L, -1)) out = result;
  lua_pop(L, 1);
  while (lua_gettop(L) > top) {
    lua_pop(L, 1);
    GetStdUtils().Caution("CLuaAsset::Lua Stuck is Leaked");
  }
}
