// The engine's frame with the renderer's own hooks on the recording device:
// the passes switch the renderer's targets in their order, and a late frame
// updates everything without drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandHooks.h"
#include "core/Console.h"
#include "core/EngineRendererHooks.h"
#include "platform/gfx/record/RecordDevice.h"
#include "platform/gfx/record/RecordDriver.h"
#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/core/EngineTestSupport.h"

namespace {

using gfx::record::LabelOf;
using kelvo_test::EngineTest;

// Puts a recording driver under the real renderer, so a frame can be checked by the text of the
// device calls it made and by the trace of the objects' updates and draws.
class EngineRendererFrameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    driver_ = new gfx::record::RecordDriver();
    gfx::record::RecordDriver* d = driver_;
    // The fixture keeps its own reference from new, and the factory adds one for whoever receives
    // the driver. That way the renderer can release its reference while the test still reads the
    // recording.
    CBitmapControler::SetDriverFactory([d]() -> gfx::Driver* {
      d->AddRef();
      return d;
    });
    StartUp();
    kelvo_test::TraceSingletons();
    ASSERT_TRUE(g_pBitmapControler->CreateDevice(nullptr, 640, 480, 0.0f, 22, true, true, 0));
    device_ = driver_->LastDevice();
    // Creating the device and starting the engine leave calls and trace entries behind; dropping
    // them lets the counts in a test cover its own frames.
    device_->ClearCalls();
    trace_.clear();
  }
  void TearDown() override {
    // The order matters: the engine goes while the driver still exists, then the factory, which
    // captured the bare pointer, and last the fixture's own reference.
    EngineTest::TearDown();
    CBitmapControler::SetDriverFactory(nullptr);
    driver_->Release();
  }

  // The render-target switches, Clear, scene and present calls of the frame.
  std::vector<std::string> TargetCalls() const {
    std::vector<std::string> out;
    // A search from the end limited to position 0 matches a prefix, so a name found later in a
    // call's text does not count. The recorded order is kept, which the order test relies on.
    for (const std::string& c : device_->Calls())
      for (const char* p : {"SetRenderTarget", "BeginScene", "EndScene", "Present"})
        if (c.rfind(p, 0) == 0) out.push_back(c);
    return out;
  }
  // Builds the text the recording device writes for a switch of target 0, so surfaces are compared
  // by their labels.
  static std::string Target(gfx::Surface* s) { return "SetRenderTarget(0, " + LabelOf(s) + ")"; }
  bool Traced(const std::string& entry) const {
    return std::find(trace_.begin(), trace_.end(), entry) != trace_.end();
  }

  gfx::record::RecordDriver* driver_ = nullptr;
  gfx::record::RecordDevice* device_ = nullptr;
};

TEST_F(EngineRendererFrameTest, TheRendererHooksAreInstalledWithTheRenderer) {
  const EngineRendererHooks& h = g_EngineRendererHooks;
  // The hooks are plain function pointers that stay null until the renderer fills them in, so one
  // left out shows up here and not as a missing pass in some later frame.
  for (bool set : {h.Update != nullptr, h.IsBlinking != nullptr, h.BeginReflectionPass != nullptr,
                   h.BeginShadowMapPass != nullptr, h.BeginGlarePass != nullptr, h.SelectRenderTarget != nullptr,
                   h.Clear != nullptr, h.BeginEnvironmentFace != nullptr, h.PopRenderTarget != nullptr,
                   h.ComposeEdge != nullptr, h.ComposeSoftShadow != nullptr, h.DrawStats != nullptr,
                   h.End3DScene != nullptr, h.StretchLastFrame != nullptr, h.SetScreenMetrics != nullptr,
                   h.GetLight != nullptr, h.SetShadowMatrix != nullptr, g_CommandHooks.ReapplyFeatures != nullptr,
                   g_CommandHooks.GetDeviceInfo != nullptr})
    EXPECT_TRUE(set);
  RendererDeviceInfo info;
  ASSERT_TRUE(g_CommandHooks.GetDeviceInfo(info));
  EXPECT_EQ(info.maxTextureBlendStages, static_cast<int32_t>(g_pBitmapControler->GetCaps().maxTextureBlendStages));
  EXPECT_TRUE(info.hardwareVertexProcessing);
  // The overlay's figures come from the engine.
  EXPECT_EQ(g_RendererEngineSettings.drawnMeshes, &g_FrameStatistics[0]);
  EXPECT_EQ(g_RendererEngineSettings.culledMeshes, &g_FrameStatistics[1]);
}

// The console's "/test light" reaches the renderer of the started engine.
TEST_F(EngineRendererFrameTest, TheConsoleLightTestSetsTheRenderersPointLight) {
  ExecuteConsoleLine("/test light");
  gfx::Light light;
  ASSERT_EQ(device_->GetLight(0, light), gfx::kOk);
  bool enabled = false;
  // Enabling a light is a state apart from its data, so a light that was set but left off fails
  // here.
  device_->GetLightEnable(0, enabled);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(light.type, gfx::LightType::Point);
  EXPECT_FLOAT_EQ(light.diffuse.r, 0.1f);
  EXPECT_FLOAT_EQ(light.ambient.b, 0.1f);
  EXPECT_FLOAT_EQ(light.specular.g, 0.0f);
  EXPECT_FLOAT_EQ(light.range, 100.0f);
}

TEST_F(EngineRendererFrameTest, ThePassesSwitchTheRenderersTargetsInOrder) {
  CBitmapControler& bc = *g_pBitmapControler;
  bc.SetGlareMode(1);
  bc.SetEdgeBufferMode(3);
  // Blue differs from the clear colours of the glare and edge passes, so a pass that cleared to
  // the background colour would not match the checks below.
  bc.SetBackColor(0.0f, 0.0f, 1.0f, 1.0f);
  // Stop here if a mode was not accepted, since the order below expects the targets of both
  // passes.
  ASSERT_EQ(bc.m_GlareState, 1);
  ASSERT_EQ(bc.m_EdgeBufferState, 3);
  // Setting the modes may have reached the device too; the order is checked on the frame's calls
  // alone.
  device_->ClearCalls();

  EXPECT_TRUE(engine_->Frame());
  const std::vector<std::string> calls = TargetCalls();
  const std::string glare = Target(bc.m_GlareTarget.surface);
  const std::string intermediate = Target(bc.m_IntermediateTarget.surface);
  const std::string edge = Target(bc.m_EdgeTarget.surface);
  const std::string back = Target(bc.BackBufferSurface());
  // In this order, whatever the compositions add between them.
  size_t at = 0;
  // Each search starts just after the previous match: with BeginScene() at index 0, the glare
  // target is looked for from index 1. The intermediate target is listed twice, so its second
  // switch must come after the edge target's.
  for (const std::string& expected : {std::string("BeginScene()"), glare, intermediate, edge, intermediate, back,
                                      std::string("EndScene()"), std::string("Present()")}) {
    auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(at), calls.end(), expected);
    ASSERT_NE(it, calls.end()) << expected << " missing after call " << at << ":\n" << ::testing::PrintToString(calls);
    at = static_cast<size_t>(it - calls.begin()) + 1;
  }
  // The glare pass cleared its target to transparent black, the edge pass
  // to white without alpha.
  EXPECT_GE(device_->CountCalls("Clear(0, 0x3, 0x0, "), 1u);
  EXPECT_GE(device_->CountCalls("Clear(0, 0x3, 0xFFFFFF, "), 1u);
  // The objects drew into those passes.
  EXPECT_TRUE(Traced("actors.DrawGlare"));
  EXPECT_TRUE(Traced("actors.DrawDepthEdge"));
}

TEST_F(EngineRendererFrameTest, TheCubeBufferViewCopiesTheSixFacesAlongTheTop) {
  CBitmapControler& bc = *g_pBitmapControler;
  bc.SetEnvMapMode(2);
  ASSERT_NE(bc.EnvironmentCube(), nullptr);
  // Selects the view that shows the cube's faces on the back buffer.
  g_EngineParameters.rendererDebugView = 1;
  device_->ClearCalls();
  engine_->Frame();
  const std::string back = LabelOf(bc.BackBufferSurface());
  for (uint32_t face = 0; face < 6; ++face) {
    // The faces lie side by side in squares of 64: face 3 goes to x 192 up to 256, and the six
    // together end at 384.
    const int x = static_cast<int>(face) * 64;
    // The text stops at the destination rectangle, so the arguments after it are left open.
    const std::string copy = "StretchRect(" + LabelOf(bc.EnvironmentFace(face)) + ", null, " + back + ", (" +
                             std::to_string(x) + ", 0, " + std::to_string(x + 64) + ", 64)";
    EXPECT_EQ(device_->CountCalls(copy), 1u) << copy;
    // The environment pass drew into each face once.
    EXPECT_GE(device_->CountCalls(Target(bc.EnvironmentFace(face))), 1u) << face;
  }
  // Without the environment map the view shows nothing.
  bc.SetEnvMapMode(0);
  device_->ClearCalls();
  engine_->Frame();
  EXPECT_EQ(device_->CountCalls("StretchRect(" + LabelOf(bc.EnvironmentFace(0))), 0u);
}

TEST_F(EngineRendererFrameTest, TheLoadingFrameKeepsTheLastPictureUnderTheBar) {
  CBitmapControler& bc = *g_pBitmapControler;
  // Draws the loading frame directly, without a pass through the engine's Frame. The last picture
  // is copied once at full size into the intermediate target before the single present.
  Draw_2();
  const std::string copy = "StretchRect(" + LabelOf(bc.m_LastFrameTarget.surface) + ", (0, 0, 640, 480), " +
                           LabelOf(bc.m_IntermediateTarget.surface) + ", (0, 0, 640, 480), ";
  EXPECT_EQ(device_->CountCalls(copy), 1u) << ::testing::PrintToString(device_->CallsStartingWith("StretchRect"));
  EXPECT_EQ(device_->CountCalls("Present()"), 1u);
}

TEST_F(EngineRendererFrameTest, ALateFrameUpdatesWithoutDrawing) {
  CBitmapControler& bc = *g_pBitmapControler;
  // A known start for the blink: one tick takes it from 3 to 2, which proves the renderer's update
  // ran although nothing was drawn.
  bc.m_BlinkCounter = 3;
  const uint32_t frame = g_FrameCounter;
  // Lateness is set by hand, so the test does not depend on real timing. The flag is cleared again
  // below, or the last frame of the test would skip its drawing as well.
  draw_->Context().m_LateFrame = true;
  EXPECT_TRUE(engine_->Frame());
  draw_->Context().m_LateFrame = false;

  EXPECT_EQ(g_FrameCounter, frame + 1);
  // The renderer's tick ran: the blink counted down and toggled.
  EXPECT_EQ(bc.m_BlinkCounter, 2);
  EXPECT_EQ(bc.m_BlinkToggle, 1);
  // Updates ran, drawing did not reach the device.
  EXPECT_TRUE(Traced("actors.Update"));
  EXPECT_FALSE(Traced("actors.Draw"));
  EXPECT_TRUE(device_->Draws().empty());
  // CountCalls takes the beginning of a call's text, so the bare names cover these calls whatever
  // their arguments.
  EXPECT_EQ(device_->CountCalls("BeginScene"), 0u);
  EXPECT_EQ(device_->CountCalls("Present"), 0u);
  EXPECT_EQ(device_->CountCalls("Clear"), 0u);

  // The next frame on time draws and presents again.
  device_->ClearCalls();
  engine_->Frame();
  // Exactly one of each: the skipped frame is not made up for by drawing twice.
  EXPECT_EQ(device_->CountCalls("BeginScene"), 1u);
  EXPECT_EQ(device_->CountCalls("Present"), 1u);
}

}  // namespace
