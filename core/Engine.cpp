/*
 * Defines the engine's global state and builds its objects in stages. The constructor resets the
 * shared settings, Initialize() makes the interpreter and the scaler, and CreateSubsystems() adds
 * the window layer, renderer control, input and audio. CreateLevelObjects() and CreateObjects()
 * then fill the remaining global pointers, registering windows and input listeners with the
 * controllers made earlier. Subsystems outside this code are reached through optional hooks, while
 * console commands reach back in through g_ConsoleHooks. The stages depend on their order, because
 * later ones use pointers that earlier ones set.
 */
#include "core/Engine.h"

#include <ctime>

#include "core/ConsoleMetaCommands.h"
#include "core/EngineSubsystemHooks.h"
#include "core/FPSCounter.h"
#include "core/Form.h"
#include "core/NewSingleton.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "games/DemoGameController.h"
#include "games/DungeonGameController.h"
#include "games/EroGameController.h"
#include "games/FPSGameController.h"
#include "games/MineSweeperGameController.h"
#include "games/PFShootingGameController.h"
#include "games/PhaseGameController.h"
#include "games/Player.h"
#include "games/RunGameController.h"
#include "games/ShootingGameController.h"
#include "games/TPSGameController.h"
#include "online/UILogin.h"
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
#include "ui/InputController.h"
#include "ui/MouseCursor.h"
#include "ui/OSBarWindow.h"
#include "ui/ProgressBar.h"
#include "ui/Selector.h"
#include "ui/SkillWindow.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"
#include "ui/WindowController.h"

CEngine* g_pEngine = nullptr;
uint32_t g_FrameCounter = 0;
int32_t g_FrameStatistics[4] = {};
std::string g_WindowTitle;
std::string g_UserName = "Kelvo";
d3dx::Vector3 g_ParticleGravity(0.0f, -0.004f, 0.0f);
std::vector<CObject*> TemporaryObjectList;
std::vector<CObject*> LiveObjectList;
CFPSCounter* g_pFPSCounter = nullptr;

namespace {

void Report(const char* line) { GetStdUtils().Report(line); }

}  // namespace

CEngine::CEngine() {
  g_pEngine = this;
  // Assigning a default object changes the settings in place. The engine's reference members, such
  // as m_SceneDirectory and m_Language, are bound to these same fields and so see the defaults at
  // once.
  g_EngineParameters = EngineParameters{};
  g_RendererEngineSettings.permissions = RenderPermissions{};
  g_RendererEngineSettings.sizes = RenderBufferSizes{};
  // The halves are stored values, not computed on reading, so a change of the virtual size must
  // set all four fields together.
  g_ScreenMetrics.virtualWidth = 1024;
  g_ScreenMetrics.virtualHeight = 768;
  g_ScreenMetrics.halfVirtualWidth = 512;
  g_ScreenMetrics.halfVirtualHeight = 384;
  // At this point none of the creation stages has run for this engine, so the reset comes before
  // its singletons exist.
  ResetObjects();
}

CEngine::~CEngine() {
  // The pointer is cleared only while it still names this object; if a second engine has been
  // constructed since, its pointer survives.
  if (g_pEngine == this) g_pEngine = nullptr;
}

void CEngine::Initialize() {
  // The seed is the time in whole seconds, so two starts within the same second get the same seed.
  // Without the hook nothing is seeded here.
  if (g_EngineSubsystemHooks.SeedEngineRandom)
    g_EngineSubsystemHooks.SeedEngineRandom(static_cast<uint32_t>(std::time(nullptr)));
  g_pSceneAssembleror = NewSingleton<CSceneAssembleror>("CSceneAssembleror");
  m_pScreenScaler = NewSingleton<ScreenScaler>("ScreenScaler");
}

void CEngine::CreateSubsystems() {
  EngineSubsystemHooks& hooks = g_EngineSubsystemHooks;
  // The archive is optional: without it resources come from folders alone.
  const std::string homeArchive = GetStdUtils().ProgramFolder() + "home.nga";
  // The path belongs to a local string and is valid only until this function returns; a hook that
  // needs it longer must copy it.
  if (hooks.CreateArchiveManager) hooks.CreateArchiveManager(homeArchive.c_str());
  // COM initialisation has no counterpart here.
  if (hooks.InitDirectionConstants) hooks.InitDirectionConstants();
  if (hooks.CreateLoadingQueue) hooks.CreateLoadingQueue();
  g_pWindowController = NewSingleton<CWindowController>("CWindowController");
  // A lambda without captures converts to the plain function pointer the hook holds. It therefore
  // reads the global at each call, and the test makes the command do nothing while there is no
  // window controller.
  g_ConsoleHooks.ShowWindowLayer = [] {
    if (g_pWindowController) g_pWindowController->Show();
  };
  g_ConsoleHooks.HideWindowLayer = [] {
    if (g_pWindowController) g_pWindowController->Hide();
  };
  if (hooks.CreateResourceController) hooks.CreateResourceController();
  if (hooks.CreateCameras) hooks.CreateCameras();
  g_pBitmapControler = NewSingleton<CBitmapControler>("CBitmapControler");
  // "/test light" sets the renderer's point light 0.
  g_ConsoleHooks.SetPointLight = [](int light, const float d[3], const float s[3], const float a[3],
                                    const float p[3], float range) {
    // Negative numbers are refused before the cast, since -1 would turn into light 4294967295.
    if (!g_pBitmapControler || light < 0) return;
    g_pBitmapControler->SetPointLight(static_cast<uint32_t>(light), d3dx::Vector3(d[0], d[1], d[2]),
                                      d3dx::Vector3(s[0], s[1], s[2]), d3dx::Vector3(a[0], a[1], a[2]),
                                      d3dx::Vector3(p[0], p[1], p[2]), range);
  };
  g_pInputController = NewSingleton<CInputController>("CInputController");
  // This filter is registered before the one CreateObjects() adds for the mouse cursor.
  g_pInputController->AddInputFilter(&CEngine::TakeWindowKeys);
  g_pTransitionController = NewSingleton<CTransitionController>("CTransitionController");
  g_pProgressBar = NewSingleton<CProgressBar>("CProgressBar");
  CPosition2D& bar = g_pProgressBar->m_Rect;
  bar.m_X = 16;
  // With the constructor's 1024 x 768 virtual size the bar gets y 744 and width 896. The sizes are
  // read once here, so a later change of the virtual size does not move the bar.
  bar.m_Y = g_ScreenMetrics.virtualHeight - 24;
  // A virtual width of exactly 128 would give a zero width; the bar then keeps the width it was
  // constructed with.
  if (g_ScreenMetrics.virtualWidth - 128 != 0) bar.m_Width = g_ScreenMetrics.virtualWidth - 128;
  bar.m_Height = 8;
  g_pBalloon = NewSingleton<CBalloon>("CBalloon");
  // The 1 ms timer resolution is what the host's sleeps give already.
  SaveDesktopWindowPlacements();
  g_pAudioControler = NewSingleton<CAudioControler>("CAudioControler");
}

// The two level controllers come from hooks and may be left out, but their log lines are written
// either way. The windows are handed to the window controller that CreateSubsystems() made;
// without one they still exist but are not registered.
void CreateLevelObjects() {
  EngineSubsystemHooks& hooks = g_EngineSubsystemHooks;
  if (hooks.CreateServerLevelController) hooks.CreateServerLevelController();
  Report("new ServerLC");
  if (hooks.CreateClientLevelController) hooks.CreateClientLevelController();
  Report("new ClientLC");
  g_pSkillWindow = NewSingleton<CSkillWindow>("CSkillWindow");
  if (g_pWindowController) g_pWindowController->AddWindow(g_pSkillWindow);
  g_pOSBarWindow = NewSingleton<COSBarWindow>("COSBarWindow");
  if (g_pWindowController) g_pWindowController->AddFrontWindow(g_pOSBarWindow);
  Report("new CWC");
  // All sixteen first, then each killed: every slot starts with a dead unit.
  for (CPlayer*& player : g_pPlayers) player = NewSingleton<CPlayer>("CPlayer");
  for (CPlayer* player : g_pPlayers) player->Kill();
  Report("new ClientPlayers");
}

// Runs after CreateSubsystems(), whose input controller receives the listeners here; each
// registration is skipped if there is none. The log lines mostly follow the creation they name, so
// the last one written shows how far start-up came.
void CEngine::CreateObjects() {
  g_pUISystemDialog = NewSingleton<CUISystemDialog>("CUISystemDialog");
  // Closed at once, so the dialog does not start out open.
  g_pUISystemDialog->Close();
  g_pUILogin = NewSingleton<CUILogin>("CUILogin");
  g_pTextTexture = NewSingleton<CTextTexture>("CTextTexture", 512, 512);
  g_pTextTexture->SetFontHeight(16);
  g_pParticleEffects = NewSingleton<CParticleEffects>("CParticleEffects");
  g_pTextureTextDebugger = NewSingleton<CTextureTextDebugger>("CTextureTextDebugger");
  g_pStatusWindow = NewSingleton<CStatusWindow>("CStatusWindow");
  if (g_pInputController) g_pInputController->AddListener(g_pStatusWindow);
  g_pRectangleShadow = NewSingleton<CRectangleShadow>("CRectangleShadow");
  g_pEMBMWater = NewSingleton<CEMBMWater>("CEMBMWater");
  g_pBG = NewSingleton<CBG>("CBG");
  g_pBGLoop = NewSingleton<CBGLoop>("CBGLoop");
  g_pBGLoop->Reset();
  // Kill() has to follow Reset() so that the dead state is the one that remains.
  g_pBGLoop->Kill();  // hidden until "BGLoop.Show"
  g_pFPSCounter = NewSingleton<CFPSCounter>("CFPSCounter");
  Report("new CFPSCounter");
  g_pLineParticles = NewSingleton<CLineParticles>("CLineParticles");
  Report("new CLineParticles");
  g_pBombs = NewSingleton<CBombs>("CBombs");
  Report("new CBombs");
  g_pTriangleParticles = NewSingleton<CTriangleParticles>("CTriangleParticles");
  Report("new CTriangleParticles");
  g_pFader = NewSingleton<CFader>("CFader");
  Report("new CFader");
  g_pSkyBox = NewSingleton<CSkyBox>("CSkyBox");
  Report("new CSkybox");
  g_pHexaSkyBox = NewSingleton<CHexaSkyBox>("CHexaSkyBox");
  Report("new CHexaSkyBox");
  g_pSoundController = NewSingleton<CSoundController>("CSoundController");
  Report("new CSounds");
  g_pLensFlare = NewSingleton<CLensFlare>("CLensFlare");
  g_pGrid = NewSingleton<CGrid>("CGrid");
  Report("new CGrid");
  g_pWireBox = NewSingleton<CWireBox>("CWireBox");
  g_pEffector = NewSingleton<CEffector>("CEffector");
  Report("new CEffector");
  g_pDamegeMarker = NewSingleton<CDamegeMarker>("CDamegeMarker");
  Report("new CDamegeMarker");
  g_pSimpleTexts2D = NewSingleton<CSimpleTexts2D>("CSimpleTexts2D");
  Report("new CSimpleTexts2D");
  g_pSimpleTextTextures2D = NewSingleton<CSimpleTextTextures2D>("CSimpleTextTextures2D");
  // The front and back lists are two objects of one class, told apart only by the global that
  // holds them.
  g_pSimpleTextures2DFront = NewSingleton<CSimpleTextures2D>("CSimpleTextures2D");
  Report("new CSimpleTexts2D(front)");
  g_pSimpleTextures2DBack = NewSingleton<CSimpleTextures2D>("CSimpleTextures2D");
  Report("new CSimpleTexts2D(back)");
  g_pSimpleTextures = NewSingleton<CSimpleTextures>("CSimpleTextures");
  Report("new CSimpleTextures");
  // Both mesh lists log the same "new Actors" line; the first stands for g_pActors, the second for
  // g_pBGActors.
  g_pActors = NewSingleton<CSimpleMeshes>("CSimpleMeshes");
  Report("new Actors");
  g_pBGActors = NewSingleton<CSimpleMeshes>("CSimpleMeshes");
  Report("new Actors");
  g_pCrashGlass = NewSingleton<CCrashGlass>("CCrashGlass");
  Report("new CCrashGlass");
  g_pMouseCursor = NewSingleton<CMouseCursor>("CMouseCursor");
  if (g_pInputController) {
    g_pInputController->AddFixedListener(g_pMouseCursor);
    g_pInputController->AddInputFilter(&CMouseCursor::TakeWindowClick);
  }
  // This controller is kept in an engine member, the other game controllers in globals. Nothing in
  // this function makes one of them current.
  m_pEroGameController = NewSingleton<CEroGameController>("CEroGameController");
  g_pDemoGameController = NewSingleton<CDemoGameController>("CDemoGameController");
  g_pShootingGameController = NewSingleton<CShootingGameController>("CShootingGameController");
  g_pPFShootingGameController = NewSingleton<CPFShootingGameController>("CPFShootingGameController");
  g_pMineSweeperGameController = NewSingleton<CMineSweeperGameController>("CMineSweeperGameController");
  g_pDungeonGameController = NewSingleton<CDungeonGameController>("CDungeonGameController");
  g_pFPSGameController = NewSingleton<CFPSGameController>("CFPSGameController");
  g_pPhaseGameController = NewSingleton<CPhaseGameController>("CPhaseGameController");
  g_pTPSGameController = NewSingleton<CTPSGameController>("CTPSGameController");
  g_pRunGameController = NewSingleton<CRunGameController>("CRunGameController");
  g_pSelector = NewSingleton<CSelector>("CSelector");
  if (g_pInputController) g_pInputController->AddListener(g_pSelector);
  Report("new CSelector");
  // From here the line is logged before the object is made, so "new CCaption" or "new
  // CErogeMessage" as the last entry means that construction had begun, not that it finished.
  Report("new CCaption");
  g_pCaption = NewSingleton<CCaption>("CCaption");
  Report("new CErogeMessage");
  g_pErogeMessage = NewSingleton<CErogeMessage>("CErogeMessage");
  if (g_pInputController) g_pInputController->AddListener(g_pErogeMessage);
  // Set only now because the message window has just been created; until then "/system
  // Eroge.MessageSpeed" finds a null hook and does nothing. With the value 4, the hook stores 4 in
  // m_MessageSpeed and logs "Eroge.MessageSpeed set to 4". The value is not range-checked, and
  // text that is not a number arrives as 0.
  g_ConsoleHooks.SetMessageSpeed = [](int pixelsPerFrame) {
    if (g_pErogeMessage) g_pErogeMessage->m_MessageSpeed = pixelsPerFrame;
    char line[64];
    std::snprintf(line, sizeof line, "Eroge.MessageSpeed set to %d", pixelsPerFrame);
    Report(line);
  };
  // The buffer is made in this stage because the devices are set up between CreateSubsystems() and
  // CreateLevelObjects().
  g_pGrid->CreateVertexBuffer();
  // Loading comes last, so the hook can count on every object created above.
  if (g_EngineSubsystemHooks.LoadPrimaryResources) g_EngineSubsystemHooks.LoadPrimaryResources();
}

// Each part is skipped when its object does not exist. The cursor takes the halves of the render
// size, not of the virtual size: at a render width of 640 it starts at x 320, although the virtual
// centre is 512.
void PlaceStartupWindows() {
  if (g_pOSBarWindow) g_pOSBarWindow->Activate();
  if (g_pMouseCursor) {
    g_pMouseCursor->m_Position.m_X = g_ScreenMetrics.halfRenderWidth;
    g_pMouseCursor->m_Position.m_Y = g_ScreenMetrics.halfRenderHeight;
  }
}
