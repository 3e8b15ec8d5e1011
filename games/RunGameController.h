#pragma once
#include <cstdint>
#include <string>

#include "core/GameController.h"
#include "games/EroGameController.h"
#include "games/RunGameSpeedController.h"
#include "games/RunSpeedGauge.h"
#include "games/RunStepSoundController.h"
#include "games/UIRunGameMainSelector.h"
#include "games/UIRunReplay.h"
#include "render/SimpleMesh.h"
#include "ui/InputPlayer.h"
#include "ui/InputRecorder.h"

class CPacketThreadParameters;
class CPlayer;
struct NotifyMessage;

// The 100 m run. Player unit 0 starts at x = -50 and runs along +x to the
// line at x = 50 on the track mesh "track200m". After a countdown of random
// length the start signal sounds; the runner gains speed only while the
// user alternates step buttons 0 and 1, loses a little every frame, and
// slides to a halt after the line. Button 2 at the signal starts the run at
// once and is judged; before the signal it is a foul. Button 3 opens the
// main menu. Every run is recorded as a replay that can be uploaded into
// the server's ranking; a ranking slot's replay can be downloaded and
// watched.
//
// Times are frames (60 a second) from the signal to the frame in which the
// runner reaches the line.
class CRunGameController : public CGameController {
 public:
  enum RunPhase : int32_t {
    kIdle = 0,       // menus; no run under way
    kCountdown = 1,  // the "ready" pose, countdown running
    kReaction = 2,   // signal given, waiting for the dash button
    kRunning = 3,    // the runner moves, the time counts
    kFinished = 4,   // past the line, slowing down
    kFoul = 5,       // dash before the signal
  };
  enum { kPlay = 0, kReplay = 1 };
  // Notification kinds the controller takes.
  enum { kNotifyLoad = 3, kNotifyLevelUnload = 4, kNotifyPhase = 7, kNotifySetup = 12 };

  static constexpr float kStartX = -50.0f;
  static constexpr float kFinishX = 50.0f;
  static constexpr float kStepGain = 0.004f;
  static constexpr float kRunMinimum = 0.1f;
  static constexpr float kRunMaximum = 0.5f;
  static constexpr float kDecay = 0.998f;
  static constexpr float kFinishDecay = 0.97f;
  static constexpr float kHaltSpeed = 0.005f;
  static constexpr uint32_t kNoTime = 0xFFFFFFFFu;

  CRunGameController();
  ~CRunGameController() override;

  // Kinds 3 load, 4 level unload, 7 phase change, 12 set-up.
  NotifyMessage* OnNotify(NotifyMessage* message) override;
  void OnUpdate() override;
  // The base reset, the manual player reset and killed, then the set-up.
  void Reset() override;
  // The HUD: gauge, menus, manual, the player and replay lines, "Foul".
  void Draw2D() override;
  void OnInput(CInputController* input) override;
  // The track.
  void DrawWorld() override;
  // The runner's body, which follows player unit 0.
  void Draw() override;

  // Mode 0 plays and records a run; mode 1 plays the replay file at the
  // path back (with its own countdown).
  void StartRun(int32_t mode, const char* replayPath);
  // Sends the phase change to the controller itself.
  void ChangePhase(int32_t phase);
  // The main menu's "Replay": the browser in load mode, opened.
  void OpenReplayBrowser();
  // The main menu's "Manual": the manual player plays the scenario
  // "manual" and takes the input until its last page; the menu stays open
  // under it.
  void OpenManual();
  // Dead and off the modal stack.
  void CloseManual();

  // The login panel's completion callback: the reply of a login (kind 2),
  // an upload (3) or a download (4), reached through the one run game.
  static void OnServerReply(CPacketThreadParameters* record);
  void HandleServerReply(const CPacketThreadParameters& record);

  // The frame rate of the render context (60).
  static int32_t Fps();
  // The replay of the current run and the last downloaded one, in the
  // program's scratch folder.
  static std::string CurrentReplayPath();
  static std::string DownloadedReplayPath();
  // Player unit 0, or null.
  static CPlayer* Runner();
  // The step factor: speed x 6.6666665 from 0.1 on, else 1.
  float StepFactor() const;
  // Inside the step window: the last 3 s of the countdown, the reaction
  // wait and the run.
  bool InStepWindow() const;
  // The header of the replay being watched.
  const CInputRecordFileHeader& ReplayHeader() const { return m_Player.m_Header; }

  CRunStepSoundController m_StepSounds;
  CRunSpeedGauge m_SpeedGauge;
  CSimpleMesh m_Track;
  CRunGameSpeedController m_SpeedModel;
  int32_t m_LastFoot = -1;
  CInputRecorder m_Recorder;
  CInputPlayer m_Player;
  CUIRunReplay m_ReplayBrowser;
  CUIRunGameMainSelector m_MainMenu;
  // Plays the scenario "manual" over the game; dead while not shown.
  CEroGameController m_ManualPlayer;
  int32_t m_Phase = kIdle;
  uint32_t m_Countdown = 0;
  uint32_t m_RaceTime = 0;
  uint32_t m_ReactionTime = 0;
  uint32_t m_PersonalBest = kNoTime;
  uint32_t m_Best = kNoTime;
  int32_t m_ReplayMode = kPlay;
  std::string m_ReplayRunner;
  // When set, hears the name of every sound the game plays by name, found
  // or not.
  static void (*s_SoundListener)(const char* name);

  // The runner's body: the unit has no model of its own here, so the game
  // keeps one in step with player unit 0 (its sync object).
  CSimpleMesh m_RunnerModel;

 private:
  void Setup();
  void Load();
  void SetPhase(int32_t phase);
  void UpdateCamera(const d3dx::Vector3& runner);
  void UpdateRunnerMotion();
};

// The one instance, created and deleted by the engine object.
extern CRunGameController* g_pRunGameController;
