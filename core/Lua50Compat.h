#pragma once
// The few places where the engine's scripts rely on the older Lua calling
// conventions, expressed on the Lua library that is linked (5.1).
#include <cstddef>
#include <string>

extern "C" {
#include <lua.h>
}

namespace lua50 {

// Status codes as the scripts' loader reports them.
constexpr int kOk = 0;
constexpr int kErrorRun = 1;
constexpr int kErrorFile = 2;
constexpr int kErrorSyntax = 3;
constexpr int kErrorMemory = 4;

// A new state with the base (and coroutine), string, table, math and io
// libraries opened in that order; null when out of memory. With an
// allocator, the state takes its memory from it.
lua_State* Open(lua_Alloc allocator = nullptr, void* data = nullptr);
// Loads the chunk from memory and runs it; a trailing NUL byte is not
// passed. Any error message and the chunk's results are popped; the message
// is copied to `message` when given. Returns one of the codes above.
int DoBuffer(lua_State* L, const char* text, size_t length, const char* name, std::string* message = nullptr);

}  // namespace lua50
