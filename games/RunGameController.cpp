/*
 * Runs a foot race for the unit in g_pPlayers[0] as a chain of phases: idle, countdown, reaction,
 * running, then finished or foul. OnInput turns alternating button presses into speed, and
 * OnUpdate applies that speed to the runner, counts the times and decides when a phase is over.
 * Phase changes travel as messages through OnNotify to SetPhase, which does the work of entering a
 * phase. Live input is recorded frame by frame and a replay is fed back through a second input
 * slot, so both follow the same rules. Server replies fill in the best times or start a downloaded
 * replay.
 */
#include "games/RunGameController.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/LevelControler.h"
#include "core/NotifyMessage.h"
#include "core/ScreenMetrics.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "online/PacketThreadParameters.h"
#include "online/UILogin.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/SimpleTextures2D.h"
#include "render/SpriteRequest.h"
#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "platform/os/Cp932.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"

// The static server callback and the script row reach the controller through this pointer, and
// both accept null.
CRunGameController* g_pRunGameController = nullptr;
void (*CRunGameController::s_SoundListener)(const char* name) = nullptr;

namespace {

// Every sound of the game by name; the listener hears the names.
void PlayRunSound(const char* name) {
  if (CRunGameController::s_SoundListener) CRunGameController::s_SoundListener(name);
  PlaySoundByName(name);
}

// True only in the frame the button goes down, so holding it counts once.
bool Pushed(const CInputState& now, const CInputState& before, int button) {
  return now.m_Buttons[button] && !before.m_Buttons[button];
}

// Turns seconds into whole frames, rounding down: 0.25 gives 15 frames at a rate of 60 and 7 at
// 30.
int32_t Scaled(float factor) { return static_cast<int32_t>(static_cast<float>(CRunGameController::Fps()) * factor); }

// The white texts of the HUD, in texture font 0 ("font_jp16") or 1
// ("font_jp32"). The text is never a format.
void HudText(int32_t x, int32_t y, const char* text, int32_t font) {
  if (!g_pBitmapControler) return;
  TextRequest request;
  request.x = x, request.y = y, request.font = font;
  request.text = text;
  g_pBitmapControler->DrawText(&request);
}

}  // namespace

CRunGameController::CRunGameController() {
  m_SpeedGauge.m_pOwner = this;
  m_ReplayBrowser.m_pOwner = this;
  m_MainMenu.m_pOwner = this;
  m_ReplayBrowser.Close();
  m_MainMenu.Close();
  // The manual leaves the camera to the game and ends after its last page.
  m_ManualPlayer.m_CameraControl = 0;
  m_ManualPlayer.m_CloseAtEnd = 1;
  m_ManualPlayer.Kill();
}

CRunGameController::~CRunGameController() = default;

// The result is at least 1: a missing render context or a rate of 0 or less counts as 60.
int32_t CRunGameController::Fps() {
  const int32_t rate = g_pRenderContext ? g_pRenderContext->m_FrameRate : 60;
  return rate > 0 ? rate : 60;
}

std::string CRunGameController::CurrentReplayPath() { return platform::os::ProgramFolder() + "temp\\_currentreplay.tmp"; }

// Kept apart from the recording's file so that a download does not overwrite the last recorded
// run.
std::string CRunGameController::DownloadedReplayPath() {
  return platform::os::ProgramFolder() + "temp\\_temporaryreplay.tmp";
}

// May be null; callers test it before use.
CPlayer* CRunGameController::Runner() { return g_pPlayers[0]; }

float CRunGameController::StepFactor() const {
  const float speed = m_SpeedModel.m_Speed;
  return speed >= 0.1f ? speed * 6.6666665f : 1.0f;
}

// Steps count from the last three seconds of the countdown, so speed can be built up before the
// signal although the runner is not moved until the running phase.
bool CRunGameController::InStepWindow() const {
  if (m_Phase == kCountdown) return m_Countdown <= static_cast<uint32_t>(3 * Fps());
  return m_Phase == kReaction || m_Phase == kRunning;
}

// ---------------------------------------------------------------------------
// Life

void CRunGameController::Reset() {
  CGameController::Reset();
  m_ManualPlayer.Reset();
  CloseManual();
  // Sent as a message rather than by calling Setup directly, so the base class sees the setup too.
  NotifyMessage setup;
  setup.m_Kind = kNotifySetup;
  OnNotify(&setup);
}

// The base class handles the message first, even a null one, which is then returned without
// further work.
NotifyMessage* CRunGameController::OnNotify(NotifyMessage* message) {
  CGameController::OnNotify(message);
  if (!message) return message;
  switch (message->m_Kind) {
    case kNotifyLoad:
      Load();
      break;
    case kNotifyLevelUnload:
      m_Player.Close();
      m_Recorder.End();
      // A panel left open would keep its place on the modal stack and take
      // every input of the next level.
      m_MainMenu.Close();
      m_ReplayBrowser.Close();
      CloseManual();
      break;
    case kNotifyPhase:
      // The phase number travels in the x field of the message position, where ChangePhase puts
      // it.
      SetPhase(message->m_Position.m_X);
      break;
    case kNotifySetup:
      Setup();
      break;
    default:
      break;
  }
  return message;
}

// The message is handled before this returns, so the new phase and its entry work are in place for
// the caller's next line.
void CRunGameController::ChangePhase(int32_t phase) {
  NotifyMessage change;
  change.m_Kind = kNotifyPhase;
  change.m_Position.m_X = phase;
  OnNotify(&change);
}

// Brings everything back to the idle state with the main menu open. It runs on every Reset, so
// each step must stand being repeated.
void CRunGameController::Setup() {
  if (CPlayer* runner = Runner()) {
    runner->Revive();
    runner->Reset();
    // Look-at orientation: the body turns to the target direction.
    runner->m_EulerMode = 0;
  }
  // A run may have been broken off, so any replay being read or recorded is ended first.
  m_Player.Close();
  m_Recorder.End();
  m_ReplayBrowser.Close();
  m_RaceTime = 0;
  m_ReactionTime = 0;
  m_Phase = kIdle;
  m_Countdown = 0;
  if (g_pBitmapControler) g_pBitmapControler->StopBlur();
  m_SpeedGauge.m_Rect.Set(16, g_ScreenMetrics.virtualHeight - 48, 256, 32);

  m_StepSounds.m_pRightSound = FindSound(RESOURCE_SOUND_EFFECT, "step_right");
  m_StepSounds.m_pLeftSound = FindSound(RESOURCE_SOUND_EFFECT, "step_left");
  m_StepSounds.m_StepCountdown = Scaled(0.5f);
  m_StepSounds.m_StepInterval = Scaled(0.5f);

  // The list draws each item's caption with the engine's bitmap font, which
  // has no Japanese glyphs: the English text is the caption and the
  // Japanese one the item's second text.
  m_MainMenu.ClearItems();
  m_MainMenu.AddItem(platform::os::Utf8ToCp932("スタート").c_str(), "Start", 1, 0, 0);
  m_MainMenu.AddItem(platform::os::Utf8ToCp932("リプレイの再生").c_str(), "Replay", 2, 0, 0);
  m_MainMenu.AddItem(platform::os::Utf8ToCp932("操作説明").c_str(), "Manual", 3, 0, 0);
  m_MainMenu.AddItem(platform::os::Utf8ToCp932("終了").c_str(), "Quit", 4, 0, 0);
  m_MainMenu.Close();

  if (g_pInputController) {
    auto& listeners = g_pInputController->m_LevelListeners;
    for (CObject* panel : {static_cast<CObject*>(&m_ReplayBrowser), static_cast<CObject*>(&m_MainMenu)}) {
      // The panels may still be listed from an earlier Setup; adding one twice would make it hear
      // the same input twice.
      bool listed = false;
      for (CObject* l : listeners) listed = listed || l == panel;
      if (!listed) g_pInputController->AddLevelListener(panel);
    }
  }
  m_MainMenu.Open();
  if (g_pUILogin) g_pUILogin->m_pSuccessCallback = &CRunGameController::OnServerReply;
}

void CRunGameController::Load() {
  if (CPlayer* runner = Runner()) {
    runner->LoadParameter("kelvo5");
    CPlayerParameterConst* record = runner->GetParameter();
    // The mesh pointer is read from the record on the next line, so its resources have to be
    // resolved first.
    if (record) record->ResolveResources();
    m_RunnerModel.m_pMesh = record ? record->m_pMesh : nullptr;
    m_RunnerModel.m_pSyncObject = runner;
  }
  CMesh* track = g_pResourceController
                     ? dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "track200m"))
                     : nullptr;
  // A missing resource, or one of another type, comes out of the cast as null and leaves the
  // previous mesh in place.
  if (track) m_Track.m_pMesh = track;
  m_Track.m_ShaderKind = 21;
  m_Track.m_DepthEdgeKind = 19;
  m_Track.MoveTo(0.0f, 0.0f, 0.0f, 0);
}

// ---------------------------------------------------------------------------
// A run

void CRunGameController::StartRun(int32_t mode, const char* replayPath) {
  PlayRunSound("starting");
  if (CPlayer* runner = Runner()) {
    runner->MoveTo(kStartX, 0.0f, 0.0f, 0);
    runner->m_EulerMode = 0;
    runner->SetTarget(1.0f, 0.0f, 0.0f, 0);
    runner->SetVelocity(0.0f, 0.0f, 0.0f, 0);
  }
  if (g_pMainCamera) {
    g_pMainCamera->MoveTo(0.0f, 0.0f, 0.0f, 0);
    g_pMainCamera->SetTargetMode(TARGET_POINT);
    g_pMainCamera->SetTarget(0.0f, 0.0f, 0.0f, 0);
  }
  m_SpeedModel.Reset();
  // The limits must be set before Clamp, which brings the freshly reset speed within them.
  m_SpeedModel.m_Minimum = kRunMinimum;
  m_SpeedModel.m_Maximum = kRunMaximum;
  m_SpeedModel.Clamp();
  // No foot yet: a gain needs the other foot before it, so the first step of a run adds nothing.
  m_LastFoot = -1;
  m_RaceTime = 0;
  m_ReactionTime = 0;

  const int32_t fps = Fps();
  CTexture* picture = g_pResourceController
                          ? dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, "100mrun"))
                          : nullptr;
  if (picture && g_pSimpleTextures2DFront) {
    const d3dx::Vector3 at(static_cast<float>((g_ScreenMetrics.virtualWidth - 220) / 2),
                           static_cast<float>((g_ScreenMetrics.virtualHeight - 46) / 2), 0.0f);
    g_pSimpleTextures2DFront->AddTexture(&at, picture, fps, 3 * fps, fps);
  }
  // SetPhase does nothing for the countdown beyond storing it, so the counter can be filled in
  // below before the next update reads it.
  ChangePhase(kCountdown);

  m_ReplayMode = mode;
  // Eight seconds plus a random part of up to two, so the signal cannot be timed by habit: at 60
  // frames a second, from 480 to about 600 frames.
  m_Countdown = static_cast<uint32_t>(LevelRandom.GetInt(2 * fps) + 8 * fps);
  if (mode == kReplay && replayPath) {
    // A replay that cannot be read leaves the player closed: the run then
    // goes on with no input at all. A downloaded replay is foreign data:
    // its countdown must be one this game draws, or a countdown of 0 would
    // never give the signal.
    if (m_Player.Open(replayPath)) {
      const int32_t stored = m_Player.m_Header.m_TableA[0];
      // The stored value is in frames and is judged at the current rate. At 60 it must lie between
      // 480 and 600, so a countdown of 270 drawn at 30 frames a second is refused and the random
      // one above stays.
      if (stored >= 8 * fps && stored <= 10 * fps) {
        m_Countdown = static_cast<uint32_t>(stored);
      } else {
        GetStdUtils().Caution("CRunGameController::StartRun - Invalid Replay Countdown", std::to_string(stored).c_str());
        m_Player.Close();
      }
    }
    // A replay is not recorded again, so the recorder is left alone.
    return;
  }
  m_ReplayRunner.clear();
  // The same header slot is read back when the run is replayed. Recorded inputs are matched by
  // frame, so a different countdown would shift them against the signal.
  m_Recorder.m_Header.m_TableA[0] = static_cast<int32_t>(m_Countdown);
  std::string directory, level;
  if (g_pEngine) directory = g_pEngine->m_GameDirectory;
  if (g_pLevelControler) level = g_pLevelControler->m_LevelName;
  const int32_t user = g_pUILogin ? g_pUILogin->m_UserNumber : 0;
  std::error_code ec;
  // A failure here is not reported by itself; if the file cannot be created, Begin fails and the
  // run goes on without a recording.
  std::filesystem::create_directories(platform::os::HostPath("temp"), ec);
  if (!m_Recorder.Begin(CurrentReplayPath().c_str(), directory, level, user, 0)) {
    GetStdUtils().Caution("CRunGameController::StartRun - Cannot Record Replay", CurrentReplayPath().c_str());
  }
}

// Holds what happens once on entering a phase; the work of every frame is in OnUpdate. It is
// reached through OnNotify, so use ChangePhase to switch.
void CRunGameController::SetPhase(int32_t phase) {
  m_Phase = phase;
  const int32_t fps = Fps();
  switch (phase) {
    case kRunning:
      if (g_pBitmapControler) g_pBitmapControler->StartBlur(3, Scaled(0.5f), 0xFFFFFFFFu, 1);
      break;
    case kFinished: {
      m_Player.Close();
      m_Recorder.End();
      // Times from replays do not count as bests. Lower is better, and an equal time changes
      // nothing.
      if (m_ReplayMode == kPlay) {
        if (m_RaceTime < m_PersonalBest) m_PersonalBest = m_RaceTime;
        if (m_RaceTime < m_Best) m_Best = m_RaceTime;
      }
      if (g_pBitmapControler) g_pBitmapControler->StopBlur();
      PlayRunSound("goal");
      PlayRunSound("slip");
      // Lets the speed fall to a standstill after the finish; StartRun sets the running minimum
      // again.
      m_SpeedModel.m_Minimum = 0.0f;
      m_ReplayBrowser.PrepareSave(static_cast<int32_t>(m_RaceTime), g_pUILogin ? g_pUILogin->m_UserNumber : 0);
      // The player's own run leads on to the replay browser and a replay leads back to the main
      // menu, both with a delay of three seconds.
      if (m_ReplayMode == kPlay) {
        m_ReplayBrowser.Close();
        m_ReplayBrowser.Delay(3 * fps);
      } else {
        m_MainMenu.Close();
        m_MainMenu.Delay(3 * fps);
      }
      break;
    }
    case kFoul:
      PlayRunSound("inu_damage");
      m_MainMenu.Close();
      m_MainMenu.Delay(3 * fps);
      break;
    default:
      break;
  }
}

void CRunGameController::OnUpdate() {
  CObject::OnUpdate();
  m_SpeedGauge.Update();
  m_MainMenu.Update();
  m_ReplayBrowser.Update();
  m_ManualPlayer.Update();
  m_RunnerModel.Update();

  const int32_t fps = Fps();
  CPlayer* runner = Runner();
  // Copied once, so the finish test, the camera and the light of this frame agree on where the
  // runner is.
  const d3dx::Vector3 at = runner ? *runner->GetWorldPosition() : d3dx::Vector3(0.0f, 0.0f, 0.0f);

  // A player who does not press the start button is set running after one second.
  if (m_Phase == kReaction && m_ReactionTime >= static_cast<uint32_t>(fps)) ChangePhase(kRunning);
  // While the runner waits in the ready pose, the motion time follows the speed built up above the
  // minimum: 0.1 above it gives 1.4.
  if (m_Phase == kCountdown) m_RunnerModel.m_MotionTime = (m_SpeedModel.m_Speed - m_SpeedModel.m_Minimum) * 14.0f;
  if (m_Phase == kReaction || m_Phase == kRunning) {
    // The reaction time is part of the race time: 12 frames of reaction and 600 of running make
    // 612.
    if (m_Phase == kReaction) ++m_ReactionTime;
    ++m_RaceTime;
    if (at.x >= kFinishX) ChangePhase(kFinished);
  }
  // Placed after the timing block, so the frame that gives the signal is not counted; both times
  // start on the next one.
  if (m_Phase == kCountdown && m_Countdown > 0) {
    --m_Countdown;
    const uint32_t left = m_Countdown;
    // At 60 frames a second the warning sounds fall at 180, 120 and 60 frames left.
    if (left == static_cast<uint32_t>(3 * fps) || left == static_cast<uint32_t>(2 * fps) ||
        left == static_cast<uint32_t>(fps)) {
      PlayRunSound("countdown_0");
    }
    if (left == 0) {
      ChangePhase(kReaction);
      PlayRunSound("countdown_1");
    }
  }

  UpdateCamera(at);
  if (g_pMainCamera) g_pMainCamera->UpdateView();

  if (m_Phase == kRunning) {
    m_StepSounds.Update();
    // Faster running shortens the gap between steps: at 60 frames a second, about 12 frames at
    // speed 0.15 and 6 at 0.3.
    const int32_t interval = static_cast<int32_t>(static_cast<float>(fps) * 0.2f / StepFactor());
    m_StepSounds.m_StepInterval = interval;
    // A countdown started at a slower pace is cut down, so a gain in speed is heard at once.
    if (interval < m_StepSounds.m_StepCountdown) m_StepSounds.m_StepCountdown = interval;
  }
  if (runner && m_Phase == kRunning) runner->SetVelocity(m_SpeedModel.m_Speed, 0.0f, 0.0f, 0);
  if (runner && m_Phase == kFinished) {
    m_SpeedModel.Scale(kFinishDecay);
    runner->SetVelocity(m_SpeedModel.m_Speed, 0.0f, 0.0f, 0);
  }
  // The decay applies in every phase, so speed has to be renewed by stepping. After the finish it
  // comes on top of kFinishDecay.
  m_SpeedModel.Scale(kDecay);
  UpdateRunnerMotion();

  if (g_pBitmapControler) {
    CLight& light = g_pBitmapControler->m_Light;
    light.MoveTo(at.x, at.y + 4.0f, at.z - 2.0f, 0);
    light.SetTargetMode(TARGET_POINT);
    light.SetTarget(at.x, at.y + 1.0f, at.z, 0);
  }
}

void CRunGameController::UpdateCamera(const d3dx::Vector3& p) {
  CCamera* camera = g_pMainCamera;
  if (!camera) return;
  d3dx::Vector3 eye;
  const d3dx::Vector3 target(p.x, p.y + 0.5f, p.z);
  // Rotation about y by a x pi, a full turn in 4000 frames.
  auto turned = [this](float x, float y, float z) {
    const float a = static_cast<float>(m_Age) * 0.0005f;
    if (a == 0.0f) return d3dx::Vector3(x, y, z);
    const float c = std::cos(a * 3.14159265f), s = std::sin(a * 3.14159265f);
    return d3dx::Vector3(x * c + z * s, y, -x * s + z * c);
  };
  switch (m_Phase) {
    case kFinished:
      eye = p + turned(1.0f, 0.5f, -2.0f);
      break;
    case kCountdown:
      eye = p + d3dx::Vector3(-0.5f, 0.5f, -2.0f);
      break;
    case kReaction:
    case kRunning: {
      // Runs from 0 at x = -50 to 1 at x = 50. The camera starts 0.5 behind and 0.5 above the
      // runner and ends 1.5 behind and 1.0 above.
      const float q = (p.x + 50.0f) * 0.01f;
      eye = p + d3dx::Vector3(-(q + 0.5f), 0.5f * q + 0.5f, -0.5f);
      break;
    }
    default:
      eye = p + turned(1.0f, 1.0f, -2.0f);
      break;
  }
  // The camera is given a tenth of a second to reach each new goal, which softens the jump between
  // the views of two phases.
  const int32_t frames = Scaled(0.1f);
  camera->MoveTo(eye, frames);
  camera->SetTargetMode(TARGET_POINT);
  camera->SetTarget(target, frames);
}

// Picks the body's motion from phase and speed. OnUpdate calls it after the decay, so it sees the
// speed that the next frame starts with.
void CRunGameController::UpdateRunnerMotion() {
  MotionRequest request;
  request.flag = 0;
  request.loop = 0;
  request.speed = StepFactor();
  request.playing = 0;
  const float speed = m_SpeedModel.m_Speed;
  switch (m_Phase) {
    case kIdle:
      request.name = "stand";
      request.speed = 1.0;
      break;
    case kCountdown:
    case kReaction:
    case kFoul:
      request.name = "ready";
      break;
    case kRunning:
      // For example, 0.01 walks, 0.05 runs and 0.1 or more uses the second run motion.
      request.name = speed == 0.0f ? "stand" : speed < 0.02f ? "walk" : speed < 0.1f ? "run" : "run2";
      request.playing = 1;
      break;
    case kFinished:
      request.speed = 1.0;
      request.playing = 1;
      if (speed < kHaltSpeed) {
        // The decay multiplies and would leave a tiny creeping speed for a long time, so below
        // kHaltSpeed it is set to its minimum, which SetPhase has made 0.
        m_SpeedModel.Set(std::max(0.0f, m_SpeedModel.m_Minimum));
        request.name = "idle";
        request.loop = 1;
      } else {
        request.name = "slip";
      }
      break;
    default:
      return;
  }
  m_RunnerModel.SetMotion(request);
  if (m_Phase == kIdle) {
    if (CPlayer* runner = Runner()) runner->SetTarget(1.0f, 0.0f, 0.0f, 0);
  }
}

// ---------------------------------------------------------------------------
// Input

void CRunGameController::OnInput(CInputController* input) {
  if (!input) return;
  // While the login panel is up, the frame is neither recorded nor read from a replay.
  if (g_pUILogin && !g_pUILogin->IsDead()) return;
  int32_t slot = 0;
  if (m_ReplayMode == kReplay) {
    CInputState replayed;
    // Cleared first, so a player that is closed leaves a frame with no buttons pressed.
    replayed.Clear();
    m_Player.ReadFrame(replayed);
    // The replay gets a slot of its own, whose previous state lets button presses be detected just
    // as for live input.
    input->InjectState(1, &replayed);
    slot = 1;
  } else {
    // Written before the menu and phase tests below can return, just as ReadFrame is called before
    // them. One frame is written or read per call, which keeps recording and replay in step.
    m_Recorder.WriteFrame(input->GetState(0));
  }
  // The menu listens to the live slot even during a replay, so the viewer can break in and a
  // recorded press does not open it.
  if (Pushed(input->GetState(0), input->GetPrevState(0), 3)) {
    m_MainMenu.Open();
    PlayRunSound("menu_open");
  }
  if (!m_MainMenu.IsDead()) return;

  const CInputState& now = input->GetState(slot);
  const CInputState& before = input->GetPrevState(slot);
  // The start button is a foul at any point of the countdown, even before steps begin to count.
  if (Pushed(now, before, 2)) {
    if (m_Phase == kCountdown) {
      ChangePhase(kFoul);
    } else if (m_Phase == kReaction) {
      ChangePhase(kRunning);
    }
  }
  if (!InStepWindow()) return;
  const bool left = now.m_Buttons[0] != 0, right = now.m_Buttons[1] != 0;
  // Speed comes from changing feet, not from pressing again: left, right, right, left gives two
  // gains. Holding one button adds nothing, and both together are ignored without changing the
  // last foot.
  if (left && !right) {
    if (m_LastFoot == 1) m_SpeedModel.Add(kStepGain);
    m_LastFoot = 0;
  } else if (right && !left) {
    if (m_LastFoot == 0) m_SpeedModel.Add(kStepGain);
    m_LastFoot = 1;
  }
}

void CRunGameController::OpenReplayBrowser() {
  m_ReplayBrowser.m_Mode = CUIRunReplay::kLoad;
  m_ReplayBrowser.Open();
}

// Ends the manual and also gives back its modal hold explicitly, so it no longer claims the input.
// Reset and level unload both rely on this.
void CRunGameController::CloseManual() {
  m_ManualPlayer.Kill();
  m_ManualPlayer.m_ModalHold.Release();
}

void CRunGameController::OpenManual() {
  m_ManualPlayer.LoadScenario("manual");
  // Without a scenario there are no pages to show, so the manual stays closed and takes no input.
  if (!m_ManualPlayer.m_pScenario) {
    GetStdUtils().Report("CRunGameController - Manual Not Available", "manual");
    return;
  }
  m_ManualPlayer.Open();
}

// ---------------------------------------------------------------------------
// Drawing

void CRunGameController::DrawWorld() { m_Track.Render(); }

void CRunGameController::Draw() {
  // The body is culled at its own position: keep it on the runner.
  if (CPlayer* runner = Runner()) m_RunnerModel.m_Position = *runner->GetWorldPosition();
  m_RunnerModel.Render();
}

void CRunGameController::Draw2D() {
  // Drawn from back to front: the gauge lies under the panels and the manual on top of them.
  m_SpeedGauge.Render2D();
  m_MainMenu.Render2D();
  m_ReplayBrowser.Render2D();
  m_ManualPlayer.Render2D();

  const int32_t half = Scaled(0.5f), quarter = Scaled(0.25f);
  // Makes the word blink: at 60 frames a second it shows for frames 15 to 29 of every 30. The test
  // of half avoids a division by zero at a rate of 1.
  if (m_ReplayMode == kReplay && half > 0 && m_Age % half >= quarter) {
    HudText(g_ScreenMetrics.virtualWidth - 156, g_ScreenMetrics.virtualHeight - 64, "Replay", 1);
  }
  char line[512];
  if (g_pUILogin && !g_pUILogin->m_UserName.empty()) {
    // Long names are cut to fit the buffer, with the terminating zero kept.
    std::snprintf(line, sizeof line, "CurrentPlayer: %s (%d)", g_pUILogin->m_UserName.c_str(),
                  g_pUILogin->m_UserNumber);
  } else {
    std::snprintf(line, sizeof line, "CurrentPlayer: Unknown");
  }
  HudText(16, 16, line, 0);
  if (!m_ReplayRunner.empty()) {
    std::snprintf(line, sizeof line, "Current'Re'Player: %s", m_ReplayRunner.c_str());
    HudText(16, 36, line, 0);
    const CInputRecordFileHeader& header = ReplayHeader();
    std::snprintf(line, sizeof line, "Current Client Version: %d-%d / %d-%d : Replay Client Build",
                  ReplayProgramRevision(), ReplayProgramBuild(), header.m_Revision, header.m_Build);
    HudText(16, 56, line, 0);
  }
  if (m_Phase == kFoul) HudText(16, 128, "Foul", 1);
}

// ---------------------------------------------------------------------------
// Server replies

void CRunGameController::OnServerReply(CPacketThreadParameters* record) {
  // The login panel holds a plain function pointer, so this static function passes the reply on to
  // the current controller and drops it when there is none.
  if (record && g_pRunGameController) g_pRunGameController->HandleServerReply(*record);
}

void CRunGameController::HandleServerReply(const CPacketThreadParameters& record) {
  const CPacketData& reply = record.m_Reply;
  switch (record.m_Kind) {
    case CPacketThreadParameters::kLogin: {
      // A login reply carries the best time in element 4 and the groups from element 5 on; a
      // shorter one is dropped whole.
      if (reply.Count() < 5) return;
      m_ReplayBrowser.ApplyGroups(reply, 5);
      // A best that is no real time (an empty ranking's 0, say) is no best:
      // the next run beats it.
      int32_t best = 0;
      if (reply.GetInt(4, best)) m_Best = IsRankedTime(best) ? static_cast<uint32_t>(best) : kNoTime;
      // Asked after ApplyGroups, so that the browser already holds the groups of this reply.
      m_PersonalBest = m_ReplayBrowser.PersonalBest(g_pUILogin ? g_pUILogin->m_UserName : std::string());
      break;
    }
    case CPacketThreadParameters::kUpload:
      m_ReplayBrowser.ApplyGroups(reply, 1);
      break;
    case CPacketThreadParameters::kDownload: {
      const CPacketElement* blob = reply.At(1);
      // Without a data block in element 1 there is nothing to play, and the current run goes on
      // untouched.
      if (!blob || blob->m_Type != CPacketElement::kBlob) return;
      const std::string path = DownloadedReplayPath();
      std::error_code ec;
      std::filesystem::create_directories(platform::os::HostPath("temp"), ec);
      // The data goes through a file because StartRun opens replays by path; if saving fails, no
      // run is started.
      if (!CStdUtils::SaveFile(path.c_str(), blob->m_Blob.data(), blob->m_Blob.size())) {
        GetStdUtils().Caution("CRunGameController - Cannot Save Replay", path.c_str());
        return;
      }
      StartRun(kReplay, path.c_str());
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// "RunGC" commands: only while the run game is the current game.

namespace {

void LoadRow(const CommandStatement& s) {
  const char* name = s.ReportedText(1);
  CRunGameController* game = g_pRunGameController;
  // A script may call this row while another game is current; it then does nothing.
  if (!game || GetCurrentGameController() != game) return;
  NotifyMessage load;
  load.m_Kind = CRunGameController::kNotifyLoad;
  // A missing name becomes an empty one. Load itself does not use the name, but the base class
  // receives the message as well.
  load.m_Name = name ? name : "";
  game->OnNotify(&load);
}

}  // namespace

void RegisterRunGameCommands(CCommandTable& table) { table.AddGroup(4, "RunGC").Add("Load", LoadRow); }
