// The renderer's command rows run through the interpreter's table on the
// recording device: the settings they store, the device resets they run,
// the window they change and the rows they leave to others.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/Form.h"
#include "core/FrameSettings.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "platform/window/Window.h"
#include "render/Camera.h"
#include "render/RendererCommandRows.h"
#include "tests/support/RecordRenderer.h"

namespace {

namespace pw = platform::window;

// The form takes an event procedure, but these tests act through statements, so events are
// dropped.
void NoProc(const pw::Event&) {}

// A test hands a statement to the interpreter as text and then checks where it ended up: in the
// global settings, the engine, the renderer or the recording device. With a main window
// registered, mode and resolution rows also change the window and reset the device; without one
// they store their values alone. Much of this state is global to the process, so the fixture saves
// or clears it around each test. Statements within a test build on one another, which makes their
// order part of what is tested.
class RendererCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can fail, since TearDown runs after a failed SetUp too and would
    // otherwise write back empty values.
    savedMetrics_ = g_ScreenMetrics;
    savedFrame_ = g_FrameSettings;
    savedLens_ = g_CameraLens;
    ASSERT_TRUE(r.Create());
    // The renderer is reached through this global, which does not own it; the recorder does.
    g_pBitmapControler = r.renderer.get();
    engine = std::make_unique<CEngine>();
    previousInterpreter_ = g_pSceneAssembleror;
    g_pSceneAssembleror = &interpreter;
  }
  void TearDown() override {
    // The engine goes first, while the renderer and the interpreter are still reachable through
    // their globals. The form is a member and is destroyed later, so the engine's pointer to it
    // does not outlast it.
    engine.reset();
    g_pSceneAssembleror = previousInterpreter_;
    g_pBitmapControler = nullptr;
    g_ScreenMetrics = savedMetrics_;
    g_FrameSettings = savedFrame_;
    g_CameraLens = savedLens_;
    // Put back to defaults and not to a saved copy, so that permissions granted by one test do not
    // reach the next.
    g_EngineParameters = EngineParameters{};
    g_LoadingWorkerPriority = 0;
    // The cursor is the process's: a test that ended over the full screen
    // hid it for the tests after it.
    pw::ShowCursor(true);
  }

  void Run(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, nullptr); }
  // The main window, visible and windowed, 640 x 480.
  CForm& OpenMainWindow() {
    // Expectations are used here because the fatal assertions return without a value, which a
    // function returning a reference cannot do.
    EXPECT_TRUE(pw::InitVideo());
    form = std::make_unique<CForm>();
    EXPECT_TRUE(form->Create(nullptr, "Renderer Test", NoProc,
                             kFormStylePopup | kFormStyleVisible | kFormStyleCaption, 0, 640, 480, 0, 0));
    // This pointer makes the window count as the main one; the tests that leave it unset see no
    // device reset.
    engine->m_pMainWindow = form.get();
    return *form;
  }
  uint32_t Resets() const { return r.device().ResetCount(); }
  // Counts how often a text occurs in the log. The log is fetched once, and the search resumes one
  // character after each hit.
  size_t Count(const std::string& line) const {
    const std::string log = r.Log();
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }

  kelvo_test::RecordRenderer r;
  std::unique_ptr<CEngine> engine;
  CSceneAssembleror interpreter;
  std::unique_ptr<CForm> form;

 private:
  ScreenMetrics savedMetrics_;
  FrameSettings savedFrame_;
  CameraLens savedLens_;
  CSceneAssembleror* previousInterpreter_ = nullptr;
};

TEST_F(RendererCommandsTest, ScreenModeSwitchesOnlyOnAChangeAndResetsTheDevice) {
  CForm& main = OpenMainWindow();
  // The steps form a chain: each one starts from the mode the previous one left, and -1 flips that
  // mode.
  struct Step {
    const char* statement;
    bool fullScreen;
    bool reset;
  };
  const Step steps[] = {
      {"Renderer.SetScreenMode,0", false, false},  // the current mode: nothing
      {"Renderer.SetScreenMode,1", true, true},
      {"Renderer.SetScreenMode,1", true, false},
      {"Renderer.SetScreenMode,2", true, false},   // not a mode
      {"Renderer.SetScreenMode,-1", false, true},
      {"Renderer.SetScreenMode,-1", true, true},
      {"Renderer.SetScreenMode,-1", false, true},  // twice -1 is back where it was
  };
  for (const Step& step : steps) {
    // Resets are counted relative to this value, so a needless reset fails at the step that caused
    // it.
    const uint32_t before = Resets();
    Run(step.statement);
    EXPECT_EQ(g_RendererEngineSettings.fullScreen, step.fullScreen) << step.statement;
    EXPECT_EQ(Resets(), before + (step.reset ? 1u : 0u)) << step.statement;
    // The reset takes the mode into the device's present parameters, and
    // the cursor is hidden over the full screen.
    EXPECT_EQ(r.device().Params().windowed, !g_RendererEngineSettings.fullScreen) << step.statement;
    EXPECT_EQ(main.Window().IsFullScreen(), step.fullScreen) << step.statement;
    EXPECT_EQ(pw::IsCursorShown(), !step.fullScreen) << step.statement;
  }
  // The last step ends windowed, so the client area must have its original size again after two
  // trips to the full screen.
  int w = 0, h = 0;
  main.Window().GetClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(RendererCommandsTest, ScreenModeBeforeTheWindowOnlyStoresTheFlag) {
  Run("Renderer.SetScreenMode,1");
  // Without a main window the flag is stored for later and the device is left alone.
  EXPECT_TRUE(g_RendererEngineSettings.fullScreen);
  EXPECT_EQ(Resets(), 0u);
  // Written with spaces around its dot, the full path is not recognised and
  // the group has no such row.
  Run("Renderer . SetScreenMode,0");
  EXPECT_TRUE(g_RendererEngineSettings.fullScreen);
}

TEST_F(RendererCommandsTest, ResolutionResizesAndResetsWithoutReloadingEveryTexture) {
  CForm& main = OpenMainWindow();
  struct Case {
    int32_t argument, width, height;
  };
  // The width picks a fixed pair, and 1280 is not among those accepted, so it falls back to 640 x
  // 480. It stands between two accepted widths so that the fallback is a visible change.
  for (const Case& c : {Case{800, 800, 600}, Case{1280, 640, 480}, Case{1024, 1024, 768}}) {
    const uint32_t before = Resets();
    // Taken before the statement, because the log keeps growing over the three cases.
    const size_t reloads = Count("BeginPeriod: [ Renderer.Texture.Reset ]");
    Run("Renderer.SetResolution," + std::to_string(c.argument));
    // The width has to agree in several places: the metrics, the render context, the device's back
    // buffer and the window. A mismatch would stretch or crop the picture.
    EXPECT_EQ(g_ScreenMetrics.renderWidth, c.width) << c.argument;
    EXPECT_EQ(r.context.m_RenderWidth, c.width) << c.argument;
    EXPECT_EQ(Resets(), before + 1) << c.argument;
    EXPECT_EQ(r.device().Params().backBufferWidth, static_cast<uint32_t>(c.width)) << c.argument;
    EXPECT_EQ(r.device().Params().backBufferHeight, static_cast<uint32_t>(c.height)) << c.argument;
    // Not every texture is loaded again: only those whose file differs at
    // the new width (the resource manager's tests show which).
    EXPECT_EQ(Count("BeginPeriod: [ Renderer.Texture.Reset ]"), reloads) << c.argument;
    int w = 0, h = 0;
    main.Window().GetClientSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

TEST_F(RendererCommandsTest, ResolutionWithoutAWindowSetsTheSizesAlone) {
  Run("Renderer.SetResolution,800");
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 800);
  EXPECT_EQ(Resets(), 0u);
  // The maximum limits the render width; the virtual width is the layout's.
  Run("Renderer.SetResolutionMax,1280");
  // 1280 is not an accepted width, so the maximum becomes 640, and the render width of 800 set
  // before is pulled down to it.
  EXPECT_EQ(g_ScreenMetrics.maxRenderWidth, 640);
  EXPECT_EQ(g_ScreenMetrics.renderWidth, 640);
  Run("Renderer.SetVirtualResolution,800");
  EXPECT_EQ(g_ScreenMetrics.virtualWidth, 800);
  // The height follows from the width at 4:3: 800 x 3 / 4 is 600.
  EXPECT_EQ(g_ScreenMetrics.virtualHeight, 600);
}

TEST_F(RendererCommandsTest, UpdatesHeldBetweenBeginAndEndResetOnce) {
  OpenMainWindow();
  Run("Renderer.BeginUpdate");
  Run("Renderer.SetScreenMode,1");
  Run("Renderer.SetResolution,800");
  // Both changes are held back so far; run singly, each would have reset the device.
  EXPECT_EQ(Resets(), 0u);
  Run("Renderer.EndUpdate");
  EXPECT_EQ(Resets(), 1u);
  // The one reset carries both changes, the full screen and the width of 800.
  EXPECT_FALSE(r.device().Params().windowed);
  EXPECT_EQ(r.device().Params().backBufferWidth, 800u);
}

// The two width rows take 800 or 1024, and 640 for any other width.
TEST_F(RendererCommandsTest, WidthRowsTakeThreeWidths) {
  const struct {
    const char* statement;
    // A pointer to the member lets one loop check two different fields.
    int32_t ScreenMetrics::*width;
    int32_t expected;
  } cases[] = {
      {"Renderer.SetResolutionMax,1024", &ScreenMetrics::maxRenderWidth, 1024},
      {"Renderer.SetResolutionMax,1280", &ScreenMetrics::maxRenderWidth, 640},
      {"Renderer.SetResolutionMax,800", &ScreenMetrics::maxRenderWidth, 800},
      {"Renderer.SetResolutionMax", &ScreenMetrics::maxRenderWidth, 640},
      {"Renderer.SetVirtualResolution,800", &ScreenMetrics::virtualWidth, 800},
      {"Renderer.SetVirtualResolution,1024", &ScreenMetrics::virtualWidth, 1024},
      {"Renderer.SetVirtualResolution,-1", &ScreenMetrics::virtualWidth, 640},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(g_ScreenMetrics.*c.width, c.expected) << c.statement;
  }
  // The last case set the virtual width to 640, so the height must have followed to 480.
  EXPECT_EQ(g_ScreenMetrics.virtualHeight, 480);
}

TEST_F(RendererCommandsTest, FramePacingRows) {
  Run("Renderer.SetFrameRateLimiter,0");
  EXPECT_EQ(g_FrameSettings.frameRateLimiter, 0);
  Run("Renderer.SetFrameRateLimiter,7");
  // The setting is a switch: 7 is stored as 1.
  EXPECT_EQ(g_FrameSettings.frameRateLimiter, 1);
  Run("Renderer.SetDrawInterval,3");
  EXPECT_EQ(g_FrameSettings.drawInterval, 3);

  // Both fields are checked after every statement, so a row that disturbs the other one's field
  // fails. The sleep value of -1 therefore carries on through the two frame-drop cases.
  struct Case {
    const char* statement;
    int32_t sleep, dropMethod;
  };
  const Case cases[] = {
      {"Renderer.SetSleepRatio,1", 1, 0},      {"Renderer.SetSleepRatio,5", 1, 0},
      {"Renderer.SetSleepRatio,-1", -1, 0},    {"Renderer.SetFrameDropMethod,1", -1, 1},
      {"Renderer.SetFrameDropMethod,2", -1, 0},
  };
  for (const Case& c : cases) {
    Run(c.statement);
    EXPECT_EQ(engine->m_SleepSetting, c.sleep) << c.statement;
    EXPECT_EQ(g_FrameSettings.frameDropMethod, c.dropMethod) << c.statement;
  }
}

TEST_F(RendererCommandsTest, DeviceAndFormatRows) {
  Run("Renderer.SetFrameBufferBitDepth,16");
  // The depth is turned into a format number, 16 into 23 and 32 into 22, and reaches the engine
  // and the renderer's settings alike.
  EXPECT_EQ(engine->m_FrameBufferFormat, 23);
  EXPECT_EQ(g_RendererEngineSettings.frameBufferFormat, 23u);
  Run("Renderer.SetFrameBufferFormat,32");
  EXPECT_EQ(engine->m_FrameBufferFormat, 22);
  // The texture format leaves the frame-buffer format as it was.
  Run("Renderer.SetTextureFormat,DXT3");
  // The four letters of DXT3 packed with the first in the lowest byte: 0x44 is D, 0x58 is X, 0x54
  // is T and 0x33 is 3.
  EXPECT_EQ(engine->m_DefaultTextureFormat, 0x33545844);
  EXPECT_EQ(engine->m_FrameBufferFormat, 22);
  Run("Renderer.SetTextureFormat,A8R8G8B8");
  EXPECT_EQ(engine->m_DefaultTextureFormat, 21);
  Run("Renderer.SetTextureWidthMax,512");
  EXPECT_EQ(engine->GetTextureWidthMax(), 512);

  // Modes 0 and 1 each set a single flag, and mode 2 leaves none.
  for (const auto& [mode, flags] : {std::pair{0, 0x40u}, std::pair{1, 0x20u}, std::pair{2, 0u}}) {
    Run("Renderer.SetVertexProcessingMode," + std::to_string(mode));
    EXPECT_EQ(g_RendererEngineSettings.behaviorFlags, flags) << mode;
  }
  Run("Renderer.SetMipMapFilterMode,2");
  EXPECT_EQ(r.renderer->m_MipMapFilterMode, 2);
  // A filter mode out of range is ignored, so the earlier 2 stays.
  Run("Renderer.SetMipMapFilterMode,3");
  EXPECT_EQ(r.renderer->m_MipMapFilterMode, 2);
  Run("Renderer.SetWorkerThreadPriority,-1");
  EXPECT_EQ(g_LoadingWorkerPriority, -1);
  // Here an unsuitable value is not ignored: 5 replaces the earlier -1 with 0.
  Run("Renderer.SetWorkerThreadPriority,5");
  EXPECT_EQ(g_LoadingWorkerPriority, 0);
}

TEST_F(RendererCommandsTest, SceneSettingRows) {
  Run("Renderer.SetEnvMapCameraPosition,1,2,3");
  EXPECT_EQ(engine->m_EnvironmentMapCameraPosition, d3dx::Vector3(1, 2, 3));
  Run("Renderer.SetClearZBufferBeforeDrawFront,0");
  EXPECT_EQ(engine->m_ClearZ, 0);
  Run("Renderer.SetBGGlareMode,4");
  // Mode 4 is stored as 1.
  EXPECT_EQ(engine->m_BGController.m_GlareMode, 1);
  Run("Renderer.SetFogRange,10,250");
  EXPECT_EQ(engine->m_BGController.m_FogNear, 10.0f);
  EXPECT_EQ(engine->m_BGController.m_FogFar, 250.0f);
  Run("Renderer.SetBackgroundDraw,1");
  EXPECT_TRUE(r.context.m_BackgroundDraw);
  Run("Renderer.SetAspectRatioType,1");
  EXPECT_EQ(r.renderer->m_AspectRatioType, 1);

  // The far clip reaches the cameras' projections at once.
  CCamera camera;
  // The camera lives on this test's stack, so the global is cleared right after the statement and
  // before the camera goes out of scope.
  g_pMainCamera = &camera;
  Run("Renderer.SetFarClip,500");
  g_pMainCamera = nullptr;
  EXPECT_EQ(g_CameraLens.farClip, 500.0f);
  EXPECT_EQ(camera.m_Far, 500.0f);
  // The device's own projection is compared as well, which shows that the row passes the new
  // matrix on without waiting for a frame.
  EXPECT_EQ(r.device().State().projection, camera.GetProjection());
}

TEST_F(RendererCommandsTest, FeatureRowsFollowThePermissionsOfTheEngine) {
  struct Case {
    const char* permission;
    const char* statement;
    int32_t CBitmapControler::*state;
    // The state is not always the number in the statement: mode 1 gives 2 for the dynamic shadow
    // and 3 for the edge buffer.
    int32_t allowed;
  };
  const Case cases[] = {
      {"Parameter.Renderer.SetCanUseDynamicGlare", "Renderer.SetGlareMode,1", &CBitmapControler::m_GlareState, 1},
      {"Parameter.Renderer.SetCanUseDynamicShadow", "Renderer.SetDynamicShadowMode,1", &CBitmapControler::m_ShadowState,
       2},
      {"Parameter.Renderer.SetCanUseSoftShadow", "Renderer.SetSoftShadowMode,1", &CBitmapControler::m_SoftShadowState,
       1},
      {"Parameter.Renderer.SetCanUseEdgeDetection", "Renderer.SetEdgeBufferMode,1",
       &CBitmapControler::m_EdgeBufferState, 3},
      {"Parameter.Renderer.SetCanUseDynamicReflection", "DynamicReflection.Enable", &CBitmapControler::m_ReflectState,
       1},
      {"Parameter.Renderer.SetCanUseDoF", "DoF.Enable", &CBitmapControler::m_DoFState, 1},
  };
  for (const Case& c : cases) {
    // The same statement runs twice, first forbidden and then permitted, so the permission is the
    // one thing that can explain the different result.
    Run(std::string(c.permission) + ",0");
    Run(c.statement);
    // Refused: the feature stays off (0, or -1 where a re-application
    // without permission left it).
    EXPECT_LE(r.renderer.get()->*c.state, 0) << c.statement << " without permission";
    Run(std::string(c.permission) + ",1");
    Run(c.statement);
    EXPECT_EQ(r.renderer.get()->*c.state, c.allowed) << c.statement;
  }
  Run("Renderer.SetEnvMapMode,0");
  // The environment map's states are one above the argument: 0 gives 1 and 1 gives 2.
  EXPECT_EQ(r.renderer->m_EnvMapState, 1);
  Run("Renderer.SetEnvMapMode,1");
  EXPECT_EQ(r.renderer->m_EnvMapState, 2);
}

// With every feature permitted: the mode each feature row asks for, from
// its plain-read argument (a missing one reads as 0).
TEST_F(RendererCommandsTest, FeatureRowsMapTheirValues) {
  // Permissions come first; without them the rows below would be refused and the states would say
  // nothing about the mapping.
  for (const char* p : {"EdgeDetection", "IntermediateBuffer", "DynamicGlare", "DynamicShadow", "EnvMap"})
    Run(std::string("Parameter.Renderer.SetCanUse") + p + ",1");
  const struct {
    const char* statement;
    int32_t CBitmapControler::*state;
    // A row without its argument follows one that left another value, so reading 0 shows as a
    // change: glare goes from 1 to 0.
    int32_t expected;
  } cases[] = {
      {"Renderer.SetEdgeDetectionMode,2", &CBitmapControler::m_EdgeBufferState, 2},
      {"Renderer.SetEdgeDetectionMode", &CBitmapControler::m_EdgeBufferState, 0},
      {"Renderer.SetIntermediateMode,0", &CBitmapControler::m_IntermediateState, 0},
      {"Renderer.SetIntermediateMode,1", &CBitmapControler::m_IntermediateState, 1},
      {"Renderer.SetGlareMode,5", &CBitmapControler::m_GlareState, 1},
      {"Renderer.SetGlareMode", &CBitmapControler::m_GlareState, 0},
      {"Renderer.SetDynamicShadowMode,2", &CBitmapControler::m_ShadowState, 0},  // only 1 asks for it
      {"Renderer.SetDynamicShadowMode,1", &CBitmapControler::m_ShadowState, 2},
      {"Renderer.SetDynamicShadowMode", &CBitmapControler::m_ShadowState, 0},
      {"Renderer.SetEnvMapMode,7", &CBitmapControler::m_EnvMapState, 1},
      {"Renderer.SetEnvMapMode,1", &CBitmapControler::m_EnvMapState, 2},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(r.renderer.get()->*c.state, c.expected) << c.statement;
  }
  Run("Renderer.SetBackColor,0.5,0.25,1,1");
  EXPECT_EQ(r.renderer->GetBackColorRGBA()[0], 0.5f);
  EXPECT_EQ(r.renderer->GetBackColorRGBA()[1], 0.25f);
  EXPECT_EQ(r.renderer->GetBackColorRGBA()[3], 1.0f);
  // All four parts fall back to 0, not to the colour set just before.
  Run("Renderer.SetBackColor");
  EXPECT_EQ(r.renderer->GetBackColorRGBA()[0], 0.0f);
  EXPECT_EQ(r.renderer->GetBackColorRGBA()[3], 0.0f);
  // Missing arguments here are read without a report, and no feature was refused; either would
  // have left its text in the log.
  EXPECT_EQ(r.Log().find("Invalid ID"), std::string::npos);
  EXPECT_EQ(r.Log().find("can't Use"), std::string::npos);
}

TEST_F(RendererCommandsTest, ABufferWidthRowRemakesTheBufferAtOnce) {
  Run("Renderer.SetDynamicShadowMode,1");
  ASSERT_EQ(r.renderer->m_ShadowState, 2);
  ASSERT_NE(r.renderer->m_ShadowTarget.surface, nullptr);
  // The starting width has to differ from the 256 set below, or the test could not tell a new
  // buffer from the old one.
  EXPECT_EQ(r.renderer->m_ShadowTarget.surface->GetDesc().width, 512u);
  Run("Parameter.Renderer.SetShadowBufferWidth,256");
  EXPECT_EQ(g_RendererEngineSettings.sizes.shadowBufferWidth, 256);
  // The surface is fetched again from the renderer, because remaking the buffer may have replaced
  // the object.
  ASSERT_NE(r.renderer->m_ShadowTarget.surface, nullptr);
  EXPECT_EQ(r.renderer->m_ShadowTarget.surface->GetDesc().width, 256u);
}

TEST_F(RendererCommandsTest, EdgeColourReadsFourReportedValues) {
  Run("Renderer.SetEdgeColor");
  // The register holds one minus each value. Missing arguments read as 0 and become 1; further
  // down 0.25 becomes 0.75 and 1 becomes 0.
  const float* c = r.device().State().psConst[4];
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], 1.0f);
  EXPECT_EQ(c[2], 1.0f);
  EXPECT_EQ(c[3], 1.0f);
  // Unlike the plain-read rows, this one reports each missing value, once for each of the four.
  EXPECT_EQ(Count("GetValueFloat - Invalid ID"), 4u);
  Run("Renderer.SetEdgeColor,0.25,0.5,0.75,1");
  EXPECT_EQ(r.device().State().psConst[4][0], 0.75f);
  EXPECT_EQ(r.device().State().psConst[4][3], 0.0f);
}

TEST_F(RendererCommandsTest, ScreenEffectRowsReachTheRenderer) {
  Run("SFX.Raster.Tilt.Start,4,0.5,1");
  EXPECT_EQ(r.renderer->m_Tilt.m_BaseAmplitude, 4.0f);
  Run("Blur.Start,2,30");
  EXPECT_EQ(r.renderer->m_BlurState, 2);
  // The second argument of the blur is its length in frames, 30 here, with nothing counted down
  // yet.
  EXPECT_EQ(r.renderer->m_FlashFramesLeft, 30);
  Run("Light.SetColor,0.5,0.25,1,1");
  EXPECT_EQ(r.device().State().vsConst[35][0], 0.5f);
}

TEST_F(RendererCommandsTest, UnknownRendererRowsDoNothingQuietly) {
  const uint32_t before = Resets();
  Run("Renderer.NoSuchRow,1");
  // The last part of the name matches an existing row, but the extra group in the path makes it
  // unknown, so the limiter must still be 1.
  Run("Renderer.System.SetFrameRateLimiter,0");
  EXPECT_EQ(g_FrameSettings.frameRateLimiter, 1);
  EXPECT_EQ(Resets(), before);
  EXPECT_EQ(r.Log().find("Invalid Command"), std::string::npos);
}

TEST_F(RendererCommandsTest, ClearAllObjectsRunsTheFourClearStatementsInOrder) {
  Run("Renderer.ClearAllObjects");
  const std::string log = r.Log();
  // Each search starts behind the previous hit, so the four lines must appear in this order and
  // not merely somewhere in the log.
  size_t at = 0;
  for (const char* line : {"StaticTexture2DFront.Clear", "StaticTexture2DBack.Clear", "Actor.Clear", "ActorBG.Clear"}) {
    const size_t next = log.find(std::string("BeginPeriod: [ ") + line + " ]", at);
    ASSERT_NE(next, std::string::npos) << line;
    at = next + 1;
  }
}

}  // namespace
