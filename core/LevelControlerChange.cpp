// The level change of the client level controller: the deferred form
// (countdown and fade-out) and the immediate one (old script unloaded, scene
// reset, level resources swapped, "autoexec" run, player placed).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/FPSCounter.h"
#include "core/FrameSteps.h"
#include "core/GameController.h"
#include "core/LevelControler.h"
#include "core/LevelControlerHooks.h"
#include "core/NotifyMessage.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "core/Script.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "online/UILogin.h"
#include "platform/os/Memory.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/Caption.h"
#include "render/EMBMWater.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "render/LensFlare.h"
#include "render/RenderContext.h"
#include "render/SimpleMeshes.h"
#include "render/SkyBox.h"
#include "render/WireBox.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/AudioControler.h"
#include "sound/SoundController.h"
#include "ui/ErogeMessage.h"
#include "ui/InputController.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"

namespace {

// The colour flash that greets a new level: opaque green, one second.
constexpr uint32_t kArrivalFlashColor = 0xFF00FF00u;
constexpr int32_t kBlurColorFlash = 3;

int32_t FrameRate() { return g_pRenderContext ? g_pRenderContext->m_FrameRate : 60; }

template <class F, class... Args>
void Call(F* hook, Args... args) {
  if (hook) hook(args...);
}

void KillObject(CObjectBase* object) {
  if (object) object->Kill();
}

void ResetObject(CObject* object) {
  if (object) object->Reset();
}

void Execute(const char* statement) {
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr);
}

// A timing period of the log object named after the level, with the phase
// as its detail.
class LevelPeriod {
 public:
  LevelPeriod(const std::string& level, const char* phase) : m_Level(level), m_Phase(phase) {
    GetStdUtils().BeginPeriod(m_Level.c_str(), m_Phase);
  }
  ~LevelPeriod() { GetStdUtils().EndPeriod(m_Level.c_str(), m_Phase); }
  LevelPeriod(const LevelPeriod&) = delete;
  LevelPeriod& operator=(const LevelPeriod&) = delete;

 private:
  std::string m_Level;
  const char* m_Phase;
};

// The login panel holds a login when its user text is not empty and its
// login value is not 0.
bool LoginHeld() { return g_LevelChangeHooks.LoginHeld && g_LevelChangeHooks.LoginHeld(); }

// A game server is configured once its host name is set.
bool ServerConfigured() { return !g_EngineParameters.serverHostName.empty(); }

CScript* FindScript(int lifetime, const char* name) {
  if (!g_pResourceController) return nullptr;
  return dynamic_cast<CScript*>(g_pResourceController->FindResource(RESOURCE_SCRIPT, lifetime, name));
}

}  // namespace

bool CLevelControler::ExecuteChangeLevel(const CChangeLevelParameters* request) {
  if (!request) return false;
  if (request->m_FadeTime > 0.0f) {
    const int32_t frames = static_cast<int32_t>(static_cast<float>(FrameRate()) * request->m_FadeTime);
    // A fade shorter than one frame changes at once rather than waiting
    // for a countdown that would never end.
    if (frames > 0) {
      DeferChangeLevel(*request, frames);
      return false;
    }
  }
  return RunChangeLevel(*request);
}

void CLevelControler::DeferChangeLevel(const CChangeLevelParameters& request, int32_t frames) {
  CStdUtils& log = GetStdUtils();
  if (log.IsEnabled()) {
    log.BeginPeriod(request.m_Name.c_str(), "ChangeLevel_");
    ++m_OpenDeferredPeriods;
  }
  m_ChangeCountdown = frames;
  Call(g_LevelChangeHooks.StartFadeOut, static_cast<const char*>(nullptr), frames, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f);
  if (&request != &m_PendingRequest) m_PendingRequest.m_Name = request.m_Name;
  m_PendingRequest.m_Position = request.m_Position;
  m_PendingRequest.m_Target = request.m_Target;
  m_PendingRequest.m_Placement = request.m_Placement;
  m_PendingRequest.m_FadeTime = request.m_FadeTime;
  m_PendingRequest.m_Vector3 = request.m_Vector3;
}

// The request is a copy: the commands and scripts that run during the change
// may replace the pending request it came from.
bool CLevelControler::RunChangeLevel(const CChangeLevelParameters request) {
  bool changed = false;
  {
    LevelPeriod whole(request.m_Name, "ChangeLevel");
    if (!IsQuitting()) {
      changed = true;
      ReportDrawStatesMet();
      WriteChangeLine(request.m_Name.c_str());
      m_LevelName = request.m_Name;
      m_LastRequest = request;
      LevelRandom.Seed();
      // A change started from the old script's own "OnUnload" text does not
      // raise the event on it again.
      if (CScript* old = m_pLevelScript; old && old != m_pUnloadingScript) {
        CScript* outer = m_pUnloadingScript;
        m_pUnloadingScript = old;
        old->CallFunction("OnUnload", nullptr, nullptr);
        m_pUnloadingScript = outer;
      }
      // The current game controller hears of the unload before the reset
      // clears it.
      if (CGameController* controller = GetCurrentGameController()) {
        NotifyMessage message;
        message.m_Kind = 4;
        controller->OnNotify(&message);
      }
      SetLevelScript(nullptr);
    } else {
      // No events while quitting, but the script goes with the level
      // resources below: it must not stay current.
      m_pLevelScript = nullptr;
    }
    m_Age = -1;
    if (g_pBitmapControler) g_pBitmapControler->SaveLastFrame();
    {
      LevelPeriod phase(request.m_Name, "Reset Objects");
      ResetScene();
    }
    {
      LevelPeriod phase(request.m_Name, "Unload Old Temporary Resource");
      if (g_pResourceController) g_pResourceController->UnloadLevelResources();
    }
    if (changed) {
      if (g_pEngine) g_pEngine->GetSceneDirectoryPath(m_SceneFolder, false);
      {
        LevelPeriod phase(request.m_Name, "Load New Temporary Resource");
        if (g_pResourceController) {
          g_pResourceController->LoadLevelResources(m_SceneFolder.c_str(), m_LevelName.c_str());
          g_pResourceController->LoadLevelKinds();
        }
      }
      {
        LevelPeriod phase(request.m_Name, "Run autoexec");
        RunAutoexec();
      }
      WarmUpFirstFrame();
      const gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
      m_DrawStatesAfterLoad = device ? device->DrawStateCount() : 0;
      m_DrawStatesCounted = device != nullptr;
      // The old level's resources and the loading's buffers are gone: their
      // pages go back to the system instead of staying with the process.
      platform::os::ReleaseFreedMemory();
    }
    // The frames go on from here: the load's own work, the warm-up and the
    // freeing of memory included, is not caught up by skipped frames.
    if (g_pFPSCounter) g_pFPSCounter->Resync();
    if (g_pBitmapControler) g_pBitmapControler->StartBlur(kBlurColorFlash, FrameRate(), kArrivalFlashColor, 0);
    if (request.m_Placement && g_pPlayers[0]) {
      g_pPlayers[0]->MoveTo(request.m_Position, 0);
      g_pPlayers[0]->SetTarget(request.m_Target, 0);
    }
  }
  // Without a game server there is nothing to log in to, and the panel,
  // which has no way out, would hold all input from here on.
  if (g_pUILogin && g_pUILogin->IsDead() && !LoginHeld() && ServerConfigured()) g_pUILogin->Open();
  m_PendingRequest.Reset();
  frame_steps::End("level load");
  return changed;
}

void CLevelControler::ReportDrawStatesMet() const {
  const gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
  if (!m_DrawStatesCounted || !device || !GetStdUtils().IsEnabled()) return;
  // A device made anew since counts from 0.
  const uint64_t now = device->DrawStateCount();
  const uint64_t met = now >= m_DrawStatesAfterLoad ? now - m_DrawStatesAfterLoad : now;
  const std::string detail = m_LevelName + ": " + std::to_string(met);
  GetStdUtils().Report("Draw states first met after the level's load", detail.c_str());
}

void CLevelControler::WarmUpFirstFrame() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer || !renderer->BeginWarmUp()) return;
  // What the first frames draw, drawn where nobody sees it, so that the
  // driver builds the programs and state variants of those draws now, not
  // in those frames: the level's background and meshes, the arrival flash,
  // the game's draws that change nothing of theirs (with what it draws
  // later, its WarmUpDraws), the overlay's, and the statistics, whose text
  // is composed here with the figures the first frame shows (its drawn
  // meshes are the background's, as far as known).
  // The figures of drawn and culled meshes are the frame's, and stay so.
  int32_t figures[std::size(g_FrameStatistics)];
  std::copy(std::begin(g_FrameStatistics), std::end(g_FrameStatistics), figures);
  // The screen scaler's switch is put back too: 2D draws leave it set.
  ScreenScaler* scaler = g_pEngine ? g_pEngine->m_pScreenScaler : nullptr;
  const int32_t scaling = scaler ? scaler->m_Scaling : 0;
  if (g_pBG && !g_pBG->IsDead()) g_pBG->Render();
  // The level's meshes as the scene passes draw them.
  for (CSimpleMeshes* actors : {g_pBGActors, g_pActors}) {
    if (!actors) continue;
    actors->Render();
    actors->RenderExtra();
  }
  renderer->WarmUpArrivalFlash();
  if (CGameController* controller = GetCurrentGameController()) controller->WarmUpDraws();
  Call(g_LevelChangeHooks.WarmUpOverlay);
  renderer->DrawStats();
  if (scaler) scaler->m_Scaling = scaling;
  std::copy(std::begin(figures), std::end(figures), g_FrameStatistics);
  renderer->EndWarmUp();
}

void CLevelControler::ResetScene() {
  LevelChangeHooks& hooks = g_LevelChangeHooks;
  if (g_pInputController) g_pInputController->Reset();
  if (g_pAudioControler) g_pAudioControler->Reset();
  if (g_pUILogin) g_pUILogin->Close();
  KillObject(g_pCaption);
  if (g_pEngine) g_pEngine->ResetObjects();
  Call(hooks.ClearTextTextures2D);
  CLevelControlerKernel::Reset();
  CBitmapControler* renderer = g_pBitmapControler;
  if (renderer) renderer->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
  if (g_pSoundController) g_pSoundController->StopAll();
  Call(hooks.ClearTransitions);
  if (renderer) renderer->ResetScreenEffects();
  KillObject(g_pBalloon);
  g_EngineParameters.rendererReportLevel = 255;
  if (renderer) {
    renderer->SetGlareMode(0);
    renderer->SetReflectMode(0);
    renderer->SetBlurMode(0, 1);
    renderer->SetDoFMode(0);
    renderer->SetShadowMode(0);
    renderer->SetSoftShadowMode(0);
    renderer->SetEdgeBufferMode(0);
    renderer->SetEdgeDrawingMode(0);
  }
  KillObject(g_pEMBMWater);
  if (renderer) renderer->m_Light.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  Execute("Audio.BGM.SetVolume,10000");
  if (renderer) renderer->SetFog(0.0f, 0.0f);
  ResetObject(g_pBG);
  ResetObject(g_pBGLoop);
  ResetObject(g_pMainCamera);
  Call(hooks.ClearActors);
  ResetObject(g_pBackgroundCamera);
  Call(hooks.ClearBGActors);
  KillObject(g_pBG);
  ResetObject(g_pBGLoop);
  KillObject(g_pBGLoop);
  KillObject(g_pSceneAssembleror);
  Execute("GC.Setup, NULL");
  KillObject(g_pSkyBox);
  KillObject(g_pHexaSkyBox);
  KillObject(g_pGrid);
  KillObject(g_pErogeMessage);
  Call(hooks.ClearTexts2D);
  Call(hooks.ClearFrontTextures2D);
  Call(hooks.ClearBackTextures2D);
  Call(hooks.ClearTextures3D);
  Call(hooks.ClearSelector);
  ResetObject(g_pSelector);
  // The menu's Kill closes it where no close operation of its own is set.
  if (hooks.CloseSelector) {
    hooks.CloseSelector();
  } else {
    KillObject(g_pSelector);
  }
  KillObject(g_pLensFlare);
  Call(hooks.SetupLensFlare);
  KillObject(g_pStatusWindow);
  KillObject(g_pWireBox);
  ClearTemporaryObjects();
}

void CLevelControler::RunAutoexec() {
  KillObject(g_pSceneAssembleror);
  CScript* script = FindScript(RESOURCE_LEVEL, "autoexec");
  if (!script) script = FindScript(RESOURCE_PRIMARY, "autoexec");
  if (!script) return;
  script->Reset();
  m_pLevelScript = script;
  m_Age = -1;
  script->Reset();
  script->CallFunction("OnLoad", nullptr, nullptr);
}
