// One frame event raised on 100 Lua scripts per frame, in nanoseconds per
// call, against a bare lua_pcall of the same function in the same run. The
// event returns no text, so the figure is the asset call itself.
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/LuaAsset.h"

namespace {

constexpr int kScripts = 100;
constexpr int kFrames = 20000;
const std::string kChunk = "function OnProcessFrame(f, p) end";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  std::vector<std::unique_ptr<CLuaAsset>> assets;
  for (int i = 0; i < kScripts; ++i) {
    assets.push_back(std::make_unique<CLuaAsset>());
    assets.back()->Load(kChunk.data(), kChunk.size(), nullptr);
  }
  auto engineSide = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      const ScriptArguments arguments{ScriptArgument::Number(f), ScriptArgument::Number(0)};
      for (auto& a : assets) {
        std::string out;
        a->Lua(out, "OnProcessFrame", &arguments);
      }
    }
    return Seconds(start) * 1e9 / (double(kFrames) * kScripts);
  };
  auto bareSide = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      for (auto& a : assets) {
        lua_State* L = a->State();
        lua_getglobal(L, "OnProcessFrame");
        lua_pushnumber(L, f);
        lua_pushnumber(L, 0);
        lua_pcall(L, 2, 1, 0);
        lua_pop(L, 1);
      }
    }
    return Seconds(start) * 1e9 / (double(kFrames) * kScripts);
  };
  // A warm-up of each side, then the sides alternate; the best round counts.
  engineSide();
  bareSide();
  double engine = 1e30, bare = 1e30;
  for (int round = 0; round < 5; ++round) {
    engine = std::min(engine, engineSide());
    bare = std::min(bare, bareSide());
  }
  std::printf("frame event: %.1f ns/call, bare lua_pcall: %.1f ns/call, ratio %.2f\n", engine, bare,
              engine / bare);
  return 0;
}
