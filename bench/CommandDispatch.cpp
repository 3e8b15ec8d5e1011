// Statements of the command language against Lua 5.1 calling an empty C
// function. Each side does the same number of units per sample, one unit
// being one call of a command or of the C function:
// - "Lua": the chunk `local f = f for i = 1, N do f() end` with `f` an
//   empty C function: a loop step and a call from Lua into C per unit.
// - "memory": N statements through CSceneAssembleror::ExecuteStatement,
//   taken in turn from one block of 1024 statement texts (the eight of
//   kMix, cycled): each is parsed, matched against the whole vocabulary
//   and its command runs and reads its arguments (the commands find no
//   objects to drive here, so that is where they stop). The texts stay in
//   the cache, as a script's lines do: a block of 200,000 strings, as this
//   benchmark once had, measured the memory more than the dispatch.
// - "file": a command file of 2048 lines (the same statements, CR LF ends)
//   run through ExecuteBatchFile as many times as it takes to reach N
//   lines: per line it is read, trimmed, echoed to the console (which goes
//   nowhere here) and run as a statement; the file's opening is spread
//   over its lines.
// The interpreter's table holds the whole vocabulary: every key of the ten
// levels that no group has registered yet is added as an empty group or
// path, so a statement scans as far as it will in the full engine.
//
// Timing: a few rounds warm every side up and are not counted; then every
// round runs each side once, the three in an order that turns by one each
// round, so that no side always follows the same one. Samples are short
// (N = 20000 is about half a millisecond), so that most of them run
// without being preempted on a busy machine, and many (101 rounds by
// default). The figures are the median of the rounds per side (and the
// best round, for comparison); the ratios are taken between the medians.
// The process is not kept to one processor: on a busy machine the one it
// would keep to may be the crowded one (tried: medians of 4 to 5.6 for
// lines with every sample shared with a busy neighbour).
// The parts (parsing alone, matching alone, the console, reading the lines
// with getline) are timed in the same rounds after the three sides, for
// information only. The aims are 3 or less from memory, 5 or less a line.
//
//   bench_CommandDispatch [statements [rounds]]   (default 20000 and 101)
//
// Each side runs in a function of its own, so that under
// `valgrind --tool=callgrind` (say `20000 1`) the inclusive instruction
// counts of RunFile, RunDirect and RunLua, each divided by its number of
// calls times its units per call, give the ratios by instruction count,
// which a busy machine does not move.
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

int g_Statements = 20000;
int g_Rounds = 101;
constexpr int kWarmUpRounds = 3;
constexpr int kFileLines = 2048;
constexpr size_t kBlockStatements = 1024;  // a power of two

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
__attribute__((noinline)) void RunFile(CSceneAssembleror& interpreter, int times) {
  for (int i = 0; i < times; ++i) interpreter.ExecuteBatchFile("bench.txt");
}

__attribute__((noinline)) void RunDirect(CSceneAssembleror& interpreter, const std::vector<const char*>& block,
                                         int count) {
  for (int i = 0; i < count; ++i) {
    interpreter.ExecuteStatement(block[static_cast<size_t>(i) & (kBlockStatements - 1)], nullptr, nullptr);
  }
}

__attribute__((noinline)) int RunLua(lua_State* L) { return lua_pcall(L, 0, 0, 0); }

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The samples of one side, in seconds per unit.
struct Samples {
  std::vector<double> values;
  void Add(double seconds, double units) { values.push_back(seconds / units); }
  double Quantile(double q) const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
  }
  double Median() const { return Quantile(0.5); }
  double Best() const { return *std::min_element(values.begin(), values.end()); }
};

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
    for (int i = 0; i < kFileLines; ++i) out << kMix[i % mixCount] << "\r\n";
  }
  const int fileTimes = (g_Statements + kFileLines - 1) / kFileLines;
  const double fileLines = static_cast<double>(fileTimes) * kFileLines;

  // The block of statement texts, one after another in one buffer.
  std::string blockText;
  for (size_t i = 0; i < kBlockStatements; ++i) {
    blockText += kMix[i % mixCount];
    blockText += '\0';
  }
  std::vector<const char*> block;
  for (size_t at = 0; at < blockText.size(); at += std::strlen(blockText.c_str() + at) + 1) {
    block.push_back(blockText.c_str() + at);
  }
  std::vector<std::unique_ptr<CommandStatement>> parsedMix;
  for (const char* s : kMix) {
    parsedMix.push_back(std::make_unique<CommandStatement>(s, std::strlen(s), nullptr, nullptr, &interpreter));
  }
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "f", EmptyFunction);
  const std::string chunk = "local f = f for i = 1, " + std::to_string(g_Statements) + " do f() end";

  const double n = g_Statements;
  Samples file, direct, lua, console, parse, match, load;
  size_t pieces = 0, taken = 0, fileSize = 0;
  auto side = [&](int which, bool counted) {
    switch (which) {
      case 0: {
        const auto start = Clock::now();
        RunFile(interpreter, fileTimes);
        if (counted) file.Add(Seconds(start), fileLines);
        break;
      }
      case 1: {
        const auto start = Clock::now();
        RunDirect(interpreter, block, g_Statements);
        if (counted) direct.Add(Seconds(start), n);
        break;
      }
      default: {
        if (luaL_loadstring(L, chunk.c_str()) != 0) {
          std::fprintf(stderr, "bench_CommandDispatch: %s\n", lua_tostring(L, -1));
          std::exit(1);
        }
        const auto start = Clock::now();
        if (RunLua(L) != 0) std::exit(1);
        if (counted) lua.Add(Seconds(start), n);
        break;
      }
    }
  };
  for (int round = 0; round < kWarmUpRounds + g_Rounds; ++round) {
    const bool counted = round >= kWarmUpRounds;
    for (int k = 0; k < 3; ++k) side((round + k) % 3, counted);
    if (!counted) continue;

    // The parts, for information.
    auto start = Clock::now();
    for (int i = 0; i < g_Statements; ++i) ExecuteConsoleLine(block[static_cast<size_t>(i) & (kBlockStatements - 1)]);
    console.Add(Seconds(start), n);

    start = Clock::now();
    pieces = 0;
    for (int i = 0; i < g_Statements; ++i) {
      const char* s = block[static_cast<size_t>(i) & (kBlockStatements - 1)];
      CommandStatement parsed(s, std::strlen(s), nullptr, nullptr, &interpreter);
      pieces += parsed.ArgumentCount();
    }
    parse.Add(Seconds(start), n);

    start = Clock::now();
    taken = 0;
    for (int i = 0; i < g_Statements; ++i) taken += interpreter.Table().Dispatch(*parsedMix[i % mixCount]);
    match.Add(Seconds(start), n);

    // Reading the file's lines alone with getline.
    start = Clock::now();
    fileSize = 0;
    for (int t = 0; t < fileTimes; ++t) {
      if (std::FILE* f = std::fopen((folder / "bench.txt").c_str(), "rb")) {
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t got;
        while ((got = getline(&line, &capacity, f)) >= 0) fileSize += static_cast<size_t>(got);
        std::free(line);
        std::fclose(f);
      }
    }
    load.Add(Seconds(start), fileLines);
  }
  lua_close(L);

  g_pSceneAssembleror = nullptr;
  platform::os::SetProgramFolderOverride("");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);

  auto ns = [](double seconds) { return seconds * 1e9; };
  std::printf("%d rounds after %d of warm-up; %d statements a sample; median (best) of the rounds\n", g_Rounds,
              kWarmUpRounds, g_Statements);
  std::printf("command file, %d lines run %d times: %.1f (%.1f) ns a line, %.0f lines/s\n", kFileLines, fileTimes,
              ns(file.Median()), ns(file.Best()), 1.0 / file.Median());
  std::printf("  reading its lines (%zu bytes) alone: %.1f ns a line\n", fileSize, ns(load.Median()));
  std::printf("statements from memory:       %.1f (%.1f) ns each\n", ns(direct.Median()), ns(direct.Best()));
  std::printf("  through the console:        %.1f ns each\n", ns(console.Median()));
  std::printf("  parsing alone:              %.1f ns each (%zu arguments)\n", ns(parse.Median()), pieces);
  std::printf("  matching and running alone: %.1f ns each (%zu taken)\n", ns(match.Median()), taken);
  std::printf("Lua 5.1 empty C calls:        %.1f (%.1f) ns each\n", ns(lua.Median()), ns(lua.Best()));
  std::printf("ratio command file / Lua:           %.2f  (best rounds %.2f; rounds' quartiles %.2f-%.2f)\n",
              file.Median() / lua.Median(), file.Best() / lua.Best(), file.Quantile(0.25) / lua.Quantile(0.25),
              file.Quantile(0.75) / lua.Quantile(0.75));
  std::printf("ratio statements from memory / Lua: %.2f  (best rounds %.2f; rounds' quartiles %.2f-%.2f)\n",
              direct.Median() / lua.Median(), direct.Best() / lua.Best(),
              direct.Quantile(0.25) / lua.Quantile(0.25), direct.Quantile(0.75) / lua.Quantile(0.75));
  return 0;
}
