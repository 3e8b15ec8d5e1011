#include "core/Lua50Compat.h"

#include <cstdio>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace lua50 {

namespace {

// The linked library's status codes, mapped onto the older numbering (a
// yield and an error in the error handler count as run-time errors).
int FromCurrent(int status) {
  switch (status) {
    case 0:
      return kOk;
    case LUA_ERRSYNTAX:
      return kErrorSyntax;
    case LUA_ERRMEM:
      return kErrorMemory;
    default:
      return kErrorRun;
  }
}

// An error outside any protected call: nothing can go on in the state.
int Panic(lua_State* L) {
  const char* what = lua_tostring(L, -1);
  std::fprintf(stderr, "kelvo: unprotected error in a Lua state: %s\n", what ? what : "(no message)");
  return 0;
}

}  // namespace

lua_State* Open(lua_Alloc allocator, void* data) {
  lua_State* L = allocator ? lua_newstate(allocator, data) : luaL_newstate();
  if (!L) return nullptr;
  if (allocator) lua_atpanic(L, Panic);
  // The opening functions must be called through Lua, not directly.
  const lua_CFunction libraries[] = {luaopen_base, luaopen_string, luaopen_table, luaopen_math, luaopen_io};
  const char* names[] = {"", LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME, LUA_IOLIBNAME};
  for (int i = 0; i < 5; ++i) {
    lua_pushcfunction(L, libraries[i]);
    lua_pushstring(L, names[i]);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      lua_close(L);
      return nullptr;
    }
  }
  return L;
}

int DoBuffer(lua_State* L, const char* text, size_t length, const char* name, std::string* message) {
  if (length > 0 && text[length - 1] == '\0') --length;
  const int top = lua_gettop(L);
  int status = luaL_loadbuffer(L, text, length, name);
  if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status != 0 && message) {
    const char* what = lua_tostring(L, -1);
    *message = what ? what : "(error object is not a string)";
  }
  lua_settop(L, top);
  return FromCurrent(status);
}

}  // namespace lua50
