/*
 * Swaps the engine's singletons and hooks for ones that write short names into one shared trace,
 * and builds and clears the engine around each test. StartUp has to come before TraceSingletons,
 * which dereferences objects that start-up leaves behind; TraceHooks only fills the two hook
 * tables. From then on calls reach the trace through Note, which drops entries while no trace is
 * set. The engine pointer, hooks, metrics and players are process-wide, so SetUp and TearDown put
 * them into a known state for the next test.
 */
#include "tests/core/EngineTestSupport.h"

#include "core/FPSCounter.h"
#include "core/SceneAssembleror.h"
#include "games/DemoGameController.h"
#include "games/DungeonGameController.h"
#include "games/EroGameController.h"
#include "games/FPSGameController.h"
#include "games/MineSweeperGameController.h"
#include "games/PFShootingGameController.h"
#include "games/PhaseGameController.h"
#include "games/RunGameController.h"
#include "games/ShootingGameController.h"
#include "games/TPSGameController.h"
#include "online/UILogin.h"
#include "platform/input/InputFeed.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "render/Bombs.h"
#include "render/Caption.h"
#include "render/CrashGlass.h"
#include "render/DamegeMarker.h"
#include "render/EMBMWater.h"
#include "render/Effector.h"
#include "render/Fader.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "render/LensFlare.h"
#include "render/LineParticles.h"
#include "render/ParticleEffects.h"
#include "render/RectangleShadow.h"
#include "render/SimpleMeshes.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTexts2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"
#include "render/SkyBox.h"
#include "render/TextureTextDebugger.h"
#include "render/TransitionController.h"
#include "render/TriangleParticles.h"
#include "render/WireBox.h"
#include "resources/TextTexture.h"
#include "sound/AudioControler.h"
#include "sound/SoundController.h"
#include "ui/ErogeMessage.h"
#include "ui/MouseCursor.h"
#include "ui/ProgressBar.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"
#include "ui/WindowController.h"

namespace kelvo_test {
namespace {

// Traced does not override DrawUnderGlare, so this pass needs its own note to show up in the
// trace.
class TracedTextTextures : public Traced<CSimpleTextTextures2D> {
 public:
  using Traced::Traced;
  void DrawUnderGlare() override { Note(name_ + ".UnderGlare"); }
};

// Polling only leaves a note here, so a traced frame does not run the login's own PollRequest.
class TracedLogin : public Traced<CUILogin> {
 public:
  using Traced::Traced;
  void PollRequest() override { Note(name_ + ".Poll"); }
};

// Replace constructs its replacement from a name alone, so the two sizes the base constructor
// takes are fixed here.
class TracedTextTexture : public DeleteTraced<CTextTexture> {
 public:
  explicit TracedTextTexture(std::string name) : DeleteTraced(std::move(name), 512, 512) {}
};

}  // namespace

// Replace builds the traced object first, swaps it into the input controller's lists and the
// global, and deletes the old one last. The old objects are the untraced ones from start-up, so
// their deletion leaves no "~name" entry. The fresh objects have only their constructor's state,
// so whatever start-up set on the old ones must be set again here if a test needs it.
void TraceSingletons() {
  Replace<Traced<CUISystemDialog>>(g_pUISystemDialog, "dialog");
  Replace<TracedLogin>(g_pUILogin, "login");
  Replace<Traced<CParticleEffects>>(g_pParticleEffects, "particles");
  Replace<Traced<CBalloon>>(g_pBalloon, "balloon");
  Replace<Traced<CTextureTextDebugger>>(g_pTextureTextDebugger, "debugger");
  Replace<Traced<CStatusWindow>>(g_pStatusWindow, "status");
  Replace<Traced<CRectangleShadow>>(g_pRectangleShadow, "rectShadow");
  Replace<TracedTextTexture>(g_pTextTexture, "textTexture");
  Replace<Traced<CProgressBar>>(g_pProgressBar, "progress");
  Replace<Traced<CEMBMWater>>(g_pEMBMWater, "water");
  Replace<Traced<CBGLoop>>(g_pBGLoop, "bgloop");
  Replace<Traced<CBG>>(g_pBG, "bg");
  Replace<Traced<CSimpleTextures>>(g_pSimpleTextures, "textures3d");
  Replace<TracedTextTextures>(g_pSimpleTextTextures2D, "textTextures2d");
  Replace<DeleteTraced<CSceneAssembleror>>(g_pSceneAssembleror, "interpreter");
  Replace<Traced<CSelector>>(g_pSelector, "selector");
  // The menu and the status window are closed after construction; the frame
  // traces them open, so that every pass reaches them.
  g_pSelector->m_State = OBJECT_ALIVE;
  g_pStatusWindow->m_State = OBJECT_ALIVE;
  // This controller is held by a member of the engine, not by a global of its own, so g_pEngine
  // must be set.
  Replace<TracedController<CEroGameController>>(g_pEngine->m_pEroGameController, "eroGC");
  Replace<TracedController<CDemoGameController>>(g_pDemoGameController, "demoGC");
  Replace<TracedController<CPhaseGameController>>(g_pPhaseGameController, "phaseGC");
  Replace<TracedController<CMineSweeperGameController>>(g_pMineSweeperGameController, "mineGC");
  Replace<TracedController<CPFShootingGameController>>(g_pPFShootingGameController, "pfsGC");
  Replace<TracedController<CFPSGameController>>(g_pFPSGameController, "fpsGC");
  Replace<TracedController<CTPSGameController>>(g_pTPSGameController, "tpsGC");
  Replace<TracedController<CRunGameController>>(g_pRunGameController, "runGC");
  Replace<TracedController<CDungeonGameController>>(g_pDungeonGameController, "dungeonGC");
  Replace<TracedController<CShootingGameController>>(g_pShootingGameController, "shootingGC");
  Replace<Traced<CWindowController>>(g_pWindowController, "wc");
  // Replace carries over the input controller's lists only. The windows known to the old window
  // controller have to be registered again, the skill window in the normal list and the bar in the
  // front list.
  g_pWindowController->AddWindow(g_pSkillWindow);
  g_pWindowController->AddFrontWindow(g_pOSBarWindow);
  Replace<Traced<CMouseCursor>>(g_pMouseCursor, "cursor");
  Replace<Traced<CLineParticles>>(g_pLineParticles, "lines");
  Replace<DeleteTraced<CFPSCounter>>(g_pFPSCounter, "fps");
  Replace<DeleteTraced<CAudioControler>>(g_pAudioControler, "audio");
  Replace<Traced<CFader>>(g_pFader, "fader");
  Replace<Traced<CSkyBox>>(g_pSkyBox, "sky");
  Replace<Traced<CHexaSkyBox>>(g_pHexaSkyBox, "hexaSky");
  Replace<Traced<CBombs>>(g_pBombs, "bombs");
  Replace<Traced<CTriangleParticles>>(g_pTriangleParticles, "tri");
  Replace<Traced<CLensFlare>>(g_pLensFlare, "flare");
  Replace<Traced<CSoundController>>(g_pSoundController, "sounds");
  Replace<Traced<CGrid>>(g_pGrid, "grid");
  Replace<Traced<CWireBox>>(g_pWireBox, "wire");
  // Created hidden, these are shown so that every pass of theirs is traced.
  for (CObject* shown : std::initializer_list<CObject*>{g_pEMBMWater, g_pLensFlare, g_pGrid, g_pWireBox})
    shown->Revive();
  Replace<Traced<CSimpleMeshes>>(g_pActors, "actors");
  Replace<Traced<CSimpleMeshes>>(g_pBGActors, "bgActors");
  Replace<Traced<CEffector>>(g_pEffector, "effector");
  Replace<Traced<CDamegeMarker>>(g_pDamegeMarker, "damage");
  Replace<Traced<CCaption>>(g_pCaption, "caption");
  Replace<Traced<CSimpleTexts2D>>(g_pSimpleTexts2D, "texts2d");
  Replace<Traced<CSimpleTextures2D>>(g_pSimpleTextures2DFront, "front2d");
  Replace<Traced<CSimpleTextures2D>>(g_pSimpleTextures2DBack, "back2d");
  Replace<Traced<CErogeMessage>>(g_pErogeMessage, "eroge");
  Replace<Traced<CCrashGlass>>(g_pCrashGlass, "crash");
  Replace<Traced<CTransitionController>>(g_pTransitionController, "transition");
  {
    // The new input controller takes over the listener lists.
    auto listeners = g_pInputController->m_Listeners;
    auto fixed = g_pInputController->m_FixedListeners;
    auto modal = g_pInputController->m_ModalStack;
    Replace<DeleteTraced<CInputController>>(g_pInputController, "input");
    g_pInputController->m_Listeners = listeners;
    g_pInputController->m_FixedListeners = fixed;
    g_pInputController->m_ModalStack = modal;
  }
  for (int i = 0; i < CPlayer::kSlotCount; ++i) {
    // The longest name is "p15", four bytes with its terminator.
    char name[8];
    std::snprintf(name, sizeof name, "p%d", i);
    Replace<Traced<CPlayer>>(g_pPlayers[i], name);
  }
}

// The hook lambdas capture nothing, so they reach the modes through this one static object. A test
// may change a mode after TraceHooks and the next hook call sees it. SetUp resets the object, so
// modes do not leak from one test into the next.
PassModes& Modes() {
  static PassModes modes;
  return modes;
}

// Assigns the hooks one by one; a hook not named here keeps what it had, which after SetUp is the
// default. The getters for modes answer without a note, so the trace lists the steps taken and not
// the questions asked.
void TraceHooks() {
  EngineRendererHooks& r = g_EngineRendererHooks;
  r.Update = [] { Note("R:Update"); };
  r.IsBlinking = [] { return Modes().blinking; };
  r.GetBlinkToggle = [] { return Modes().blinkToggle; };
  r.GetReflectMode = [] { return Modes().reflect; };
  r.GetShadowMode = [] { return Modes().shadow; };
  r.GetGlareMode = [] { return Modes().glare; };
  r.GetEnvMapMode = [] { return Modes().envMap; };
  r.GetSoftShadowMode = [] { return Modes().softShadow; };
  r.GetEdgeBufferMode = [] { return Modes().edgeBuffer; };
  r.GetBufferViewMode = [] { return Modes().bufferView; };
  r.HasEnvironmentCube = [] { return Modes().cube; };
  r.BeginReflectionPass = [] { Note("R:BeginReflection"); };
  r.EndReflectionPass = [] { Note("R:EndReflection"); };
  r.BeginShadowMapPass = [] { Note("R:BeginShadowMap"); };
  r.BeginGlarePass = [] { Note("R:BeginGlare"); };
  // The colour is written as eight hex digits: kind 1, c 0, d 1 and colour 0xFF000000 give
  // "R:Target1,0,1,FF000000". Even with three 11-character numbers the entry needs 53 bytes, so
  // the buffer does not cut it.
  r.SelectRenderTarget = [](int32_t kind, int32_t c, int32_t d, uint32_t color) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "R:Target%d,%d,%d,%08X", kind, c, d, color);
    Note(buf);
  };
  // Here the colour is a signed decimal, unlike in SelectRenderTarget: the bits FF000000 appear as
  // -16777216.
  r.Clear = [](int32_t c, int32_t d, int32_t color) {
    Note("R:Clear" + std::to_string(c) + "," + std::to_string(d) + "," + std::to_string(color));
  };
  r.BeginEnvironmentFace = [](int32_t face) { Note("R:Face" + std::to_string(face)); };
  r.PopRenderTarget = [] { Note("R:PopTarget"); };
  r.ComposeEdge = [] { Note("R:ComposeEdge"); };
  r.ComposeSoftShadow = [] { Note("R:ComposeSoftShadow"); };
  r.DrawBufferView = [](int32_t mode) { Note("R:BufferView" + std::to_string(mode)); };
  r.DrawStats = [] { Note("R:DrawStats"); };
  r.End3DScene = [](int32_t save) { Note("R:End3DScene" + std::to_string(save)); };
  r.StretchLastFrame = [](int32_t w, int32_t h) { Note("R:StretchLastFrame" + std::to_string(w) + "x" + std::to_string(h)); };

  EngineSubsystemHooks& s = g_EngineSubsystemHooks;
  s.PollLoadingQueue = [] { Note("S:PollQueue"); };
  s.DeleteLoadingQueue = [] { Note("S:~queue"); };
  s.DeleteResourceController = [] { Note("S:~resources"); };
  s.DestroyArchiveManager = [] { Note("S:~archives"); };
  s.DeleteLightCamera = [] { Note("C:~light"); };
  s.DeleteMainCamera = [] { Note("C:~main"); };
  s.DeleteBackgroundCamera = [] { Note("C:~background"); };
  s.UpdateSceneCameras = [] { Note("C:UpdateScene"); };
  s.UpdateMainCamera = [] { Note("C:UpdateMain"); };
  s.PrepareLightCamera = [] { Note("C:PrepareLight"); };
  // The vectors are dropped, so the trace shows when the environment camera is used but not where
  // it stands or looks.
  s.BeginEnvironmentCamera = [](const d3dx::Vector3&) { Note("C:BeginEnv"); };
  s.AimEnvironmentCamera = [](const d3dx::Vector3&, const d3dx::Vector3&) { Note("C:AimEnv"); };
  s.EndEnvironmentCamera = [] { Note("C:EndEnv"); };
  s.UpdateLevelController = [] { Note("L:Update"); };
  s.RenderLevelController = [] { Note("L:Render"); };
  s.RenderLevelController2D = [] { Note("L:Render2D"); };
  s.RunInterpreterFrame = [] { Note("S:Interpreter"); };
}

// The metrics are saved before the engine is constructed, because the engine brings its own
// virtual size into force. Hooks and modes are cleared before that too, so construction cannot
// reach lambdas from an earlier test. The log object comes first of the three and is released
// last.
void EngineTest::SetUp() {
  savedMetrics_ = g_ScreenMetrics;
  g_EngineRendererHooks = {};
  g_EngineSubsystemHooks = {};
  Modes() = {};
  log_ = std::make_unique<CStdUtils>();
  draw_ = std::make_unique<ScopedDrawContext>();
  engine_ = std::make_unique<CEngine>();
  Trace() = &trace_;
}

// The trace is detached first, so the deletions below write nothing into it. Shutdown may already
// have been called by the test; calling it again is expected to do nothing.
void EngineTest::TearDown() {
  Trace() = nullptr;
  if (engine_) engine_->Shutdown();
  // Objects still in these lists are owned by them and deleted here. The lists are global, so
  // clearing them keeps dangling pointers out of the next test.
  for (std::vector<CObject*>* list : {&TemporaryObjectList, &LiveObjectList}) {
    for (CObject* o : *list) delete o;
    list->clear();
  }
  // What the shut-down leaves to the end of the process.
  for (CPlayer*& p : g_pPlayers) {
    // Deleting null is harmless, so this also works for a test that never called StartUp. Setting
    // the slot to null matters because the array outlives the fixture.
    delete p;
    p = nullptr;
  }
  delete g_pSkillWindow;
  g_pSkillWindow = nullptr;
  delete g_pOSBarWindow;
  g_pOSBarWindow = nullptr;
  engine_.reset();
  draw_.reset();
  g_EngineRendererHooks = {};
  g_EngineSubsystemHooks = {};
  platform::input::SetFeedMode(false);
  g_ScreenMetrics = savedMetrics_;
  log_.reset();
}

// The order matters: the level objects are created between the subsystems and the remaining
// objects, and the windows can only be placed once they exist.
void EngineTest::StartUp() {
  engine_->Initialize();
  engine_->CreateSubsystems();
  CreateLevelObjects();
  engine_->CreateObjects();
  PlaceStartupWindows();
}

// Cuts the name out of each line between the fixed head and "<br>". For "Report: new CFader<br>"
// at position 0 the head is 12 long and "<br>" is found at 18, so 18 - 0 - 12 = 6 characters,
// "CFader", are taken.
std::vector<std::string> EngineTest::CreationReports() const {
  std::vector<std::string> out;
  const std::string log = ReadLog();
  const std::string head = "Report: new ";
  size_t pos = 0;
  while ((pos = log.find(head, pos)) != std::string::npos) {
    // Without a closing "<br>" the result is npos: substr then takes the rest of the log, and the
    // next search from npos ends the loop.
    size_t end = log.find("<br>", pos);
    out.push_back(log.substr(pos + head.size(), end - pos - head.size()));
    pos = end;
  }
  return out;
}

}  // namespace kelvo_test
