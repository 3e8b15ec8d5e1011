// The renderer's feature switches and screen effects on the recording
// device, driven through their command rows: permissions, buffers made and
// released, re-application after a size change, and the effect members.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "render/Tilt.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;

// Joins a command interpreter to a renderer on the recording device through the global
// g_pBitmapControler, since the interpreter itself is never handed the renderer. A test runs
// command rows with Run, then reads the result from the members behind bc(), from a target's size
// with Side, or from the shader registers with Constant. The device already exists when a test
// body starts, so cases about commands given earlier do without this fixture.
class FeatureSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pBitmapControler = r.renderer.get();
    ASSERT_TRUE(r.Create());
  }
  // The renderer belongs to r, which is destroyed after TearDown, so the global is cleared first
  // and never points at a dead renderer.
  void TearDown() override { g_pBitmapControler = nullptr; }
  void Run(const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); }
  CBitmapControler& bc() { return *r.renderer; }
  // Gives the width of the top mip level, or 0 when there is no texture or its description fails,
  // so a missing buffer shows up as a wrong size instead of a null access.
  uint32_t Side(const CBitmapControler::RenderTarget& t) {
    gfx::SurfaceDesc d;
    if (!t.texture || gfx::Failed(t.texture->GetLevelDesc(0, d))) return 0;
    return d.width;
  }
  // Copies one register, four floats, so out must have room for four. Pixel and vertex constants
  // are separate sets: register 4 is read here as a pixel constant, 35 to 39 as vertex constants.
  void Constant(uint32_t reg, float out[4], bool pixel = false) {
    if (pixel) {
      r.device().GetPixelShaderConstantF(reg, out, 1);
    } else {
      r.device().GetVertexShaderConstantF(reg, out, 1);
    }
  }

  RecordRenderer r;
  CSceneAssembleror interpreter;
};

TEST_F(FeatureSwitches, EachSwitchIsRefusedWithoutItsPermission) {
  using P = RendererEngineSettings::Permissions;
  // The switches differ only in which members they touch, so a row names its permission, state and
  // target by pointer to member and one loop serves them all.
  struct Case {
    const char* on;
    const char* off;
    bool P::*permission;
    int32_t CBitmapControler::*state;
    int32_t onState;
    int32_t refusedState;
    CBitmapControler::RenderTarget CBitmapControler::*target;  // null: no buffer of its own
    uint32_t side;
  } cases[] = {
      {"Renderer.SetGlareMode, 1", "Renderer.SetGlareMode, 0", &P::dynamicGlare, &CBitmapControler::m_GlareState, 1,
       0, &CBitmapControler::m_GlareTarget, 512},
      {"DynamicShadow.Enable", "DynamicShadow.Disable", &P::dynamicShadow, &CBitmapControler::m_ShadowState, 2, 0,
       &CBitmapControler::m_ShadowTarget, 512},
      {"Renderer.SetSoftShadowMode, 7", "Renderer.SetSoftShadowMode, 0", &P::softShadow,
       &CBitmapControler::m_SoftShadowState, 1, 0, &CBitmapControler::m_SoftShadowTarget, 256},
      {"Renderer.SetEdgeBufferMode, 1", "Renderer.SetEdgeBufferMode, 0", &P::edgeDetection,
       &CBitmapControler::m_EdgeBufferState, 3, 0, &CBitmapControler::m_EdgeTarget, 1024},
      // Re-applied at creation without its permission: -1.
      {"DynamicReflection.Enable", "DynamicReflection.Disable", &P::dynamicReflection,
       &CBitmapControler::m_ReflectState, 1, -1, &CBitmapControler::m_ReflectTarget, 256},
      {"Blur.SetMode, 2", "Blur.Disable", &P::blur, &CBitmapControler::m_BlurState, 2, 0, nullptr, 0},
      {"DoF.Enable", "DoF.Disable", &P::depthOfField, &CBitmapControler::m_DoFState, 1, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    // The permission is written directly, so the result depends on the switch alone and not on the
    // row that sets permissions.
    bc().m_Settings.permissions.*c.permission = false;
    Run(c.on);
    EXPECT_EQ(bc().*c.state, c.refusedState) << c.on;
    // Blur and depth of field have a null target pointer; applying it with .* would be undefined,
    // hence the test before each use.
    if (c.target) { EXPECT_EQ((bc().*c.target).texture, nullptr) << c.on; }
    bc().m_Settings.permissions.*c.permission = true;
    Run(c.on);
    // The stored state is not always the argument: soft shadow asked for 7 holds 1, and the edge
    // buffer asked for 1 holds 3.
    EXPECT_EQ(bc().*c.state, c.onState) << c.on;
    if (c.target) { EXPECT_EQ(Side(bc().*c.target), c.side) << c.on; }
    // Switching off is tried while the permission is still on, so the 0 and the released buffer
    // come from the off command and not from a refusal.
    Run(c.off);
    EXPECT_EQ(bc().*c.state, 0) << c.off;
    if (c.target) { EXPECT_EQ((bc().*c.target).texture, nullptr) << c.off; }
  }
}

// The scene-feature rows in turn, each from the state the row before left:
// the mode each asks for, a missing argument read as 0.
TEST_F(FeatureSwitches, SceneFeatureRowsAskForTheirModes) {
  // All three permissions are opened first; a refusal would also store 0 and could pass for a mode
  // of 0.
  bc().m_Settings.permissions.blur = bc().m_Settings.permissions.depthOfField = true;
  bc().m_Settings.permissions.dynamicShadow = true;
  const struct {
    const char* statement;
    int32_t CBitmapControler::*state;
    int32_t value;
  } cases[] = {
      {"Blur.Enable", &CBitmapControler::m_BlurState, 1},
      {"Blur.SetMode, 3", &CBitmapControler::m_BlurState, 3},
      {"Blur.SetMode", &CBitmapControler::m_BlurState, 0},
      {"Blur.Start, 2, 45", &CBitmapControler::m_BlurState, 2},
      {"Blur.Stop", &CBitmapControler::m_BlurState, 0},
      {"Blur.Start", &CBitmapControler::m_FlashFramesLeft, 0},
      {"DoF.Enable", &CBitmapControler::m_DoFState, 1},
      {"DoF.Disable", &CBitmapControler::m_DoFState, 0},
      {"DynamicShadow.SetMode, 2", &CBitmapControler::m_ShadowState, 2},
      {"DynamicShadow.SetMode", &CBitmapControler::m_ShadowState, 0},
      {"DynamicShadow.Enable", &CBitmapControler::m_ShadowState, 2},
      {"DynamicShadow.Disable", &CBitmapControler::m_ShadowState, 0},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(bc().*c.state, c.value) << c.statement;
  }
  // Run apart from the table because two members are checked after one statement, while a table
  // row checks one. The second argument, 45, is the number of frames, and the flash colour is
  // opaque red.
  Run("Blur.Start, 2, 45");
  EXPECT_EQ(bc().m_FlashFramesLeft, 45);
  EXPECT_EQ(bc().m_FlashColor, 0xFFFF0000u);
}

TEST_F(FeatureSwitches, ReflectionNeedsItsPermissionFromTheStart) {
  // Off at start-up: the command changes nothing until permitted.
  Run("DynamicReflection.Enable");
  EXPECT_EQ(bc().m_ReflectState, -1);
  EXPECT_EQ(bc().m_ReflectTarget.texture, nullptr);
  Run("Parameter.Renderer.SetCanUseDynamicReflection, 1");
  // Enable is given again after the permission; the test does not count on the refused request
  // being remembered.
  Run("DynamicReflection.Enable");
  EXPECT_EQ(Side(bc().m_ReflectTarget), 256u);
}

TEST_F(FeatureSwitches, SoftShadowWithoutPermissionStoresZero) {
  Run("Parameter.Renderer.SetCanUseSoftShadow, 0");
  // A 5 is planted so that the 0 below must have been written by the refused command and cannot be
  // a leftover.
  bc().m_SoftShadowState = 5;
  Run("Renderer.SetSoftShadowMode, 1");
  EXPECT_EQ(bc().m_SoftShadowState, 0);
  EXPECT_EQ(bc().m_SoftShadowTarget.texture, nullptr);
}

TEST_F(FeatureSwitches, ASizeCommandRemakesTheBuffersAtOnce) {
  Run("DynamicShadow.Enable");
  Run("Renderer.SetGlareMode, 1");
  EXPECT_EQ(Side(bc().m_ShadowTarget), 512u);
  Run("Parameter.Renderer.SetShadowBufferWidth, 1024");
  EXPECT_EQ(bc().m_ShadowState, 2);
  EXPECT_EQ(Side(bc().m_ShadowTarget), 1024u);
  // The depth surface has to grow with the colour texture, since both are bound together when the
  // map is drawn.
  EXPECT_EQ(bc().m_ShadowTarget.depth->GetDesc().width, 1024u);
  Run("Parameter.Renderer.SetGlareBufferWidth, 256");
  EXPECT_EQ(Side(bc().m_GlareTarget), 256u);
  // Width 0 switches the shadow map off: it is released and the state
  // stays -1 (off).
  Run("Parameter.Renderer.SetShadowBufferWidth, 0");
  EXPECT_EQ(bc().m_ShadowState, -1);
  EXPECT_EQ(bc().m_ShadowTarget.texture, nullptr);
  // The width is still 0, so enabling leaves -1, unlike a refusal for want of permission, which
  // stores 0 for this switch.
  Run("DynamicShadow.Enable");
  EXPECT_EQ(bc().m_ShadowState, -1);
}

TEST_F(FeatureSwitches, ReapplyingWithoutPermissionLeavesStatesOff) {
  Run("Renderer.SetGlareMode, 1");
  Run("Renderer.SetEdgeBufferMode, 1");
  Run("Parameter.Renderer.SetCanUseDynamicGlare, 0");
  Run("Parameter.Renderer.SetCanUseEdgeDetection, 0");
  Run("Parameter.Renderer.SetCanUseSoftShadow, 0");
  // The permission alone changes nothing; the next re-application does.
  EXPECT_EQ(bc().m_GlareState, 1);
  // Re-application is where the withdrawn permissions take effect: glare goes from 1 to -1 and the
  // edge buffer from 3 to -1, while soft shadow ends at 0.
  bc().ReapplyFeatures();
  EXPECT_EQ(bc().m_GlareState, -1);
  EXPECT_EQ(bc().m_EdgeBufferState, -1);
  EXPECT_EQ(bc().m_SoftShadowState, 0);
  // Without the permission the buffers are not touched either.
  EXPECT_NE(bc().m_GlareTarget.texture, nullptr);
}

TEST_F(FeatureSwitches, EnvironmentMapAndIntermediateSwitches) {
  // The console never passes 0: "0" gives state 1, "1" state 2.
  bc().SetEnvMapMode(0);
  EXPECT_EQ(bc().EnvironmentCube(), nullptr);
  Run("Renderer.SetEnvMapMode, 0");
  EXPECT_EQ(bc().m_EnvMapState, 1);
  EXPECT_NE(bc().EnvironmentCube(), nullptr);
  Run("Renderer.SetEnvMapMode, 1");
  EXPECT_EQ(bc().m_EnvMapState, 2);
  // From state 3 the cube is not made again.
  bc().SetEnvMapMode(0);
  // The state is planted after mode 0 has dropped the cube, so a cube found afterwards could only
  // have been made by the next call.
  bc().m_EnvMapState = 3;
  bc().SetEnvMapMode(1);
  EXPECT_EQ(bc().EnvironmentCube(), nullptr);

  Run("Parameter.Renderer.SetCanUseIntermediateBuffer, 0");
  // Without the permission even switching off is refused: the message is logged and the existing
  // target stays. The check matches the log text, so rewording the message breaks it.
  Run("Renderer.SetIntermediateMode, 0");
  EXPECT_NE(r.Log().find("can't Use IntermediateBuffer"), std::string::npos);
  EXPECT_NE(bc().m_IntermediateTarget.texture, nullptr);
  Run("Parameter.Renderer.SetCanUseIntermediateBuffer, 1");
  Run("Renderer.SetIntermediateMode, 0");
  EXPECT_EQ(bc().m_IntermediateTarget.texture, nullptr);
  Run("Renderer.SetIntermediateMode, 1");
  EXPECT_EQ(Side(bc().m_IntermediateTarget), 1024u);
}

TEST_F(FeatureSwitches, EdgeBufferSetsTheEdgeColour) {
  Run("Renderer.SetEdgeBufferMode, 1");
  float c[4];
  Constant(4, c, true);
  EXPECT_FLOAT_EQ(c[0], 0.75f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
  Run("Renderer.SetEdgeColor, 0.25, 0.5, 1, 0");
  Constant(4, c, true);
  // The register holds one minus the argument: 0.25 gives 0.75, 0.5 gives 0.5 and 1 gives 0. Red
  // equals the default here, so green and blue are what prove that the command arrived.
  EXPECT_FLOAT_EQ(c[0], 0.75f);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
  // A mode of 5 is held as 1.
  Run("Renderer.SetEdgeDrawingMode, 5");
  EXPECT_EQ(bc().m_EdgeDrawingState, 1);
}

// The start-up command files run before the device exists: their edge
// colour waits for it, and a later edge buffer still brings the default.
TEST(FeatureSwitchesBeforeTheDevice, AnEdgeColourGivenBeforeTheDeviceIsSentWhenItIsMade) {
  RecordRenderer r;
  CSceneAssembleror interpreter;
  g_pBitmapControler = r.renderer.get();
  interpreter.ExecuteStatement("Renderer.SetEdgeColor, 0.25, 0.5, 1, 0", nullptr, nullptr);
  ASSERT_TRUE(r.Create());
  float c[4] = {};
  r.device().GetPixelShaderConstantF(4, c, 1);
  EXPECT_FLOAT_EQ(c[0], 0.75f);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
  interpreter.ExecuteStatement("Renderer.SetEdgeBufferMode, 1", nullptr, nullptr);
  r.device().GetPixelShaderConstantF(4, c, 1);
  // Green tells the two colours apart: the early command left 0.5 and the default brings 0.75.
  EXPECT_FLOAT_EQ(c[1], 0.75f);
  g_pBitmapControler = nullptr;
}

TEST_F(FeatureSwitches, BackColourWordAndConstant) {
  Run("Renderer.SetBackColor, 0.2, 0.4, 0.6, 1.0");
  // The channels are scaled by 255: 0.2 gives 51 (0x33), 0.4 gives 102 (0x66) and 0.6 gives 153
  // (0x99). The top byte stays 0 although the fourth argument was 1.
  EXPECT_EQ(bc().GetBackColor(), 0x00336699u);
  float c[4];
  Constant(39, c);
  EXPECT_FLOAT_EQ(c[0], 0.2f);
  EXPECT_FLOAT_EQ(c[1], 0.4f);
  EXPECT_FLOAT_EQ(c[2], 0.6f);
  EXPECT_FLOAT_EQ(c[3], 0.0f);
  // With a fourth argument of 0 the register receives white in place of the colour given.
  Run("Renderer.SetBackColor, 0.2, 0.4, 0.6, 0");
  Constant(39, c);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  // A reset clears the stored colour word to 0 but puts white in the register, so the two are
  // checked separately.
  bc().ResetScreenEffects();
  EXPECT_EQ(bc().GetBackColor(), 0u);
  EXPECT_EQ(bc().GetBackColorRGBA()[2], 0.0f);
  Constant(39, c);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[3], 0.0f);
}

TEST_F(FeatureSwitches, BlurFlashCountsDownAndStops) {
  Run("Blur.Start, 3, 30");
  EXPECT_EQ(bc().m_BlurState, 3);
  EXPECT_EQ(bc().m_FlashFramesLeft, 30);
  EXPECT_EQ(bc().m_FlashColor, 0xFFFF0000u);
  // One update is one frame: 29 of the 30 leave a single frame with the blur still on, and the
  // next one clears the counters, the colour and the blur together.
  for (int i = 0; i < 29; ++i) bc().Update();
  EXPECT_EQ(bc().m_FlashFramesLeft, 1);
  EXPECT_EQ(bc().m_BlurState, 3);
  bc().Update();
  EXPECT_EQ(bc().m_FlashFramesLeft, 0);
  EXPECT_EQ(bc().m_FlashFrames, 0);
  EXPECT_EQ(bc().m_FlashColor, 0u);
  EXPECT_EQ(bc().m_BlurState, 0);
  Run("Blur.Start, 3, 30");
  // Stopping ends the blur and its countdown at once, without any update.
  Run("Blur.Stop");
  EXPECT_EQ(bc().m_BlurState, 0);
  EXPECT_EQ(bc().m_FlashFramesLeft, 0);
}

TEST_F(FeatureSwitches, ColourBiasLastsItsSecondsThenAddsNothing) {
  Run("SFX.ColorBias.Setup, 0.5, 0.25, 1, 1, 0.5");
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.r, 0.5f);
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.a, 0.0f);
  // Half a second is 30 updates at 60 to the second, so the colour must still be whole after 29
  // and gone after the next.
  for (int i = 0; i < 29; ++i) bc().Update();
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.g, 0.25f);
  bc().Update();
  EXPECT_TRUE(bc().m_ColorBias.IsDead());
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.r, 0.0f);
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.a, 0.0f);
  // Without the alpha flag the bias multiplies (alpha 1).
  Run("SFX.ColorBias.Setup, 1, 1, 1, 0, 1");
  EXPECT_FLOAT_EQ(bc().m_ColorBias.m_Color.a, 1.0f);
}

TEST_F(FeatureSwitches, DistortionAmountAndLife) {
  // A reference to the renderer's own member, so what bc().Update() does is seen through e.
  CRasterEffectParameter& e = bc().m_RasterEffect;
  EXPECT_TRUE(e.IsDead());
  EXPECT_EQ(e.m_Kind, 0);
  Run("SFX.Raster.Distortion.Start, 0.5");
  EXPECT_EQ(e.m_Kind, 1);
  EXPECT_EQ(e.m_Direction, 1);
  EXPECT_EQ(e.m_Countdown, 1);
  EXPECT_FLOAT_EQ(e.m_Amount, 1.0f);
  // The first update turns the amount from 1 to -1 and leaves the countdown at 1 again. With the
  // 29 below it makes 30, the half second asked for.
  bc().Update();
  EXPECT_FLOAT_EQ(e.m_Amount, -1.0f);
  EXPECT_EQ(e.m_Countdown, 1);
  EXPECT_TRUE(e.IsActive());
  for (int i = 0; i < 29; ++i) bc().Update();
  EXPECT_TRUE(e.IsDead());
  EXPECT_EQ(e.m_Kind, 0);
  // Direction -1 gives the smaller amount.
  e.Start(1, 10, 0, 0, 0, 0);
  e.m_Direction = -1;
  // With the countdown already at 0, the single update that follows picks a new amount at once,
  // here a quarter of the size seen above.
  e.m_Countdown = 0;
  e.Update();
  EXPECT_FLOAT_EQ(e.m_Amount, -0.25f);
}

// A fixed random source that makes the shake repeatable. It returns 1.0; the half appears in the
// resulting offset, which is half the amplitude.
double Half() { return 1.0; }

TEST_F(FeatureSwitches, TiltShakesFadingOverItsSecond) {
  // The source is set by a free function and outlasts the fixture, so the previous one is kept and
  // put back at the end for later tests.
  TiltRandomSource previous = SetTiltRandomSource(Half);
  Run("SFX.Raster.Tilt.Start, 8, 1, 1");
  CTilt& t = bc().m_Tilt;
  EXPECT_EQ(t.m_State, OBJECT_ENDING);
  EXPECT_EQ(t.m_FadeLength, 60);
  bc().Update();
  // r = 1: offsets of half the amplitude, which fades with the frames left.
  EXPECT_FLOAT_EQ(t.m_OffsetX, 0.5f * 8.0f * 59.0f / 60.0f);
  gfx::Rect rect{0, 0, 640, 480};
  // The offset is 0.5 * 8 * 59 / 60, about 3.93, and the left and top edges land on 3. The right
  // and bottom edges do not move by the same amount: they end at 639 and 479, one inside the
  // original rectangle.
  bc().ShakeRect(rect);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(rect.top, 3);
  EXPECT_EQ(rect.right, 639);
  EXPECT_EQ(rect.bottom, 479);
  // With the update above these make 60, the whole fade length, after which ShakeRect leaves the
  // rectangle as it is.
  for (int i = 0; i < 59; ++i) bc().Update();
  EXPECT_EQ(t.m_State, OBJECT_DEAD);
  rect = gfx::Rect{0, 0, 640, 480};
  bc().ShakeRect(rect);
  EXPECT_EQ(rect.right, 640);
  SetTiltRandomSource(previous);
}

TEST_F(FeatureSwitches, LightConstants) {
  Run("Light.SetColor, 0.5, 0.25, 1, 1");
  float c[4];
  Constant(35, c);
  EXPECT_FLOAT_EQ(c[0], 0.5f);
  EXPECT_FLOAT_EQ(c[1], 0.25f);
  // The direction is stored at unit length: (0, 3, 4) has length 5, which gives 0.6 and 0.8. The
  // position set below goes into its register unscaled.
  bc().m_Light.SetTarget(0.0f, 3.0f, 4.0f, 0);
  Constant(36, c);
  EXPECT_FLOAT_EQ(c[1], 0.6f);
  EXPECT_FLOAT_EQ(c[2], 0.8f);
  bc().m_Light.MoveTo(1.0f, 2.0f, 3.0f, 0);
  Constant(37, c);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[2], 3.0f);
  // Every buffer creation makes the light white again.
  bc().CreateBuffers();
  Constant(35, c);
  // Green was 0.25 before, so reading 1 shows that the constant was sent again.
  EXPECT_FLOAT_EQ(c[1], 1.0f);
}

TEST(FeatureSwitchesBeforeTheDevice, StatesAreStoredAndTheBuffersMadeWithTheDevice) {
  RecordRenderer r;
  CSceneAssembleror interpreter;
  g_pBitmapControler = r.renderer.get();
  // The two update rows have no check of their own; they are here to be executed while no device
  // exists.
  for (const char* statement : {"Renderer.SetGlareMode, 1", "Renderer.SetSoftShadowMode, 1", "Renderer.BeginUpdate",
                                "Renderer.EndUpdate"})
    interpreter.ExecuteStatement(statement, nullptr, nullptr);
  EXPECT_EQ(r.renderer->m_GlareState, 1);
  EXPECT_EQ(r.renderer->m_GlareTarget.texture, nullptr);
  // Creating the device makes the buffers from the stored states; no switch is run again.
  ASSERT_TRUE(r.Create());
  EXPECT_NE(r.renderer->m_GlareTarget.texture, nullptr);
  EXPECT_NE(r.renderer->m_SoftShadowTarget.texture, nullptr);
  g_pBitmapControler = nullptr;
}

}  // namespace
