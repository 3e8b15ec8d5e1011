// Every row of the drawable, effect, audio, input, panel, game and shooting
// families (the rows of tests/core/CommandRowList.h) run with none of the
// objects it drives: each does nothing, is never "Invalid Command", and
// reads its arguments the way its table says. Run bare, a row with reported
// reads writes one "Invalid ID" report per argument it reads that way, of
// the read's kind and in order; every other row writes no report at all,
// and no row given all its arguments writes one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/FrameSettings.h"
#include "sound/BGM.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/core/CommandRowList.h"

namespace {

// The walk compares these whole strings, in order, with what ReportsOf returns, so a report of the
// right count but the wrong kind still fails the row.
constexpr const char* kInt = "GetValueInt - Invalid ID";
constexpr const char* kFloat = "GetValueFloat - Invalid ID";
constexpr const char* kBool = "GetValueBool - Invalid ID";
// The text getter's report carries no type suffix, so it cannot be mistaken for the start of one
// of the three above.
constexpr const char* kText = "GetValue - Invalid ID";

// What one row needs for its two runs: `reports` is the expectation of the run without arguments,
// `full` the input of the run with them. Both hold plain pointers, so the entries have to be
// string literals or other text that outlives the map.
struct Arguments {
  // Empty for a row without arguments; Walk adds the comma regardless, so `Blur.Stop` is then run
  // as `Blur.Stop,`.
  const char* full;                  // every argument, after the path's comma
  // Empty means the bare row must write no report, not that it takes no arguments:
  // `SFX.LightParticle.Add` is given seven values but lists one report, because just one of its
  // reads complains when the argument is missing.
  std::vector<const char*> reports;  // of the bare row, in order
};
using Rows = std::map<std::string, Arguments>;

// Runs each row of a family twice through Walk, with Quietly as the check shared by both runs. The
// rows run with real values, so the fixture also puts back the volume and frame settings and
// empties the temporary object list, which keeps one test's statements from showing in the next.
class RowsWithoutObjects : public assembleror_test::InterpreterTest {
 protected:
  // The copies are taken after the base set-up, so TearDown returns to the state in which the
  // first row ran.
  void SetUp() override {
    InterpreterTest::SetUp();
    savedVolume_ = g_BGMVolume;
    savedFrame_ = g_FrameSettings;
  }
  // Undoes SetUp in reverse: this class's clean-up comes first and the base tear-down last.
  void TearDown() override {
    for (CObject* o : TemporaryObjectList) delete o;
    // Deleting leaves the old pointers in the list, so it has to be emptied before anything walks
    // it again.
    TemporaryObjectList.clear();
    // `Audio.BGM.SetVolume` is among the rows walked, with 5000 as its argument; whatever a row
    // leaves in these two settings ends here.
    g_BGMVolume = savedVolume_;
    g_FrameSettings = savedFrame_;
    InterpreterTest::TearDown();
  }
  // The reports of one statement; it writes no caution and no console line.
  std::vector<std::string> Quietly(const std::string& statement) {
    // This call runs the statement, so it comes before the checks below. Its reports are not
    // judged here but handed back, because the bare and the full run expect different ones.
    const std::vector<std::string> reports = ReportsOf(statement);
    const std::string log = NewLog();
    EXPECT_EQ(log.find("Caution"), std::string::npos) << log;
    // The streamed message is evaluated only when the expectation fails, that is when there is a
    // line, so `front()` is not called on an empty list.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    return reports;
  }
  // Every listed row of the family has its arguments here, and nothing
  // here is a row the list does not have.
  void Walk(const char* area, const Rows& rows) {
    // Counts the family's rows in the list, for the comparison with the table's size at the end.
    size_t listed = 0;
    for (const CommandRowEntry& row : kCommandRows) {
      // Building a string compares the characters; `area` is a pointer, and comparing pointers
      // would compare addresses.
      if (std::string(row.area) != area) continue;
      ++listed;
      // Names the row in every failure below, including those raised inside Quietly, which do not
      // print the path themselves.
      SCOPED_TRACE(row.path);
      const auto it = rows.find(row.path);
      // This has to be an ASSERT, since the next lines read through `it`. It returns from Walk at
      // the first row without an entry, so the rows after it are not run and the count is not
      // compared.
      ASSERT_NE(it, rows.end()) << "no arguments for this row";
      // Turned into strings so that the vectors compare by text and have the type Quietly returns.
      const std::vector<std::string> expected(it->second.reports.begin(), it->second.reports.end());
      // The bare run has no comma after the path. `SFX.Raster.Tilt.Start` must give two float
      // reports and then one int report; a row with an empty list must give none.
      EXPECT_EQ(Quietly(row.path), expected);
      // The same row with its arguments, such as `Audio.BGM.SetVolume,5000`. No report is accepted
      // now, so a reported argument left out of `full` shows up here.
      EXPECT_EQ(Quietly(std::string(row.path) + "," + it->second.full), std::vector<std::string>());
    }
    // Each listed row was found in the table by now, so a larger table means an entry the list
    // does not have under this area. A path written twice in a table does not show: the map keeps
    // the first entry and drops the second.
    EXPECT_EQ(listed, rows.size());
  }

 private:
  // The 0 is just a starting value; SetUp overwrites it before a row runs.
  int savedVolume_ = 0;
  FrameSettings savedFrame_;
};

// No row of this family reports a missing argument, so both runs must be silent throughout. Map
// keys compare byte for byte, which is why `SkyBox.Show` and `Skybox.Show`, or `StaticTexture.Add`
// and `Static.Texture.Add`, need an entry each. The `Add` rows of the two static texture groups
// also mix values with an `s` suffix, `1s` and `0.5s`, with the plain number 120.
TEST_F(RowsWithoutObjects, DrawablesAndBackgrounds) {
  Walk("drawable", {
      {"StaticTexture2DFront.Add", {"pic,1,2,1s,120,0.5s", {}}},
      {"StaticTexture2DBack.Add", {"pic,1,2,1s,120,0.5s", {}}},
      {"StaticTexture2DFront.Add2", {"pic,1,2,3,4,5,6,7,0.1,0.2,0.3", {}}},
      {"StaticTexture2DBack.Add2", {"pic,1,2,3,4,5,6,7,0.1,0.2,0.3", {}}},
      {"StaticTexture2DFront.Add3", {"pic,face,eyes,1,2,3,4,5,6,7", {}}},
      {"StaticTexture2DBack.Add3", {"pic,face,eyes,1,2,3,4,5,6,7", {}}},
      {"StaticTexture2DFront.SetColor", {"eyes,1,0.5,0.25,1", {}}},
      {"StaticTexture2DBack.SetColor", {"eyes,1,0.5,0.25,1", {}}},
      {"StaticTexture2DFront.SetSingleColorMode", {"eyes,1", {}}},
      {"StaticTexture2DBack.SetSingleColorMode", {"eyes,1", {}}},
      {"StaticTexture2DFront.Clear", {"", {}}},
      {"StaticTexture2DBack.Clear", {"", {}}},
      {"SimpleText.Add", {"title,1,2,64,32", {}}},
      {"SimpleText.Show", {"title", {}}},
      {"SimpleText.Hide", {"title", {}}},
      {"SimpleText.DrawText", {"title,1,2,16,Hello", {}}},
      {"SimpleText.BeginTextUpdate", {"title", {}}},
      {"SimpleText.EndTextUpdate", {"title", {}}},
      {"SimpleText.Dying", {"title,10", {}}},
      {"SimpleText.SetPosition", {"title,1,2,3", {}}},
      {"SimpleText.SetColor", {"title,1,1,1", {}}},
      {"SimpleText.SetRadian", {"title,0.5", {}}},
      {"SimpleText.SetGlareMode", {"title,1", {}}},
      {"SimpleText.SetUnderGlareMode", {"title,1", {}}},
      {"SimpleText.SetSingleColorMode", {"title,1", {}}},
      {"StaticTexture.Add", {"pic,1,2,3,4,5,6,7,8,9,1,2,3,1,Add", {}}},
      {"Static.Texture.Add", {"pic,1,2,3,4,5,6,7,8,9,1,2,3,0,None", {}}},
      {"BG.SetCameraMode", {"ARM_AUTO", {}}},
      {"BG.SetCameraFront", {"0,0,1,10", {}}},
      {"BG.SetCameraPosition", {"1,2,3,10", {}}},
      {"BG.SetFogRange", {"10,100", {}}},
      {"FakeBG.Load", {"maze", {}}},
      {"FakeBG.Show", {"", {}}},
      {"FakeBG.Hide", {"", {}}},
      {"FakeBG.SetDrawMode", {"1", {}}},
      {"FakeBG.SetFogRange", {"10,100", {}}},
      {"FakeBG.SetMapChipSize", {"4", {}}},
      {"BGLoop.Load", {"floor", {}}},
      {"BGLoop.SetMesh", {"floor", {}}},
      {"BGLoop.PushIntermediateMesh", {"floor_low", {}}},
      {"BGLoop.SetLimit", {"-1,1,-2,2", {}}},
      {"BGLoop.SetLoopStride", {"1,2,3", {}}},
      {"BGLoop.SetCellSize", {"1,2,3", {}}},
      {"BGLoop.SetScrollVector", {"0,0,1", {}}},
      {"BGLoop.SetShader", {"Noop", {}}},
      {"BGLoop.SetZBufferMode", {"ReadOnly", {}}},
      {"BGLoop.SetCullMode", {"1", {}}},
      {"BGLoop.SetBlendMode", {"Add", {}}},
      {"BGLoop.Show", {"", {}}},
      {"BGLoop.Hide", {"", {}}},
      {"SkyBox.Show", {"", {}}},
      {"SkyBox.Hide", {"", {}}},
      {"Skybox.Show", {"", {}}},
      {"Skybox.Hide", {"", {}}},
      {"SkyBox.SetSyncObject", {"FakeCamera", {}}},
      {"SkyBox.Reset", {"", {}}},
      {"Static.HexaSkyBox.Show", {"1", {}}},
      {"Static.HexaSkyBox.SetAngleOfView", {"0.5", {}}},
      {"Static.Grid.Show", {"1,1", {}}},
      {"Static.Grid.SetColor", {"1,0.5,0.5,0.5", {}}},
      {"Water.Show", {"", {}}},
      {"Water.Hide", {"", {}}},
      {"WireBox.Show", {"", {}}},
      {"WireBox.Hide", {"", {}}},
      {"TextureTextDebugger.Show", {"", {}}},
      {"TextureTextDebugger.Hide", {"", {}}},
      {"TextureTextDebugger.Update", {"", {}}},
      {"MakeSkybox", {"256", {}}},
      {"TextTexture2DFront", {"pic,1,2", {}}},
      {"TextTexture2DBack", {"1", {}}},
  });
}

// Rows that look alike can read differently, so the reports are set row by row:
// `SFX.CrossGlare.Add` is silent when bare, while `SFX.CrossGlare.AddByActor` reports one text and
// two floats. Order counts as well: `SFX.ColorBias.Setup` has its bool report fourth, between
// floats, and moving it would fail the row.
TEST_F(RowsWithoutObjects, EffectsTransitionsAndOverlays) {
  Walk("effect", {
      {"Blur.Start", {"3,30", {}}},
      {"Blur.Stop", {"", {}}},
      {"Blur.Enable", {"", {}}},
      {"Blur.Disable", {"", {}}},
      {"Blur.SetMode", {"2", {}}},
      {"DoF.Enable", {"", {}}},
      {"DoF.Disable", {"", {}}},
      {"DynamicReflection.Enable", {"", {}}},
      {"DynamicReflection.Disable", {"", {}}},
      {"DynamicShadow.Enable", {"", {}}},
      {"DynamicShadow.Disable", {"", {}}},
      {"DynamicShadow.SetMode", {"2", {}}},
      {"DynamicShadow.SetShadowBufferFarClip", {"500", {}}},
      {"DynamicShadow.SetShadowBufferNearClip", {"1", {}}},
      {"LensFlare.Show", {"", {}}},
      {"LensFlare.Hide", {"", {}}},
      {"LensFlare.SetLightSourceWidth", {"2", {}}},
      {"LensFlare.SetSyncObject", {"Camera", {}}},
      {"SFX.BeamGlare.Add", {"0,0,0,0,0,10,1,0.5", {kFloat, kFloat, kFloat, kFloat, kFloat, kFloat, kFloat, kFloat}}},
      {"SFX.CrossGlare.Add", {"0,1,2,3,0.5", {}}},
      {"SFX.CrossGlare.AddByActor", {"arm,3,0.5", {kText, kFloat, kFloat}}},
      {"SFX.ReflectedWave.Add", {"0,0,0,0,0,1,2", {}}},
      {"SFX.FullScreenGammaEffect.Start", {"", {}}},
      {"SFX.LightParticle.Add", {"0,0,0,0,1,0,8", {kInt}}},
      {"SFX.ColorBias.Setup", {"1,0,0,1,0.5", {kFloat, kFloat, kFloat, kBool, kFloat}}},
      {"SFX.Raster.Tilt.Start", {"8,1,1", {kFloat, kFloat, kInt}}},
      {"SFX.Raster.Distortion.Start", {"0.5", {kFloat}}},
      {"Transition.Noise.Start", {"1,2,3,1,1,1,1", {}}},
      {"Transition.Fadeout.Start", {"random,1,2,3,1,0,0,0", {}}},
      {"Transition.FadeoutTextureID.Add", {"pic", {}}},
      {"Transition.FadeoutTextureID.Clear", {"", {}}},
      {"Transition.FadeoutLogoTextureID.Add", {"logo", {}}},
      {"Transition.FadeoutLogoTextureID.Clear", {"", {}}},
      {"Transition.Clear", {"", {}}},
      {"Caption.Setup", {"Hello,60,chime", {}}},
      {"Caption.Add", {"Hello,60,chime", {}}},
      {"Balloon.Register", {"talk,frame,0,0,32,32,1", {}}},
      {"Balloon.Unregister", {"", {}}},
      {"Balloon.Add", {"10,20,talk,Hello", {}}},
      {"Balloon.Clear", {"0.5", {}}},
      {"Balloon.Show", {"", {}}},
      {"Balloon.Hide", {"", {}}},
  });
}

// The area is called `ui` in the list, and Walk needs that exact name: with another one it would
// find no rows and fail on the count. `Audio.SE.Play` reports its missing name while
// `Audio.BGM.Play` and `Audio.Ambience.Play` stay silent. The two spellings of the keyboard `Bind`
// row are separate entries with different arguments, `0,28` and `-1,200`.
TEST_F(RowsWithoutObjects, AudioInputAndPanels) {
  Walk("ui", {
      {"Audio.SE.Play", {"chime", {kText}}},
      {"Audio.SE.Reset", {"any", {}}},
      {"Audio.BGM.Play", {"theme", {}}},
      {"Audio.BGM.Stop", {"", {}}},
      {"Audio.BGM.SetVolume", {"5000", {}}},
      {"Audio.Ambience.Play", {"wind", {}}},
      {"Audio.Ambience.Stop", {"", {}}},
      {"Audio.SetIgnoreDistanceMode", {"1", {kBool}}},
      {"Input.Mouse.SetInvertFlag", {"1", {kInt}}},
      {"Input.Mouse.SetSensitivity", {"100", {kInt}}},
      {"Input.Keyboard.Bind", {"0,28", {}}},
      {"Input.KeyBoard.Bind", {"-1,200", {}}},
      {"Input.Pad.Bind", {"1,3", {}}},
      {"Input.Calibration.Axis.Setup", {"1,2,3,4", {kInt, kInt, kInt, kInt}}},
      {"Input.SetNormalAxisMode", {"", {}}},
      {"Input.BeginNormalAxisMode", {"", {}}},
      {"Input.EndNormalAxisMode", {"", {}}},
      {"Device.SetCapture", {"1,1,0", {}}},
      {"MouseCursor.Show", {"", {}}},
      {"MouseCursor.Hide", {"", {}}},
      {"MouseCursor.SetMovableRect", {"0,0,640,480", {}}},
      {"Selector.Show", {"", {}}},
      {"Selector.Hide", {"", {}}},
      {"Selector.Clear", {"", {}}},
      {"Selector.Add", {"Start,start_game", {}}},
      {"Selector.SetPosition", {"10,20", {}}},
      {"Selector.SetSize", {"200,100", {}}},
      {"StatusWindow.Show", {"", {}}},
      {"StatusWindow.Hide", {"", {}}},
      {"StatusWindow.Setup", {"StatusWindow::MODE_SKILL,hero", {}}},
      {"UILogin.Show", {"", {}}},
  });
}

// Of the four `Load` rows, `RunGC.Load` and `TPSGC.Load` report a missing name, and `EroGC.Load`
// and `System.DGC.Load` do not. `GC.Setup` runs bare first and then as `GC.Setup,FPS`, without the
// space after the comma that other statements may have.
TEST_F(RowsWithoutObjects, GameSelectionAndGames) {
  Walk("game", {
      {"GC.Setup", {"FPS", {}}},
      {"EroGC.Load", {"opening", {}}},
      {"RunGC.Load", {"run_data", {kText}}},
      {"TPSGC.Load", {"house", {kText}}},
      {"MineSweeperGC.SetFieldPitch", {"24", {}}},
      {"MineSweeperGC.SetFieldParameter", {"9,9,10", {}}},
      {"MineSweeperGC.OpenField", {"1,2", {}}},
      {"System.PGC.Show", {"", {}}},
      {"System.PGC.Enable", {"", {}}},
      {"System.PGC.Hide", {"", {}}},
      {"System.PGC.Disable", {"", {}}},
      {"System.FPSGC.Show", {"", {}}},
      {"System.FPSGC.Enable", {"", {}}},
      {"System.FPSGC.Hide", {"", {}}},
      {"System.FPSGC.Disable", {"", {}}},
      {"System.DGC.Show", {"", {}}},
      {"System.DGC.Hide", {"", {}}},
      {"System.DGC.Load", {"maze", {}}},
      {"System.DGC.SetPosition", {"1,2,0", {}}},
      {"System.DGC.SetDirection", {"2", {}}},
      {"Static.Eroge.Set", {"Hello", {}}},
      {"Static.Eroge.CR", {"", {}}},
      {"Static.Eroge.Clear", {"", {}}},
      {"Static.Eroge.SetType", {"1", {}}},
      {"Static.Eroge.SetPosition", {"1,2,3,4", {}}},
      {"Static.Eroge.Show", {"", {}}},
      {"Static.Eroge.Hide", {"", {}}},
      {"Static.Eroge.LoadAssembler", {"any", {}}},
  });
}

// Brackets belong to the path, so `PFSGC.SetCameraOffset`, the same with `[0]` and the same with
// `[1]` are three keys, and `PFSGC.SetPlayer[0]Position` carries its index in the middle. Odd
// spellings such as `SetDamegeEffectWidth` and `SetinDemo` must match the row list letter for
// letter; changed here alone, the listed row finds no entry and the walk stops.
TEST_F(RowsWithoutObjects, ShootingGames) {
  Walk("shooting", {
      {"PFSGC.SetShootingDownCountMax", {"12", {}}},
      {"PFSGC.ResetShootingDownCount", {"", {}}},
      {"PFSGC.AddEnemy", {"", {}}},
      {"PFSGC.SetAngleOfView", {"0.3", {}}},
      {"PFSGC.SetAltitude", {"2", {}}},
      {"PFSGC.SetCameraOffset[0]", {"0,8,-9,10", {}}},
      {"PFSGC.SetCameraOffset", {"0,8,-9,10", {}}},
      {"PFSGC.SetCameraOffset[1]", {"0,1,0,10", {}}},
      {"PFSGC.SetCameraPosition", {"0,10,0,10", {}}},
      {"PFSGC.SetCameraFront", {"0,0,1,10", {}}},
      {"PFSGC.SetPlayer[0]Position", {"1,0,1,0", {}}},
      {"PFSGC.SetCheckOoBMode", {"1", {}}},
      {"PFSGC.SetAutomaticCameraMode", {"1", {}}},
      {"PFSGC.SetEnemySpawnLevel", {"2", {}}},
      {"PFSGC.SetEnemyActionLevel", {"2", {}}},
      {"PFSGC.SetEnemyCountMax", {"8", {}}},
      {"PFSGC.SetEnemySpawnCount", {"3", {}}},
      {"PFSGC.SetEnemySpawnInterval", {"1.5", {}}},
      {"System.SGC.Show", {"", {}}},
      {"System.SGC.Enable", {"", {}}},
      {"System.SGC.Hide", {"", {}}},
      {"System.SGC.Disable", {"", {}}},
      {"System.SGC.SetinDemo", {"1", {}}},
      {"System.SGC.SetIndicatorVisible", {"1", {}}},
      {"System.SGC.SetBackFireVisible", {"1", {}}},
      {"System.SGC.SetLockonSiteVisible", {"1", {}}},
      {"System.SGC.SetSelfVisible", {"1", {}}},
      {"System.SGC.SetSidePictureVisible", {"1", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetCount", {"4", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDyingCount", {"4", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetWidth", {"2.5", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDepth", {"2.5", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectRadianMultiplyingFactor", {"1.5", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDyingCount", {"4", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectWidth", {"2.5", {}}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDepth", {"2.5", {}}},
      {"Enemy.Add", {"character_zab,enemy_script,1,2,3", {}}},
      {"EnemyGroup.Add", {"enemy_script", {}}},
  });
}

}  // namespace
