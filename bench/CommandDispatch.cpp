// Statements dispatched per second from a command file of 200,000 short
// statements, against Lua 5.1 calling an empty C function as many times from
// one loop. Every side runs once per round, the rounds alternate the sides,
// and the best round of each is kept, so that a busy machine skews the
// ratio less. The interpreter's table holds the whole vocabulary: every key of
// the ten levels that no group has registered yet is added as an empty
// group or path, so a statement scans as far as it will in the full engine.
// The figure to watch is the ratio; the aim is 3 or less.
//
//   bench_CommandDispatch [statements [rounds]]   (default 200000 and 7)
//
// Each side runs in a function of its own, so that under
// `valgrind --tool=callgrind` (say 20000 statements, 1 round) the inclusive
// instruction counts of RunFile, RunDirect and RunLua give the same ratios
// by instruction count, which a busy machine does not move.
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CommandStatement.h"
#include "core/Console.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"

namespace {

int g_Statements = 200000;
int g_Rounds = 7;

struct Key {
  int level;
  const char* key;
  bool fullPath;
};

// Keys of the command language that other subsystems register.
const Key kOtherKeys[] = {
    {1, "EroGC", false},          {1, "GC", false},
    {3, "UILogin", false},        {3, "MouseCursor", false},
    {3, "Device", false},         {3, "BG", false},
    {3, "BGLoop", false},         {3, "WireBox", false},
    {3, "StatusWindow", false},   {3, "Balloon", false},
    {3, "TextureTextDebugger", false}, {3, "TextTexture2DBack", false},
    {3, "TextTexture2DFront", false},  {3, "StaticTexture2DBack", false},
    {3, "StaticTexture2DFront", false}, {3, "Selector", false},
    {3, "Input", false},          {4, "RunGC", false},
    {4, "TPSGC", false},          {4, "MineSweeperGC", false},
    {4, "PFSGC", false},          {4, "SkyBox", false},
    {4, "Skybox", false},         {4, "Camera", false},
    {4, "FakeCamera", false},     {4, "Camera[1]", false},
    {4, "Camera[BG]", false},     {4, "Blur", false},
    {4, "DoF", false},            {4, "Water", false},
    {5, "Renderer.SetMipMapFilterMode", true}, {5, "LensFlare", false},
    {5, "DynamicReflection", false}, {5, "DynamicShadow", false},
    {5, "Light", false},          {6, "Renderer.SetBackgroundDraw", true},
    {6, "FakeBG.SetDrawMode", true}, {6, "FakeBG.SetFogRange", true},
    {6, "Renderer.SetFarClip", true}, {6, "FakeBG.SetMapChipSize", true},
    {6, "MakeSkybox", true},      {6, "Renderer.ResetViewPort", true},
    {6, "Renderer.SetVertexProcessingMode", true}, {6, "EnemyGroup.Add", true},
    {6, "Enemy.Add", true},       {6, "StaticTexture.Add", true},
    {6, "Static.Texture.Add", true}, {6, "Renderer.SetScreenMode", true},
    {6, "Static.Eroge.LoadAssembler", true}, {6, "Static.Eroge.Set", true},
    {6, "Static.Eroge.Show", true}, {6, "Static.Eroge.Hide", true},
    {6, "Static.Eroge.SetType", true}, {6, "Static.Eroge.CR", true},
    {6, "Static.Eroge.Clear", true}, {6, "Static.Eroge.SetPosition", true},
    {7, "SimpleText", false},     {7, "Actor", false},
    {7, "Actor[1]", false},       {7, "ActorBG", false},
    {7, "Actor[BG]", false},      {7, "Audio", false},
    {8, "FakeBG.Load", true},     {8, "FakeBG.Show", true},
    {8, "FakeBG.Hide", true},     {8, "Renderer.BeginUpdate", true},
    {8, "Renderer.EndUpdate", true}, {8, "Static.HexaSkyBox.SetAngleOfView", true},
    {8, "Static.HexaSkyBox.Show", true}, {8, "Static.Grid.SetColor", true},
    {8, "Static.Grid.Show", true}, {9, "Transition", false},
    {9, "Caption", false},        {9, "PDB", false},
    {9, "SFX", false},            {10, "Renderer", false},
};

void Nothing(const CommandStatement&) {}

// Short statements from every part of the matching order.
const char* const kMix[] = {
    "Parameter.Ray.SetDrawStride,1", "System.SetLanguage,0",        "Jump,10",
    "owner.Die",                     "Renderer.SetDrawInterval,1",  "Audio.BGM.SetVolume,10000",
    "GC.Setup,FPS",                  "Camera.SetPosition,0,1,2",
};

int EmptyFunction(lua_State*) { return 0; }

// The sides, kept out of line so that a profile names each.
__attribute__((noinline)) void RunFile(CSceneAssembleror& interpreter) { interpreter.ExecuteBatchFile("bench.txt"); }

__attribute__((noinline)) void RunDirect(CSceneAssembleror& interpreter, const std::vector<std::string>& statements) {
  for (const std::string& s : statements) interpreter.ExecuteStatement(s.c_str(), nullptr, nullptr);
}

__attribute__((noinline)) int RunLua(lua_State* L) { return lua_pcall(L, 0, 0, 0); }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_Statements = std::max(1, std::atoi(argv[1]));
  if (argc > 2) g_Rounds = std::max(1, std::atoi(argv[2]));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvo-bench-commands-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  platform::os::SetProgramFolderOverride(folder.string() + "/");
  platform::os::ClearHostPathCache();

  CStdUtils log;  // off: no periods, no reports
  SetConsoleEcho(false);
  CSceneAssembleror interpreter;
  g_pSceneAssembleror = &interpreter;
  for (const Key& k : kOtherKeys) {
    if (k.fullPath) {
      interpreter.Table().AddPath(k.level, k.key, Nothing);
    } else {
      interpreter.Table().AddGroup(k.level, k.key);
    }
  }

  const size_t mixCount = sizeof kMix / sizeof kMix[0];
  {
    std::ofstream out(folder / "bench.txt", std::ios::binary);
    for (int i = 0; i < g_Statements; ++i) out << kMix[i % mixCount] << "\r\n";
  }

  std::vector<std::string> statements;
  statements.reserve(g_Statements);
  for (int i = 0; i < g_Statements; ++i) statements.emplace_back(kMix[i % mixCount]);
  std::vector<std::unique_ptr<CommandStatement>> parsedMix;
  for (const char* s : kMix) {
    parsedMix.push_back(std::make_unique<CommandStatement>(s, std::strlen(s), nullptr, nullptr, &interpreter));
  }
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "f", EmptyFunction);
  const std::string chunk = "local f = f for i = 1, " + std::to_string(g_Statements) + " do f() end";

  double fileSeconds = 1e30, directSeconds = 1e30, consoleSeconds = 1e30, parseSeconds = 1e30;
  double matchSeconds = 1e30, loadSeconds = 1e30, luaSeconds = 1e30;
  size_t pieces = 0, taken = 0, fileSize = 0;
  auto keep = [](double& best, std::chrono::steady_clock::time_point since) {
    const double s = Seconds(since);
    if (s < best) best = s;
  };
  // Round 0 warms up and is not counted.
  for (int round = 0; round <= g_Rounds; ++round) {
    const bool counted = round > 0;
    double ignored = 1e30;
    // The command file: read, trimmed, echoed to the console, executed.
    auto start = std::chrono::steady_clock::now();
    RunFile(interpreter);
    keep(counted ? fileSeconds : ignored, start);

    // The same statements straight into the interpreter.
    start = std::chrono::steady_clock::now();
    RunDirect(interpreter, statements);
    keep(counted ? directSeconds : ignored, start);

    // Lua 5.1: an empty C function called from one loop.
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
      std::fprintf(stderr, "bench_CommandDispatch: %s\n", lua_tostring(L, -1));
      return 1;
    }
    start = std::chrono::steady_clock::now();
    if (RunLua(L) != 0) return 1;
    keep(counted ? luaSeconds : ignored, start);

    start = std::chrono::steady_clock::now();
    for (const std::string& s : statements) ExecuteConsoleLine(s.c_str());
    keep(counted ? consoleSeconds : ignored, start);

    // Parsing alone, and matching alone on statements parsed once.
    start = std::chrono::steady_clock::now();
    pieces = 0;
    for (const std::string& s : statements) {
      CommandStatement parsed(s.c_str(), s.size(), nullptr, nullptr, &interpreter);
      pieces += parsed.ArgumentCount();
    }
    keep(counted ? parseSeconds : ignored, start);
    start = std::chrono::steady_clock::now();
    taken = 0;
    for (int i = 0; i < g_Statements; ++i) taken += interpreter.Table().Dispatch(*parsedMix[i % mixCount]);
    keep(counted ? matchSeconds : ignored, start);

    // Reading the file's lines alone with getline.
    start = std::chrono::steady_clock::now();
    fileSize = 0;
    if (std::FILE* f = std::fopen((folder / "bench.txt").c_str(), "rb")) {
      char* line = nullptr;
      size_t capacity = 0;
      ssize_t got;
      while ((got = getline(&line, &capacity, f)) >= 0) fileSize += static_cast<size_t>(got);
      std::free(line);
      std::fclose(f);
    }
    keep(counted ? loadSeconds : ignored, start);
  }
  lua_close(L);

  g_pSceneAssembleror = nullptr;
  platform::os::SetProgramFolderOverride("");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);

  const double n = g_Statements;
  auto perStatement = [n](double seconds) { return seconds / n * 1e9; };
  std::printf("command file, %d statements, best of %d rounds: %.3f s, %.0f statements/s, %.1f ns each\n",
              g_Statements, g_Rounds, fileSeconds,
              n / fileSeconds, perStatement(fileSeconds));
  std::printf("  reading its lines (%zu bytes) alone: %.1f ns a line\n", fileSize, perStatement(loadSeconds));
  std::printf("statements from memory:       %.1f ns each\n", perStatement(directSeconds));
  std::printf("  through the console:        %.1f ns each\n", perStatement(consoleSeconds));
  std::printf("  parsing alone:              %.1f ns each (%zu arguments)\n", perStatement(parseSeconds), pieces);
  std::printf("  matching and running alone: %.1f ns each (%zu taken)\n", perStatement(matchSeconds), taken);
  std::printf("Lua 5.1 empty C calls:        %.1f ns each\n", perStatement(luaSeconds));
  std::printf("ratio command file / Lua:           %.2f\n", fileSeconds / luaSeconds);
  std::printf("ratio statements from memory / Lua: %.2f\n", directSeconds / luaSeconds);
  return 0;
}
