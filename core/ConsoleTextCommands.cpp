// Typed-out screen texts, the timing test and the renderer's debug views.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"
#include "core/LevelControler.h"
#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "foundation/StdUtils.h"
#include "render/SimpleTexts2D.h"

namespace {

// "ConsoleText.Add", text, x, y, fade: the text with its variables
// replaced is typed out at (x, y, 0) by the 2D text list and ends over
// `fade` frames once it is out. The alias "System.AddConsoleText" arrives
// here rewritten, its variables already replaced; a second pass finds none.
void AddConsoleText(const CommandStatement& s) {
  std::string text = s.Text(1);
  CSceneAssembleror::ReplaceTextVariables(text);
  const float x = s.Float(2);
  const float y = s.Float(3);
  const int32_t fade = s.Int(4);
  if (g_pSimpleTexts2D) g_pSimpleTexts2D->AddConsoleText(x, y, text.c_str(), fade);
}

// "Test": the timing test of the level script's "OnProcessFrame" against a
// map lookup, each a log period. Nothing without a level script.
void Test(const CommandStatement&) {
  CScript* script = g_pLevelControler ? g_pLevelControler->m_pLevelScript : nullptr;
  if (!script) return;
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("Lua OnProcessFrame");
  for (int round = 0; round < 512; ++round) {
    for (int32_t n = 0; n < 512; ++n) script->CallFunction("OnProcessFrame", n);
  }
  log.EndPeriod("Lua OnProcessFrame");
  std::unordered_map<int32_t, std::string> map;
  for (int32_t n = 0; n < 16; ++n) map[n] = std::to_string(n);
  log.BeginPeriod("std::hash_map<int,string> Ref");
  volatile size_t found = 0;  // keeps the lookups from being optimised away
  for (int round = 0; round < 512; ++round) {
    for (int32_t key = 0; key < 1024; ++key) found = found + map.count(key);
  }
  log.EndPeriod("std::hash_map<int,string> Ref");
  map.clear();
}

void Nothing(const CommandStatement&) {}

template <int32_t View>
void Dump(const CommandStatement&) {
  g_EngineParameters.rendererDebugView = View;
}

}  // namespace

void RegisterConsoleTextCommands(CCommandTable& table) {
  table.AddGroup(4, "ConsoleText").Add("Add", AddConsoleText);
  table.AddGroup(4, "Test").Add("", Test);
  table.AddGroup(4, "Debug")
      .Add("Test", Nothing)
      .Add("Dump.SoftShadowBuffer", Dump<7>)
      .Add("Dump.EdgeBuffer", Dump<6>)
      .Add("Dump.SuperLowBuffer", Dump<5>)
      .Add("Dump.EnvBuffer", Dump<1>)
      .Add("Dump.CubeMapBuffer", Dump<1>)
      .Add("Dump.ShadowBuffer", Dump<2>)
      .Add("Dump.ReflectionBuffer", Dump<3>)
      .Add("Dump.GlareBuffer", Dump<4>)
      .Add("Dump", Dump<0>);
}
