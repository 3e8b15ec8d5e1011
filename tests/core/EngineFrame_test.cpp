/*
 * Checks the order of work in an engine frame: objects, cameras, renderer and other subsystems add
 * their steps to one trace, which is compared with an expected list. The main fixture starts an
 * engine, puts traced singletons and hooks in place and clears the trace, so that only the call
 * under test shows up. Other tests cover the object lists that delete their dead during a walk and
 * the sound listener that follows the camera. The last test uses the default hooks instead, to
 * check the engine's own cameras and their release.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "render/BG.h"
#include "render/Camera.h"
#include "core/SceneAssembleror.h"
#include "games/DemoGameController.h"
#include "online/UILogin.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "platform/sound/Listener.h"
#include "platform/sound/Mixer.h"
#include "render/Balloon.h"
#include "render/Caption.h"
#include "render/TextureTextDebugger.h"
#include "render/CrashGlass.h"
#include "render/TriangleParticles.h"
#include "sound/AudioControler.h"
#include "tests/core/EngineTestSupport.h"
#include "ui/ErogeMessage.h"
#include "ui/MouseCursor.h"
#include "ui/ProgressBar.h"

namespace {

using kelvo_test::EngineTest;
using kelvo_test::IndexOf;
using kelvo_test::Modes;
using kelvo_test::Note;
using kelvo_test::Traced;
using Trace = std::vector<std::string>;

// An object that dies inside its own update.
class DyingObject : public Traced<CObject> {
 public:
  using Traced::Traced;
  void OnUpdate() override {
    Traced::OnUpdate();
    Kill();
  }
};

// An object that is dead when the walk reaches it is deleted without an update, while one that
// dies in its own update stays until the next walk. The five objects therefore shrink to three and
// then to two.
TEST(EngineObjectLists, TheWalkDeletesTheDeadAndKeepsTheOrder) {
  kelvo_test::ScopedDrawContext draw;
  Trace trace;
  kelvo_test::Trace() = &trace;
  for (bool draw2D : {true, false}) {
    SCOPED_TRACE(draw2D ? "2D" : "scene");
    const std::string pass = draw2D ? ".Draw2D" : ".Draw";
    // The deletes at the end of the loop body also write to the trace, so "~a" and "~b" of the
    // first pass have to go before the second.
    trace.clear();
    std::vector<CObject*> list = {new Traced<CObject>("a"), new Traced<CObject>("dead1"),
                                  new Traced<CObject>("dead2"), new DyingObject("dying"), new Traced<CObject>("b")};
    list[1]->Kill();
    list[2]->Kill();
    WalkObjectList(list, draw2D);
    // Two adjacent dead objects both go in one walk; one that dies in its
    // update is still asked to draw (its guard draws nothing).
    EXPECT_EQ(trace, (Trace{"a.Update", "a" + pass, "~dead1", "~dead2", "dying.Update", "b.Update", "b" + pass}));
    ASSERT_EQ(list.size(), 3u);

    trace.clear();
    WalkObjectList(list, draw2D);
    EXPECT_EQ(trace, (Trace{"a.Update", "a" + pass, "~dying", "b.Update", "b" + pass}));
    for (CObject* o : list) delete o;
  }
  // The trace is a local vector, so the global pointer to it must be dropped before the function
  // returns.
  kelvo_test::Trace() = nullptr;
}

TEST(EngineObjectLists, ClearingTheTemporaryObjectsAlsoClearsTheSparks) {
  Trace trace;
  kelvo_test::Trace() = &trace;
  CTriangleParticles sparks;
  // The sparks are reached through a global pointer. It refers to a local object here and goes
  // back to null before that object leaves scope.
  g_pTriangleParticles = &sparks;
  sparks.m_Particles.push_back(std::make_unique<TriangleParticle>());
  TemporaryObjectList = {new Traced<CObject>("x"), new Traced<CObject>("y")};
  ClearTemporaryObjects();
  EXPECT_EQ(trace, (Trace{"~x", "~y"}));
  EXPECT_TRUE(TemporaryObjectList.empty());
  EXPECT_EQ(sparks.GetCount(), 0u);
  g_pTriangleParticles = nullptr;
  kelvo_test::Trace() = nullptr;
}

// A started engine with traced singletons and hooks; the demo controller is
// current; player slots 0, 14 and 15 are alive, the others dead.
class EngineFrameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartUp();
    kelvo_test::TraceSingletons();
    kelvo_test::TraceHooks();
    // Slot 15 is alive yet stands in no expected list, so its absence from a trace shows that the
    // player loops stop at slot 14.
    for (int i : {0, 14, 15}) g_pPlayers[i]->Revive();
    for (int i = 1; i < 14; ++i) g_pPlayers[i]->Kill();
    SelectGameController(g_pDemoGameController);
    trace_.clear();
  }
};

TEST_F(EngineFrameTest, TheScenePassesInOrderWithEveryPassOn) {
  Modes() = {1, 2, 1, 2, 1, 3, 0};
  TemporaryObjectList.push_back(new Traced<CObject>("temp"));
  g_pBG->Revive();  // the tile background starts hidden
  engine_->DrawScene();
  // These steps are shared by the six cube faces and the main scene, so the full trace holds them
  // seven times.
  const Trace world = {"bgloop.Draw", "demoGC.DrawWorld", "bgActors.Draw", "L:Render", "flare.Draw",
                       "bgActors.DrawExtra"};
  Trace expected = {
      // Updates.
      "water.Update", "bg.Update", "textures3d.Update", "actors.Update", "bgActors.Update", "status.Update",
      "p0.Update", "p14.Update", "demoGC.Update", "wire.Update", "bgloop.Update", "flare.Update", "tri.Update",
      // Reflection.
      "R:BeginReflection", "sky.Mode4", "p0.DrawReflection", "p14.DrawReflection", "actors.DrawReflection",
      "R:EndReflection",
      // Shadow map.
      "C:PrepareLight", "R:BeginShadowMap", "demoGC.DrawShadowMap", "p0.DrawShadowMap", "p14.DrawShadowMap",
      "actors.DrawShadowMap", "status.DrawShadowMap",
      // Glare sources.
      "R:BeginGlare", "C:UpdateMain", "demoGC.DrawGlare", "p0.DrawGlare", "p14.DrawGlare", "actors.DrawGlare",
      "bgActors.DrawGlare", "status.DrawGlare", "tri.DrawGlare", "temp.DrawGlare", "flare.DrawGlare",
      "bgloop.DrawGlare", "textTextures2d.DrawGlare",
      // Environment map.
      "C:BeginEnv"};
  // Each face adds 9 entries: the target, the camera, one step of the background loop and the 6 of
  // the world, 54 in all. DrawAfterWorld comes before the world here, while the main scene has it
  // after.
  for (int face = 0; face < 6; ++face) {
    expected.push_back("R:Face" + std::to_string(face));
    expected.push_back("C:AimEnv");
    expected.push_back("bgloop.DrawAfterWorld");
    expected.insert(expected.end(), world.begin(), world.end());
  }
  const Trace rest = {
      "R:PopTarget", "C:EndEnv",
      // Soft shadow.
      "R:Target7,1,1,00FFFFFF", "bgloop.DrawSoftShadow",
      // Main scene: world, depth cleared, foreground with the temporary objects.
      "R:Target1,0,0,00000000", "C:UpdateMain", "sky.Mode1"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  expected.insert(expected.end(), world.begin(), world.end());
  // The temporary object is updated just before its draw, well after its DrawGlare ran, so the
  // glare pass sees the state left by an earlier update. Several late objects, such as back2d and
  // the sounds, draw first and update afterwards.
  const Trace tail = {
      "bgloop.DrawAfterWorld", "R:Clear0,1,-1", "C:UpdateMain", "wire.Draw", "C:UpdateMain", "actors.Draw", "demoGC.Draw",
      "p0.Draw", "p14.Draw", "status.Draw", "water.Draw", "bg.Draw", "textures3d.Draw", "temp.Update",
      "temp.Draw",
      // Depth edge.
      "R:Target4,1,1,00FFFFFF", "C:UpdateMain", "bgloop.DrawDepthEdge", "p0.DrawDepthEdge", "p14.DrawDepthEdge",
      "actors.DrawDepthEdge", "demoGC.DrawDepthEdge", "status.DrawDepthEdge",
      // Compositions and the late objects.
      "R:ComposeEdge", "R:ComposeSoftShadow", "back2d.Draw", "back2d.Update", "demoGC.DrawExtra",
      "particles.Update", "particles.Draw", "tri.Draw", "lines.Draw", "lines.Update", "rectShadow.Draw",
      "rectShadow.Update", "demoGC.Draw2D", "bombs.Draw", "bombs.Update", "sounds.Draw", "sounds.Update"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(trace_, expected);
  // Names the first entry that differs, since the two lists are long to compare by eye. The
  // shorter length bounds the index, so a missing tail is left to the comparison above.
  for (size_t i = 0; i < std::min(trace_.size(), expected.size()); ++i)
    if (trace_[i] != expected[i]) {
      ADD_FAILURE() << "first difference at " << i << ": " << trace_[i] << " / " << expected[i];
      break;
    }
}

TEST_F(EngineFrameTest, PassesOffAndNoControllerLeaveOnlyTheFixedSteps) {
  Modes() = {};
  engine_->m_ClearZ = 0;
  ReleaseGameController();
  trace_.clear();
  engine_->DrawScene();
  // The checks look for substrings, so "Glare" also rules out each DrawGlare entry and "GC" each
  // call on the demo controller.
  for (const std::string& e : trace_) {
    EXPECT_EQ(e.find("GC"), std::string::npos) << e;
    for (const char* pass : {"Reflection", "ShadowMap", "Glare", "DrawSoftShadow", "DepthEdge", "Target7", "Target4",
                             "R:Face", "R:Clear", "C:PrepareLight", "p15"})
      EXPECT_EQ(e.find(pass), std::string::npos) << e;
  }
  // The main scene, the compositions and the late objects still run.
  for (const char* step : {"sky.Mode1", "R:ComposeEdge", "R:ComposeSoftShadow", "sounds.Update"})
    EXPECT_NE(IndexOf(trace_, step), std::string::npos) << step;
}

TEST_F(EngineFrameTest, TheEnvironmentCubeNeedsItsPermissionAndMode2) {
  // The hook lambda captures nothing, so the list has to be static. It keeps its contents between
  // frames and is therefore cleared before each one.
  static std::vector<std::pair<d3dx::Vector3, d3dx::Vector3>> aims;
  g_EngineSubsystemHooks.AimEnvironmentCamera = [](const d3dx::Vector3& d, const d3dx::Vector3& u) {
    aims.push_back({d, u});
  };
  struct Case {
    uint8_t permission;
    int32_t mode;
    size_t faces;
  } cases[] = {{1, 2, 6}, {0, 2, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    aims.clear();
    Modes().envMap = c.mode;
    engine_->m_RenderPermissions.dynamicEnvMap = c.permission;
    engine_->DrawScene();
    EXPECT_EQ(aims.size(), c.faces) << int(c.permission) << " " << c.mode;
  }
  using V = d3dx::Vector3;
  engine_->m_RenderPermissions.dynamicEnvMap = 1;
  Modes().envMap = 2;
  aims.clear();
  engine_->DrawScene();
  // Direction and up vector of each face, in the order +X, -X, +Y, -Y, +Z, -Z. The two Y faces
  // take a Z axis as up, because an up vector parallel to the view direction defines no
  // orientation.
  const std::vector<std::pair<V, V>> faces = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
                                              {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}},
                                              {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  EXPECT_EQ(aims, faces);
}

TEST_F(EngineFrameTest, TheFrameInItsOrder) {
  g_pProgressBar->Revive();
  g_pMouseCursor->Revive();
  g_pCrashGlass->Revive();  // made dead, so that it draws nothing
  LiveObjectList.push_back(new Traced<CObject>("live"));
  const uint32_t frame = g_FrameCounter;
  engine_->Frame();
  EXPECT_EQ(g_FrameCounter, frame + 1);
  const std::vector<std::string> order = {
      "R:Update", "S:Interpreter", "C:UpdateScene", "C:UpdateMain", "S:PollQueue", "L:Update", "water.Update",
      "sounds.Update", "crash.Draw", "crash.Update", "textTextures2d.UnderGlare", "R:End3DScene1", "live.Update",
      "live.Draw2D", "flare.Draw2D", "p14.Draw2D", "R:DrawStats", "cursor.Update", "cursor.Draw2D"};
  // The steps must come in this order, but others may lie between them, since each search starts
  // one past the last match. The check on the final position then requires the cursor's Draw2D to
  // be the last entry of the frame.
  size_t at = 0;
  for (const std::string& step : order) {
    const size_t next = IndexOf(trace_, step, at);
    ASSERT_NE(next, std::string::npos) << step << " missing or out of order";
    at = next + 1;
  }
  EXPECT_EQ(at, trace_.size());
  EXPECT_EQ(IndexOf(trace_, "p15.Update"), std::string::npos);
  EXPECT_EQ(IndexOf(trace_, "p15.Draw2D"), std::string::npos);
}

TEST_F(EngineFrameTest, TheOverlayInItsOrder) {
  g_pProgressBar->Revive();
  // The balloon layer, the debugger, the caption and the message window
  // start dead: shown.
  g_pBalloon->m_State = OBJECT_ALIVE;
  g_pErogeMessage->m_State = OBJECT_ALIVE;
  g_pTextureTextDebugger->m_State = OBJECT_ALIVE;
  g_pCaption->m_State = OBJECT_ALIVE;
  g_pUILogin->Open();  // closed at start-up
  engine_->DrawOverlay();
  // The comparison is exact, so an extra step fails as well. The texts, the selector, the
  // transition and the caption get their Draw2D before their Update, so that first drawing shows
  // them as they were before this overlay's update.
  EXPECT_EQ(trace_, (Trace{"flare.Draw2D",     "C:UpdateMain",     "L:Render2D",         "status.Draw2D",
                           "balloon.Update",   "balloon.Draw2D",   "texts2d.Draw2D",     "textTextures2d.Draw2D",
                           "selector.Draw2D",  "transition.Draw2D", "debugger.Draw2D",   "caption.Draw2D",
                           "eroge.Draw",       "eroge.Update",     "wc.Draw",            "wc.Update",
                           "front2d.Draw",     "front2d.Update",   "texts2d.Update",     "texts2d.Draw",
                           "textTextures2d.Update", "selector.Update", "selector.Draw",  "transition.Update",
                           "transition.Draw",  "progress.Update",  "progress.Draw",      "caption.Update",
                           "caption.Draw",     "login.Update",     "login.Poll",         "login.Draw2D",
                           "dialog.Update",    "dialog.Draw2D",    "p0.Draw2D",          "p14.Draw2D"}));
}

TEST_F(EngineFrameTest, ABufferViewIsDrawnOnlyWhileItsFeatureIsOn) {
  // Views 5 to 7 need no feature; 1 needs the environment map mode and a cube, 2 needs shadow mode
  // 2, 3 needs reflection and 4 needs glare. The row for 8 has reflection and glare on, so the
  // number itself is what keeps it from being drawn.
  struct Case {
    kelvo_test::PassModes modes;
    bool drawn;
  } cases[] = {
      {{.bufferView = 7}, true},
      {{.bufferView = 6}, true},
      {{.bufferView = 5}, true},
      {{.envMap = 1, .bufferView = 1, .cube = true}, true},
      {{.envMap = 1, .bufferView = 1}, false},
      {{.bufferView = 1, .cube = true}, false},
      {{.shadow = 2, .bufferView = 2}, true},
      {{.shadow = 1, .bufferView = 2}, false},
      {{.reflect = 1, .bufferView = 3}, true},
      {{.bufferView = 3}, false},
      {{.glare = 1, .bufferView = 4}, true},
      {{.bufferView = 4}, false},
      {{.reflect = 1, .glare = 1, .bufferView = 8}, false},
  };
  for (const Case& c : cases) {
    Modes() = c.modes;
    trace_.clear();
    engine_->DrawOverlay();
    const std::string view = "R:BufferView" + std::to_string(c.modes.bufferView);
    EXPECT_EQ(IndexOf(trace_, view) != std::string::npos, c.drawn) << view;
  }
}

TEST_F(EngineFrameTest, TheCamerasWaitForTheBlinkToggle) {
  // While blinking, the scene camera update runs only when the toggle is set. The main camera
  // update runs in all three cases.
  struct Case {
    bool blinking, toggle, updated;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    Modes().blinking = c.blinking;
    Modes().blinkToggle = c.toggle;
    trace_.clear();
    engine_->UpdateFrame();
    EXPECT_EQ(IndexOf(trace_, "C:UpdateScene") != std::string::npos, c.updated) << c.blinking << c.toggle;
    EXPECT_NE(IndexOf(trace_, "C:UpdateMain"), std::string::npos);
  }
}

TEST_F(EngineFrameTest, TheLoadingFrameDrawsOnlyTheBar) {
  SetDebug(true);
  g_pProgressBar->Revive();
  const uint32_t frame = g_FrameCounter;
  Draw_2();
  EXPECT_EQ(g_FrameCounter, frame + 1);
  EXPECT_EQ(trace_, (Trace{"R:StretchLastFrame640x480", "progress.Update", "progress.Draw", "R:End3DScene0"}));
  const std::string log = ReadLog();
  size_t at = 0;
  for (const char* period : {"BeginScene()", "StretchRect", "ProgressBar::Update", "End3DScene", "EndScene",
                             "Present"}) {
    // Each search starts at the last match, so a period has to end before the next one begins. The
    // <br> closes the name, which keeps a longer name with the same start from matching.
    const size_t begin = log.find(std::string("BeginPeriod: Draw_2()::") + period + "<br>", at);
    ASSERT_NE(begin, std::string::npos) << period;
    at = log.find(std::string("\tDraw_2()::") + period + "<br>", begin);
    ASSERT_NE(at, std::string::npos) << period;
  }
}

// Records the statements it is given.
class RecordingInterpreter : public CSceneAssembleror {
 public:
  // Note puts the statement into the shared trace, where the key test looks for it under the "run
  // " prefix.
  void ExecuteStatement(const char* statement, CScript*, CObject*) override { Note(std::string("run ") + statement); }
};

TEST_F(EngineFrameTest, AltEnterTogglesTheScreenModeOncePerPress) {
  using namespace platform::input;
  // The interpreter is replaced so that the toggle statement is recorded and no change of screen
  // mode is tried.
  delete g_pSceneAssembleror;
  g_pSceneAssembleror = new RecordingInterpreter();
  SetFeedMode(true);
  ASSERT_TRUE(g_pInputController->Initialize(nullptr, false, true, false));
  g_pInputController->AddInputFilter(&CEngine::TakeWindowKeys);
  // One frame per row: the keys held in it, and whether the statement runs.
  struct Frame {
    std::vector<int> keys;
    bool runs;
  } frames[] = {
      {{kKeyReturn}, false},               // Enter alone
      {{}, false},                         //
      {{kKeyLeftAlt}, false},              // Alt alone
      {{kKeyLeftAlt, kKeyReturn}, true},   // Enter pressed while Alt is held
      {{kKeyLeftAlt, kKeyReturn}, false},  // still held: no repeat
      {{kKeyLeftAlt}, false},
      {{kKeyRightAlt, kKeyReturn}, true},  // the right Alt counts as well
      {{}, false},
      {{kKeyLeftAlt, kKeyReturn}, true},   // both pressed in the same frame
  };
  // The press of Enter is what counts. Frame 3 adds Enter to a held Alt and runs the statement,
  // while frame 4 only holds both. Frame 6 runs it again because Enter was up in frame 5, and
  // frame 8 because frame 7 released everything.
  for (size_t i = 0; i < std::size(frames); ++i) {
    // A row lists the keys held in its frame, so this reset is what releases those of the row
    // before.
    Feed().Reset();
    for (int k : frames[i].keys) Feed().SetKey(k, true);
    trace_.clear();
    engine_->ProcessInput();
    EXPECT_EQ(IndexOf(trace_, "run Renderer.SetScreenMode,-1") != std::string::npos, frames[i].runs) << "frame " << i;
    // The switch's Enter goes no further: the listeners and the game see
    // it up for as long as it is held.
    if (i == 3 || i == 4) {
      EXPECT_FALSE(g_pInputController->IsKeyDown(kKeyReturn)) << "frame " << i;
    }
  }
}

TEST_F(EngineFrameTest, TheControllerGetsInputOnlyWithoutAModalPanel) {
  using namespace platform::input;
  SetFeedMode(true);
  ASSERT_TRUE(g_pInputController->Initialize(nullptr, false, true, false));
  engine_->ProcessInput();
  EXPECT_EQ(trace_, (Trace{"status.Input", "selector.Input", "eroge.Input", "cursor.Input", "demoGC.Input"}));

  g_pUILogin->Open();
  trace_.clear();
  engine_->ProcessInput();
  // The open login panel shuts out the status, the selector, the message window and the
  // controller. Only the cursor still gets input beside it.
  EXPECT_EQ(trace_, (Trace{"login.Input", "cursor.Input"}));

  // The right Ctrl key sets the English-text flag for the frame.
  g_pUILogin->Close();
  Feed().SetKey(kKeyRightControl, true);
  engine_->ProcessInput();
  EXPECT_EQ(engine_->m_RightCtrl, 1);
  Feed().SetKey(kKeyRightControl, false);
  // The flag follows the key, so it has to drop back to 0 in the first frame with the key up.
  engine_->ProcessInput();
  EXPECT_EQ(engine_->m_RightCtrl, 0);

  // Nothing current: the listeners still get the input.
  ReleaseGameController();
  trace_.clear();
  engine_->ProcessInput();
  EXPECT_EQ(IndexOf(trace_, "demoGC.Input"), std::string::npos);
  EXPECT_NE(IndexOf(trace_, "status.Input"), std::string::npos);
}

TEST(EngineListener, WrittenAndCommittedOnlyWhenTheCameraChanged) {
  auto mixer = std::make_shared<platform::sound::Mixer>(44100, 512);
  platform::sound::Listener listener(mixer);
  CObject camera;
  camera.MoveTo(1, 2, 3, 0);
  camera.SetUpVector(0, 1, 0, 0);
  // A commit puts the pending settings into effect; a marker in the active
  // ones shows whether one ran.
  auto committed = [&](auto&& step) {
    mixer->ActiveListener().dopplerFactor = 7.0f;
    const bool result = step();
    // This ties the return value to the commit: true must mean that the marker was overwritten,
    // and false that it is still there.
    EXPECT_EQ(result, mixer->ActiveListener().dopplerFactor != 7.0f);
    return result;
  };
  EXPECT_TRUE(committed([&] { return UpdateListenerFromCamera(listener, camera); }));
  EXPECT_EQ(mixer->ActiveListener().position, (platform::sound::Vector3{1, 2, 3}));
  EXPECT_FALSE(committed([&] { return UpdateListenerFromCamera(listener, camera); }));

  camera.MoveTo(4, 2, 3, 0);
  EXPECT_TRUE(committed([&] { return UpdateListenerFromCamera(listener, camera); }));
  EXPECT_EQ(mixer->ActiveListener().position, (platform::sound::Vector3{4, 2, 3}));

  camera.SetUpVector(1, 0, 0, 0);
  EXPECT_TRUE(committed([&] { return UpdateListenerFromCamera(listener, camera); }));
  EXPECT_EQ(mixer->ActiveListener().top, (platform::sound::Vector3{1, 0, 0}));

  // A velocity from elsewhere goes back to zero.
  listener.SetVelocity({1, 0, 0}, platform::sound::kApplyImmediate);
  // The camera has not changed since the last call, so this true depends on comparing the
  // listener's own velocity, not just on remembered camera values.
  EXPECT_TRUE(committed([&] { return UpdateListenerFromCamera(listener, camera); }));
  EXPECT_EQ(mixer->ActiveListener().velocity, (platform::sound::Vector3{0, 0, 0}));
}

TEST_F(EngineTest, TheEngineOwnsTheCamerasAndTheListenerFollowsTheMainOne) {
  // The default hooks go in before StartUp, so that start-up and the frame do the engine's own
  // camera and listener work.
  g_EngineSubsystemHooks = DefaultEngineSubsystemHooks();
  game_.Write("resource/kelvo/.keep", "");  // the primary resource folder
  StartUp();
  ASSERT_NE(g_pMainCamera, nullptr);
  ASSERT_NE(g_pBackgroundCamera, nullptr);
  ASSERT_NE(g_pLightCamera, nullptr);
  EXPECT_NE(engine_->m_pArchiveManager, nullptr);  // no "home.nga": folders alone
  g_pAudioControler->Initialize(nullptr);
  ASSERT_NE(g_pAudioControler->GetListener(), nullptr);
  g_pMainCamera->MoveTo(5, 6, 7, 0);
  engine_->UpdateFrame();
  EXPECT_EQ(CurrentCamera, g_pMainCamera);
  platform::sound::Vector3 position;
  g_pAudioControler->GetListener()->GetPosition(position);
  EXPECT_EQ(position, (platform::sound::Vector3{5, 6, 7}));

  // The environment faces leave the main camera as they found it.
  engine_->m_EnvironmentMapCameraPosition = {0, 50, 0};
  g_pMainCamera->SetAngleOfView(0.25f);
  // The environment position differs from the camera's (5, 6, 7), so a camera left there would
  // fail the position check. The angle of view is set beforehand for the same reason: the faces
  // must hand 0.25 back.
  engine_->RenderEnvironmentMap();
  EXPECT_EQ(g_pMainCamera->m_Position, d3dx::Vector3(5, 6, 7));
  EXPECT_FLOAT_EQ(g_pMainCamera->GetFov(), 0.25f);

  // Shutdown has to null the global camera pointers too, so that later code can tell that the
  // cameras are gone.
  engine_->Shutdown();
  EXPECT_EQ(g_pMainCamera, nullptr);
  EXPECT_EQ(g_pBackgroundCamera, nullptr);
  EXPECT_EQ(g_pLightCamera, nullptr);
  EXPECT_EQ(engine_->m_pArchiveManager, nullptr);
}

}  // namespace
