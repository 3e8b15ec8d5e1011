// Every row of the drawable, effect, audio, input, panel, game and shooting
// commands run with none of the objects they drive: each does nothing, is
// never "Invalid Command", and reads its arguments the way its table says.
// Run bare, a row with reported reads writes one "Invalid ID" report per
// argument it reads that way (with the read's kind); every other row, and
// every row given all its arguments, writes none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/FrameSettings.h"
#include "sound/BGM.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

// How many reports of each reported read a bare row writes.
struct Reports {
  int ints = 0, floats = 0, bools = 0, texts = 0;
};

struct Row {
  const char* path;
  const char* arguments;  // a full argument list, after the path's comma
  Reports bare;
};

class RowsWithoutObjects : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    savedVolume_ = g_BGMVolume;
    savedFrame_ = g_FrameSettings;
  }
  void TearDown() override {
    for (CObject* o : TemporaryObjectList) delete o;
    TemporaryObjectList.clear();
    g_BGMVolume = savedVolume_;
    g_FrameSettings = savedFrame_;
    InterpreterTest::TearDown();
  }
  size_t Count(const std::string& log, const std::string& what) const {
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }
  void Walk(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.path);
      Mark();
      Run(row.path);
      std::string log = NewLog();
      EXPECT_EQ(Count(log, "GetValueInt - Invalid ID"), size_t(row.bare.ints));
      EXPECT_EQ(Count(log, "GetValueFloat - Invalid ID"), size_t(row.bare.floats));
      EXPECT_EQ(Count(log, "GetValueBool - Invalid ID"), size_t(row.bare.bools));
      EXPECT_EQ(Count(log, "GetValue - Invalid ID"), size_t(row.bare.texts));
      EXPECT_EQ(Count(log, "Caution"), 0u) << log;
      EXPECT_TRUE(console.lines.empty()) << console.lines.front();

      Mark();
      Run(std::string(row.path) + "," + row.arguments);
      log = NewLog();
      EXPECT_EQ(Count(log, "Invalid ID"), 0u) << log;
      EXPECT_EQ(Count(log, "Caution"), 0u) << log;
      EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    }
  }

 private:
  int savedVolume_ = 0;
  FrameSettings savedFrame_;
};

TEST_F(RowsWithoutObjects, DrawablesAndBackgrounds) {
  Walk({
      {"StaticTexture2DFront.Add", "pic,1,2,1s,120,0.5s", {}},
      {"StaticTexture2DBack.Add2", "pic,1,2,3,4,5,6,7,0.1,0.2,0.3", {}},
      {"StaticTexture2DFront.Add3", "pic,face,eyes,1,2,3,4,5,6,7", {}},
      {"StaticTexture2DBack.SetColor", "eyes,1,0.5,0.25,1", {}},
      {"StaticTexture2DFront.SetSingleColorMode", "eyes,1", {}},
      {"StaticTexture2DBack.Clear", "", {}},
      {"TextTexture2DFront.Add", "pic,1,2", {}},
      {"TextTexture2DBack.Anything", "1", {}},
      {"SimpleText.Add", "title,1,2,64,32", {}},
      {"SimpleText.Show", "title", {}},
      {"SimpleText.Hide", "title", {}},
      {"SimpleText.DrawText", "title,1,2,16,Hello", {}},
      {"SimpleText.BeginTextUpdate", "title", {}},
      {"SimpleText.EndTextUpdate", "title", {}},
      {"SimpleText.Dying", "title,10", {}},
      {"SimpleText.SetPosition", "title,1,2,3", {}},
      {"SimpleText.SetColor", "title,1,1,1", {}},
      {"SimpleText.SetRadian", "title,0.5", {}},
      {"SimpleText.SetGlareMode", "title,1", {}},
      {"SimpleText.SetUnderGlareMode", "title,1", {}},
      {"SimpleText.SetSingleColorMode", "title,1", {}},
      {"StaticTexture.Add", "pic,1,2,3,4,5,6,7,8,9,1,2,3,1,Add", {}},
      {"Static.Texture.Add", "pic,1,2,3,4,5,6,7,8,9,1,2,3,0,None", {}},
      {"BG.SetCameraMode", "ARM_AUTO", {}},
      {"BG.SetCameraFront", "0,0,1,10", {}},
      {"BG.SetCameraPosition", "1,2,3,10", {}},
      {"BG.SetFogRange", "10,100", {}},
      {"FakeBG.Load", "maze", {}},
      {"FakeBG.Show", "", {}},
      {"FakeBG.Hide", "", {}},
      {"FakeBG.SetDrawMode", "1", {}},
      {"FakeBG.SetFogRange", "10,100", {}},
      {"FakeBG.SetMapChipSize", "4", {}},
      {"BGLoop.Load", "floor", {}},
      {"BGLoop.SetMesh", "floor", {}},
      {"BGLoop.PushIntermediateMesh", "floor_low", {}},
      {"BGLoop.SetLimit", "-1,1,-2,2", {}},
      {"BGLoop.SetLoopStride", "1,2,3", {}},
      {"BGLoop.SetCellSize", "1,2,3", {}},
      {"BGLoop.SetScrollVector", "0,0,1", {}},
      {"BGLoop.SetShader", "Noop", {}},
      {"BGLoop.SetZBufferMode", "ReadOnly", {}},
      {"BGLoop.SetCullMode", "1", {}},
      {"BGLoop.SetBlendMode", "Add", {}},
      {"BGLoop.Show", "", {}},
      {"BGLoop.Hide", "", {}},
      {"SkyBox.Show", "", {}},
      {"Skybox.Hide", "", {}},
      {"SkyBox.SetSyncObject", "FakeCamera", {}},
      {"Skybox.Reset", "", {}},
      {"Static.HexaSkyBox.Show", "1", {}},
      {"Static.HexaSkyBox.SetAngleOfView", "0.5", {}},
      {"Static.Grid.Show", "1,1", {}},
      {"Static.Grid.SetColor", "1,0.5,0.5,0.5", {}},
      {"Water.Show", "", {}},
      {"Water.Hide", "", {}},
      {"WireBox.Show", "", {}},
      {"WireBox.Hide", "", {}},
      {"TextureTextDebugger.Show", "", {}},
      {"TextureTextDebugger.Hide", "", {}},
      {"TextureTextDebugger.Update", "", {}},
      {"MakeSkybox", "256", {}},
  });
}

TEST_F(RowsWithoutObjects, EffectsTransitionsAndOverlays) {
  Walk({
      {"Blur.Start", "3,30", {}},
      {"Blur.Stop", "", {}},
      {"Blur.Enable", "", {}},
      {"Blur.Disable", "", {}},
      {"Blur.SetMode", "2", {}},
      {"DoF.Enable", "", {}},
      {"DoF.Disable", "", {}},
      {"DynamicReflection.Enable", "", {}},
      {"DynamicReflection.Disable", "", {}},
      {"DynamicShadow.Enable", "", {}},
      {"DynamicShadow.Disable", "", {}},
      {"DynamicShadow.SetMode", "2", {}},
      {"DynamicShadow.SetShadowBufferFarClip", "500", {}},
      {"DynamicShadow.SetShadowBufferNearClip", "1", {}},
      {"LensFlare.Show", "", {}},
      {"LensFlare.Hide", "", {}},
      {"LensFlare.SetLightSourceWidth", "2", {}},
      {"LensFlare.SetSyncObject", "Camera", {}},
      {"SFX.BeamGlare.Add", "0,0,0,0,0,10,1,0.5", {0, 8, 0, 0}},
      {"SFX.CrossGlare.Add", "0,1,2,3,0.5", {}},
      {"SFX.CrossGlare.AddByActor", "arm,3,0.5", {0, 2, 0, 1}},
      {"SFX.ReflectedWave.Add", "0,0,0,0,0,1,2", {}},
      {"SFX.FullScreenGammaEffect.Start", "", {}},
      {"SFX.LightParticle.Add", "0,0,0,0,1,0,8", {1, 0, 0, 0}},
      {"SFX.ColorBias.Setup", "1,0,0,1,0.5", {0, 4, 1, 0}},
      {"SFX.Raster.Tilt.Start", "8,1,1", {1, 2, 0, 0}},
      {"SFX.Raster.Distortion.Start", "0.5", {0, 1, 0, 0}},
      {"Transition.Noise.Start", "1,2,3,1,1,1,1", {}},
      {"Transition.Fadeout.Start", "random,1,2,3,1,0,0,0", {}},
      {"Transition.FadeoutTextureID.Add", "pic", {}},
      {"Transition.FadeoutTextureID.Clear", "", {}},
      {"Transition.FadeoutLogoTextureID.Add", "logo", {}},
      {"Transition.FadeoutLogoTextureID.Clear", "", {}},
      {"Transition.Clear", "", {}},
      {"Caption.Setup", "Hello,60,chime", {}},
      {"Caption.Add", "Hello,60,chime", {}},
      {"Balloon.Register", "talk,frame,0,0,32,32,1", {}},
      {"Balloon.Unregister", "", {}},
      {"Balloon.Add", "10,20,talk,Hello", {}},
      {"Balloon.Clear", "0.5", {}},
      {"Balloon.Show", "", {}},
      {"Balloon.Hide", "", {}},
  });
}

TEST_F(RowsWithoutObjects, AudioInputAndPanels) {
  Walk({
      {"Audio.SE.Play", "chime", {0, 0, 0, 1}},
      {"Audio.SE.Reset", "any", {}},
      {"Audio.BGM.Play", "theme", {}},
      {"Audio.BGM.Stop", "", {}},
      {"Audio.BGM.SetVolume", "5000", {}},
      {"Audio.Ambience.Play", "wind", {}},
      {"Audio.Ambience.Stop", "", {}},
      {"Audio.SetIgnoreDistanceMode", "1", {0, 0, 1, 0}},
      {"Input.Mouse.SetInvertFlag", "1", {1, 0, 0, 0}},
      {"Input.Mouse.SetSensitivity", "100", {1, 0, 0, 0}},
      {"Input.Keyboard.Bind", "0,28", {}},
      {"Input.KeyBoard.Bind", "-1,200", {}},
      {"Input.Pad.Bind", "1,3", {}},
      {"Input.Calibration.Axis.Setup", "1,2,3,4", {4, 0, 0, 0}},
      {"Input.SetNormalAxisMode", "", {}},
      {"Input.BeginNormalAxisMode", "", {}},
      {"Input.EndNormalAxisMode", "", {}},
      {"Device.SetCapture", "1,1,0", {}},
      {"MouseCursor.Show", "", {}},
      {"MouseCursor.Hide", "", {}},
      {"MouseCursor.SetMovableRect", "0,0,640,480", {}},
      {"Selector.Show", "", {}},
      {"Selector.Hide", "", {}},
      {"Selector.Clear", "", {}},
      {"Selector.Add", "Start,start_game", {}},
      {"Selector.SetPosition", "10,20", {}},
      {"Selector.SetSize", "200,100", {}},
      {"StatusWindow.Show", "", {}},
      {"StatusWindow.Hide", "", {}},
      {"StatusWindow.Setup", "StatusWindow::MODE_SKILL,hero", {}},
      {"UILogin.Show", "", {}},
  });
}

TEST_F(RowsWithoutObjects, GameSelectionAndGames) {
  Walk({
      {"GC.Setup", "FPS", {}},
      {"EroGC.Load", "opening", {}},
      {"RunGC.Load", "run_data", {0, 0, 0, 1}},
      {"TPSGC.Load", "house", {0, 0, 0, 1}},
      {"MineSweeperGC.SetFieldPitch", "24", {}},
      {"MineSweeperGC.SetFieldParameter", "9,9,10", {}},
      {"MineSweeperGC.OpenField", "1,2", {}},
      {"System.PGC.Show", "", {}},
      {"System.PGC.Enable", "", {}},
      {"System.PGC.Hide", "", {}},
      {"System.PGC.Disable", "", {}},
      {"System.FPSGC.Show", "", {}},
      {"System.FPSGC.Enable", "", {}},
      {"System.FPSGC.Hide", "", {}},
      {"System.FPSGC.Disable", "", {}},
      {"System.DGC.Show", "", {}},
      {"System.DGC.Hide", "", {}},
      {"System.DGC.Load", "maze", {}},
      {"System.DGC.SetPosition", "1,2,0", {}},
      {"System.DGC.SetDirection", "2", {}},
      {"Static.Eroge.Set", "Hello", {}},
      {"Static.Eroge.CR", "", {}},
      {"Static.Eroge.Clear", "", {}},
      {"Static.Eroge.SetType", "1", {}},
      {"Static.Eroge.SetPosition", "1,2,3,4", {}},
      {"Static.Eroge.Show", "", {}},
      {"Static.Eroge.Hide", "", {}},
      {"Static.Eroge.LoadAssembler", "any", {}},
  });
}

TEST_F(RowsWithoutObjects, ShootingGames) {
  Walk({
      {"PFSGC.SetShootingDownCountMax", "12", {}},
      {"PFSGC.ResetShootingDownCount", "", {}},
      {"PFSGC.AddEnemy", "", {}},
      {"PFSGC.SetAngleOfView", "0.3", {}},
      {"PFSGC.SetAltitude", "2", {}},
      {"PFSGC.SetCameraOffset[0]", "0,8,-9,10", {}},
      {"PFSGC.SetCameraOffset", "0,8,-9,10", {}},
      {"PFSGC.SetCameraOffset[1]", "0,1,0,10", {}},
      {"PFSGC.SetCameraPosition", "0,10,0,10", {}},
      {"PFSGC.SetCameraFront", "0,0,1,10", {}},
      {"PFSGC.SetPlayer[0]Position", "1,0,1,0", {}},
      {"PFSGC.SetCheckOoBMode", "1", {}},
      {"PFSGC.SetAutomaticCameraMode", "1", {}},
      {"PFSGC.SetEnemySpawnLevel", "2", {}},
      {"PFSGC.SetEnemyActionLevel", "2", {}},
      {"PFSGC.SetEnemyCountMax", "8", {}},
      {"PFSGC.SetEnemySpawnCount", "3", {}},
      {"PFSGC.SetEnemySpawnInterval", "1.5", {}},
      {"System.SGC.Show", "", {}},
      {"System.SGC.Enable", "", {}},
      {"System.SGC.Hide", "", {}},
      {"System.SGC.Disable", "", {}},
      {"System.SGC.SetinDemo", "1", {}},
      {"System.SGC.SetIndicatorVisible", "1", {}},
      {"System.SGC.SetBackFireVisible", "1", {}},
      {"System.SGC.SetLockonSiteVisible", "1", {}},
      {"System.SGC.SetSelfVisible", "1", {}},
      {"System.SGC.SetSidePictureVisible", "1", {}},
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetCount", "4", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDyingCount", "4", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetWidth", "2.5", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDepth", "2.5", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectRadianMultiplyingFactor", "1.5", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDyingCount", "4", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectWidth", "2.5", {}},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDepth", "2.5", {}},
      {"Enemy.Add", "character_zab,enemy_script,1,2,3", {}},
      {"EnemyGroup.Add", "enemy_script", {}},
  });
}

}  // namespace
