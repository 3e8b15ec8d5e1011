// Typed-out screen texts, the timing test and the renderer's debug views.
#include <cstdint>
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"
#include "core/SceneAssembleror.h"

namespace {

// "ConsoleText.Add", text, x, y, speed: the text with its variables
// replaced is typed out at (x, y, 0) by the 2D text list
// (CSimpleTexts2D::AddConsoleText), which completes this row. The alias
// "System.AddConsoleText" arrives here rewritten, its variables already
// replaced; a second pass finds none.
void AddConsoleText(const CommandStatement& s) {
  std::string text = s.Text(1);
  CSceneAssembleror::ReplaceTextVariables(text);
  [[maybe_unused]] const float x = s.Float(2);
  [[maybe_unused]] const float y = s.Float(3);
  [[maybe_unused]] const int32_t speed = s.Int(4);
}

// "Test": the timing test of the level script's "OnProcessFrame" against a
// map lookup. Nothing without a level script; the level controller
// completes this row.
void Test(const CommandStatement&) {}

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
