// The 100 m run: countdown and beeps, the step window and alternating
// steps, the reaction and the foul, speed decay and floors, the bests, the
// HUD texts and the step sounds, and a recorded run played back.
#include "games/RunGameController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/NotifyMessage.h"
#include "core/ScreenMetrics.h"
#include "foundation/Random.h"
#include "games/Player.h"
#include "resources/ResourceController.h"
#include "resources/Scenario.h"
#include "tests/games/RunGameTestSupport.h"

namespace {

using Game = CRunGameController;

// The sound listener captures nothing, so the names go into one static list that lambda and tests
// both reach. It outlives a single test, which is why SetUp clears it.
std::vector<std::string>& Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}

class RunGameTest : public run_test::RunGameFixture {
 protected:
  void SetUp() override {
    Sounds().clear();
    // Set before the fixture below builds the game, so sounds made during the set-up are caught
    // too.
    Game::s_SoundListener = [](const char* name) { Sounds().push_back(name); };
    // Countdowns come from this generator, and a fixed seed makes the same ones come up in every
    // run.
    LevelRandom.Seed(5489u);
    RunGameFixture::SetUp();
  }
  void TearDown() override {
    Game::s_SoundListener = nullptr;
    RunGameFixture::TearDown();
  }

  // One frame as the engine runs it: the runner's update, the game's
  // update, then the input with these buttons held (live slot 0).
  void Frame(std::initializer_list<int> held = {}) {
    // The order matters for the expected numbers: the input comes last, so a button is judged
    // against the phase and counters that this frame's update has just changed, and a step moves
    // the runner from the next frame on.
    runner().Update();
    game().Update();
    CInputState state;
    for (int b : held) state.m_Buttons[b] = 1;
    input.InjectState(0, &state);
    game().OnInput(&input);
  }
  // Frames until the phase is reached (at most `limit`); the frames taken.
  int FramesUntil(int32_t phase, int limit = 2000) {
    // If the phase is never reached this returns the limit without failing, so callers check the
    // phase or the count themselves.
    int n = 0;
    while (game().m_Phase != phase && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  // Starts a run and skips to the given countdown.
  void StartAt(uint32_t countdown) {
    // Starting a run draws its own countdown, so the wanted one can only be put in afterwards. The
    // recording's header still holds the drawn value.
    game().StartRun(Game::kPlay, nullptr);
    game().m_Countdown = countdown;
    Sounds().clear();
  }

};

TEST_F(RunGameTest, TheCountdownIsDrawnFromTheLevelGeneratorAndBeepsThreeTimesThenGivesTheSignal) {
  for (int i = 0; i < 20; ++i) {
    game().StartRun(Game::kPlay, nullptr);
    // At 60 frames a second this is 8 to 10 seconds.
    EXPECT_GE(game().m_Countdown, 480u);
    EXPECT_LE(game().m_Countdown, 600u);
    EXPECT_EQ(game().m_Phase, Game::kCountdown);
  }
  // The recording stores the countdown in its header, which lets a replay give the signal on the
  // same frame.
  EXPECT_EQ(game().m_Recorder.m_Header.m_TableA[0], static_cast<int32_t>(game().m_Countdown));

  StartAt(200);
  std::vector<std::pair<int, std::string>> heard;
  for (int frame = 1; frame <= 201; ++frame) {
    Frame();
    // Emptied every frame, so each sound is noted with the frame in which it was played.
    for (const std::string& s : Sounds()) heard.push_back({frame, s});
    Sounds().clear();
  }
  // 180, 120 and 60 frames left, then the signal at 0.
  const std::vector<std::pair<int, std::string>> expected = {
      {20, "countdown_0"}, {80, "countdown_0"}, {140, "countdown_0"}, {200, "countdown_1"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(game().m_Phase, Game::kReaction);
}

TEST_F(RunGameTest, StepsCountOnlyInTheStepWindowAndOnlyWhenTheFeetAlternate) {
  const float min = Game::kRunMinimum, step = Game::kStepGain;
  // A frame lists the buttons held in it, with 0 and 1 as the two feet. Gains counts the steps
  // that should raise the speed.
  struct Case {
    const char* what;
    uint32_t countdown;
    std::vector<std::vector<int>> frames;
    int gains;
  } cases[] = {
      {"first step adds nothing", 100, {{0}}, 0},
      {"alternating", 100, {{0}, {1}, {0}, {1}}, 3},
      {"same button again and again", 100, {{0}, {}, {0}, {}, {0}}, 0},
      {"both held", 100, {{0}, {0, 1}, {0, 1}}, 0},
      {"both held then the other foot", 100, {{0}, {0, 1}, {1}}, 1},
      {"before the last 3 s of the countdown", 400, {{0}, {1}, {0}, {1}}, 0},
  };
  for (const Case& c : cases) {
    StartAt(c.countdown);
    // Only the input is run, not the updates, so the countdown stands still and no speed decays
    // between steps. The result is the gains alone.
    for (const auto& held : c.frames) {
      CInputState state;
      for (int b : held) state.m_Buttons[b] = 1;
      input.InjectState(0, &state);
      game().OnInput(&input);
    }
    // Four alternating steps give three gains, because the first one only fixes which foot is
    // next. Holding both buttons counts as no step, but releasing the old foot afterwards does.
    EXPECT_NEAR(game().m_SpeedModel.m_Speed, min + step * static_cast<float>(c.gains), 1e-6f) << c.what;
  }
}

TEST_F(RunGameTest, WithoutADashTheRunStartsSixtyFramesAfterTheSignal) {
  StartAt(1);
  Frame();
  ASSERT_EQ(game().m_Phase, Game::kReaction);
  // Sixty frames of waiting are counted, and the 61st starts the run.
  EXPECT_EQ(FramesUntil(Game::kRunning), 61);
  EXPECT_EQ(game().m_ReactionTime, 60u);
  // The frame of the start counts too.
  EXPECT_EQ(game().m_RaceTime, 61u);
}

TEST_F(RunGameTest, TheDashAtTheSignalStartsTheRunAndIsJudged) {
  StartAt(1);
  Frame();
  for (int i = 0; i < 12; ++i) Frame();
  // The update counts the frame before the input is read, so twelve idle frames and this one give
  // a reaction of 13. Button 2 is the dash.
  Frame({2});
  EXPECT_EQ(game().m_Phase, Game::kRunning);
  EXPECT_EQ(game().m_ReactionTime, 13u);
  EXPECT_EQ(CRunSpeedGauge::ReactionText(game().m_ReactionTime), "Good (13)");
}

TEST_F(RunGameTest, ADashBeforeTheSignalIsAFoulAndTheMenuComesBackLater) {
  // Real values in place of no time, so that a foul which touched the bests would show.
  game().m_Best = game().m_PersonalBest = 700;
  StartAt(300);
  Frame({2});
  EXPECT_EQ(game().m_Phase, Game::kFoul);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"inu_damage"});
  EXPECT_EQ(game().m_MainMenu.m_State, OBJECT_DELAYED);
  EXPECT_EQ(game().m_MainMenu.m_DelayCount, 180);
  // Longer than the menu's delay of 180 frames. The menu is back by then, yet the phase stays a
  // foul and the race clock never starts.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(game().m_Phase, Game::kFoul);
  EXPECT_EQ(game().m_RaceTime, 0u);
  EXPECT_EQ(game().m_Best, 700u);
  EXPECT_EQ(game().m_PersonalBest, 700u);
  EXPECT_EQ(game().m_MainMenu.m_State, OBJECT_ALIVE);
}

TEST_F(RunGameTest, TheSpeedNeverFallsBelowTheFloorWhileRunningAndStopsAfterTheLine) {
  StartAt(1);
  Frame();
  Frame({2});
  ASSERT_EQ(game().m_Phase, Game::kRunning);
  // No steps at all, so only the floor keeps the runner moving.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_FLOAT_EQ(game().m_SpeedModel.m_Speed, Game::kRunMinimum);
  // From the start at -50, 100 frames at 0.1 reach about -40. The tolerance allows for a frame or
  // two around the start.
  EXPECT_NEAR(runner().GetWorldPosition()->x, -50.0f + 100 * 0.1f, 0.2f);
  // Stepping past the maximum: the cap holds.
  game().m_SpeedModel.m_Speed = 0.499f;
  // Two different feet in a row, so at least one of them counts whichever foot came last.
  Frame({1});
  Frame({0});
  EXPECT_FLOAT_EQ(game().m_SpeedModel.m_Speed, Game::kRunMaximum);

  FramesUntil(Game::kFinished);
  ASSERT_EQ(game().m_Phase, Game::kFinished);
  EXPECT_GE(runner().GetWorldPosition()->x, 50.0f);
  // Past the line the floor is lifted, and only that lets the decay bring the speed to 0 instead
  // of holding it at the minimum.
  EXPECT_EQ(game().m_SpeedModel.m_Minimum, 0.0f);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(game().m_SpeedModel.m_Speed, 0.0f);
}

TEST_F(RunGameTest, AFinishedRunSetsTheBestsAndOpensTheSaveBrowserLater) {
  StartAt(1);
  Frame();
  Frame({2});
  // The feet change every frame, the quickest rhythm that still alternates.
  for (int i = 0; i < 2000 && game().m_Phase == Game::kRunning; ++i) Frame({i % 2});
  ASSERT_EQ(game().m_Phase, Game::kFinished);
  const uint32_t time = game().m_RaceTime;
  EXPECT_GT(time, 100u);
  EXPECT_EQ(game().m_Best, time);
  EXPECT_EQ(game().m_PersonalBest, time);
  EXPECT_FALSE(game().m_Recorder.IsRecording());
  EXPECT_EQ(game().m_ReplayBrowser.m_Mode, CUIRunReplay::kSave);
  EXPECT_EQ(game().m_ReplayBrowser.m_State, OBJECT_DELAYED);
  ASSERT_EQ(game().m_ReplayBrowser.ItemCount(), 5);
  // The last of the five rows stands for the run just finished and carries its time. Index and id
  // are both 4 here.
  EXPECT_EQ(game().m_ReplayBrowser.m_Items[4]->value1, static_cast<int32_t>(time));
  EXPECT_EQ(game().m_ReplayBrowser.m_Items[4]->id, 4);

  // A slower run keeps the bests.
  game().m_Best = game().m_PersonalBest = 10;
  StartAt(1);
  Frame();
  Frame({2});
  // Without steps the 100 units take about 1000 frames at the floor speed, well above the best of
  // 10 frames put in before.
  FramesUntil(Game::kFinished, 5000);
  EXPECT_EQ(game().m_Best, 10u);
  EXPECT_EQ(game().m_PersonalBest, 10u);
}

TEST_F(RunGameTest, ARecordedRunPlaysBackTheSameAndLeavesTheBestsAlone) {
  // A run played with a rhythm of steps that changes over time.
  game().StartRun(Game::kPlay, nullptr);
  const uint32_t countdown = game().m_Countdown;
  int frame = 0;
  while (game().m_Phase != Game::kFinished && frame < 5000) {
    // Each foot is held for 3 frames and later for 2. A playback that slipped by a frame would
    // step at other moments and end with another time or place.
    const int beat = frame < 400 ? 3 : 2;
    Frame({(frame / beat) % 2});
    ++frame;
  }
  ASSERT_EQ(game().m_Phase, Game::kFinished);
  const uint32_t played = game().m_RaceTime;
  const float finishX = runner().GetWorldPosition()->x;
  game().m_Best = game().m_PersonalBest = 1;

  // Back from the file: the stored countdown and the recorded steps; the
  // live input does nothing.
  game().StartRun(Game::kReplay, Game::CurrentReplayPath().c_str());
  ASSERT_TRUE(game().m_Player.IsOpen());
  EXPECT_EQ(game().m_Countdown, countdown);
  EXPECT_EQ(game().m_ReplayMode, Game::kReplay);
  // Button 0 is held in the live slot throughout. If it reached the game it would disturb the
  // recorded steps and change the time.
  for (int i = 0; i < 5000 && game().m_Phase != Game::kFinished; ++i) Frame({0});
  EXPECT_EQ(game().m_RaceTime, played);
  EXPECT_FLOAT_EQ(runner().GetWorldPosition()->x, finishX);
  EXPECT_EQ(game().m_Best, 1u);
  EXPECT_EQ(game().m_PersonalBest, 1u);
  // The recording is closed when the run ends, not when the next one starts.
  EXPECT_FALSE(game().m_Player.IsOpen());
  // The menu comes back 3 s after a watched run.
  EXPECT_EQ(game().m_MainMenu.m_State, OBJECT_DELAYED);
}

TEST_F(RunGameTest, AReplayThatCannotBeReadIsRefusedAndTheRunGoesOnWithoutInput) {
  folder_.Write("temp/_broken.tmp", "KSR_ not a zlib stream");
  game().StartRun(Game::kReplay, "temp\\_broken.tmp");
  EXPECT_FALSE(game().m_Player.IsOpen());
  EXPECT_EQ(game().m_Phase, Game::kCountdown);
  // The longest countdown of 600 and the 61 frames to the start make 661, so after 700 the run is
  // under way. At the floor speed it is still far from the line.
  for (int i = 0; i < 700; ++i) Frame({0});
  EXPECT_EQ(game().m_Phase, Game::kRunning);
  EXPECT_FLOAT_EQ(game().m_SpeedModel.m_Speed, Game::kRunMinimum);
}

TEST_F(RunGameTest, AReplayWhoseCountdownTheGameNeverDrawsIsRefused) {
  folder_.Write("temp/.keep", "");
  // Values just outside the drawn range of 480 to 600, plus zero, a negative one and the largest
  // 32-bit value.
  for (int32_t stored : {0, -1, 479, 601, 0x7FFFFFFF}) {
    CInputRecorder recorder;
    recorder.m_Header.m_TableA[0] = stored;
    ASSERT_TRUE(recorder.Begin("temp\\_odd.tmp", "sample", "run", 7, 0));
    // With one frame and a proper end the recording is complete, so only its countdown can be the
    // ground for refusing it.
    recorder.WriteFrame(CInputState{});
    recorder.End();
    game().StartRun(Game::kReplay, "temp\\_odd.tmp");
    EXPECT_FALSE(game().m_Player.IsOpen()) << stored;
    // The refused replay still starts a run, with a countdown drawn in the usual way.
    EXPECT_GE(game().m_Countdown, 480u) << stored;
    EXPECT_LE(game().m_Countdown, 600u) << stored;
  }
}

TEST_F(RunGameTest, TheLevelChangeClosesTheRecordingAndEveryPanel) {
  StartAt(300);
  ASSERT_TRUE(game().m_Recorder.IsRecording());
  game().m_MainMenu.Open();
  game().OpenReplayBrowser();
  // Makes sure that a panel really holds the input beforehand, or the empty stack at the end would
  // prove nothing.
  ASSERT_FALSE(input.m_ModalStack.empty());
  NotifyMessage unload;
  unload.m_Kind = Game::kNotifyLevelUnload;
  game().OnNotify(&unload);
  EXPECT_FALSE(game().m_Recorder.IsRecording());
  EXPECT_TRUE(game().m_MainMenu.IsDead());
  EXPECT_TRUE(game().m_ReplayBrowser.IsDead());
  // Nothing of the game holds the next level's input.
  EXPECT_TRUE(input.m_ModalStack.empty());
  EXPECT_EQ(input.m_NormalAxisCount, 0);
}

TEST_F(RunGameTest, SetupOpensTheMenuOfFourAndLeavesNoRunUnderWay) {
  // A run is under way on purpose, so the reset has something to end.
  StartAt(10);
  game().Reset();
  EXPECT_EQ(game().m_Phase, Game::kIdle);
  EXPECT_EQ(game().m_Countdown, 0u);
  EXPECT_FALSE(game().m_Recorder.IsRecording());
  EXPECT_FALSE(game().m_MainMenu.IsDead());
  ASSERT_EQ(game().m_MainMenu.ItemCount(), 4);
  EXPECT_EQ(game().m_MainMenu.m_Items[0]->caption, "Start");
  // The ids start at 1 while the indices start at 0, so the fourth item has id 4.
  EXPECT_EQ(game().m_MainMenu.m_Items[3]->id, 4);
  EXPECT_EQ(game().m_SpeedGauge.m_Rect.m_Y, g_ScreenMetrics.virtualHeight - 48);
  EXPECT_EQ(game().m_StepSounds.m_StepCountdown, 30);
  // While the menu is open the game takes no steps and records nothing.
  game().m_Phase = Game::kRunning;
  game().m_SpeedModel.m_Speed = 0.2f;
  game().m_LastFoot = 0;
  CInputState state;
  state.m_Buttons[1] = 1;
  input.InjectState(0, &state);
  game().OnInput(&input);
  EXPECT_FLOAT_EQ(game().m_SpeedModel.m_Speed, 0.2f);
}

// ---------------------------------------------------------------------------
// HUD and step sounds

TEST(RunHud, TimesSpeedsColoursAndReactionClasses) {
  // Times are frames divided by 60: 600 gives 10 seconds, a single frame 0.0167.
  EXPECT_EQ(CRunSpeedGauge::TimeText(600), "10.0000 (sec)");
  EXPECT_EQ(CRunSpeedGauge::TimeText(0), "0.0000 (sec)");
  EXPECT_EQ(CRunSpeedGauge::TimeText(1), "0.0167 (sec)");
  // No best yet (never run, or no ranked run of this runner): a dash.
  EXPECT_EQ(CRunSpeedGauge::BestText(CRunGameController::kNoTime), "-");
  EXPECT_EQ(CRunSpeedGauge::BestText(65535), "-");
  // The largest value still shown as a time; one more means that there is none.
  EXPECT_EQ(CRunSpeedGauge::BestText(65534), CRunSpeedGauge::TimeText(65534));
  EXPECT_EQ(CRunSpeedGauge::BestText(600), "10.0000 (sec)");
  // Units a frame become km/h by 60 frames and a factor of 3.6: 0.5 * 60 * 3.6 = 108.
  EXPECT_EQ(CRunSpeedGauge::SpeedText(0.5f), "108.00km/h");
  EXPECT_EQ(CRunSpeedGauge::SpeedText(0.1f), "21.60km/h");

  // The values sit on both sides of each limit: 0 alone is the top class, 1 to 4 the next, 5 to 19
  // the third, and 20 begins the last.
  const struct {
    uint32_t frames;
    const char* text;
  } reactions[] = {{0, "GodLike (0)"}, {1, "Great (1)"},  {4, "Great (4)"}, {5, "Good (5)"},
                   {18, "Good (18)"},  {19, "Good (19)"}, {20, "Bad (20)"}, {60, "Bad (60)"}};
  for (const auto& r : reactions) EXPECT_EQ(CRunSpeedGauge::ReactionText(r.frames), r.text) << r.frames;

  const struct {
    float ratio, r, g, b;
  } colours[] = {{0.0f, 0, 0, 1}, {0.2f, 0, 0, 1},   {0.3f, 0, 1, 0}, {0.49f, 0, 1, 0},
                 {0.5f, 1, 1, 0}, {0.64f, 1, 1, 0},  {0.65f, 1, 0, 0}, {1.0f, 1, 0, 0}};
  for (const auto& c : colours) {
    // Starting at -1, a channel the function did not write fails the comparison even where 0 is
    // expected.
    float r = -1, g = -1, b = -1;
    CRunSpeedGauge::BarColor(c.ratio, r, g, b);
    EXPECT_EQ(r, c.r) << c.ratio;
    EXPECT_EQ(g, c.g) << c.ratio;
    EXPECT_EQ(b, c.b) << c.ratio;
  }
}

TEST_F(RunGameTest, StepSoundsTakeTurnsAndComeFasterWithSpeed) {
  StartAt(1);
  Frame();
  Frame({2});
  ASSERT_EQ(game().m_Phase, Game::kRunning);
  // One frame more in the running phase, so the step sounds have been updated with the running
  // speed.
  Frame();
  CRunStepSoundController& steps = game().m_StepSounds;
  // At the floor speed (0.1) the interval is 18 frames, and the countdown
  // left from the setup (30) is cut to it.
  EXPECT_EQ(steps.m_StepInterval, 18);
  EXPECT_LE(steps.m_StepCountdown, 18);
  // Raising the speed from 0.1 to 0.5 shortens the interval from 18 frames to 3.
  game().m_SpeedModel.m_Speed = 0.5f;
  Frame();
  EXPECT_EQ(steps.m_StepInterval, 3);

  // On its own, without a game, the interval stays at 18 and only the counting is tested.
  CRunStepSoundController alone;
  alone.m_StepCountdown = 30;
  alone.m_StepInterval = 18;
  std::vector<int> flips;
  uint8_t foot = alone.m_NextFoot;
  EXPECT_EQ(foot, 0);  // the right foot first
  for (int frame = 1; frame <= 70; ++frame) {
    alone.Update();
    if (alone.m_NextFoot != foot) flips.push_back(frame);
    foot = alone.m_NextFoot;
  }
  // The first step comes when the countdown of 30 runs out, then one every 18 frames: 30, 48, 66.
  // The next would be at 84, after the loop.
  EXPECT_EQ(flips, (std::vector<int>{30, 48, 66}));
}

// ---------------------------------------------------------------------------
// "RunGC.Load" reaches the game only while it is current.

TEST_F(RunGameTest, LoadingGivesTheTrackItsDrawValuesAndPlacesIt) {
  // A position away from the origin, so that loading can be seen to put the track back.
  game().m_Track.m_Position = d3dx::Vector3(1, 2, 3);
  NotifyMessage load;
  load.m_Kind = Game::kNotifyLoad;
  load.m_Name = "run";
  game().OnNotify(&load);
  EXPECT_EQ(game().m_Track.m_ShaderKind, 21);
  EXPECT_EQ(game().m_Track.m_DepthEdgeKind, 19);
  EXPECT_EQ(game().m_Track.m_Position.x, 0.0f);
  // The model follows the runner's unit, so it needs no position of its own.
  EXPECT_EQ(game().m_RunnerModel.m_pSyncObject, &runner());
}

// ---------------------------------------------------------------------------
// The manual

TEST_F(RunGameTest, TheManualPlaysItsPagesOverTheMenuAndGivesTheInputBack) {
  game().m_MainMenu.Open();
  // No scenario: nothing opens.
  game().OpenManual();
  EXPECT_TRUE(game().m_ManualPlayer.IsDead());

  // The sample's manual, registered as the level has it.
  // The manager scans the primary folder as it is made.
  folder_.Write("resource/kelvo/scenario/.keep", "");
  CResourceController resources;
  // Written after the controller has scanned the folder, so the scenario is not registered yet and
  // the test adds it by hand below.
  folder_.Write("resource/kelvo/scenario/manual.txt", kelvo_test::SampleFile("resource/stage/run/scenario/manual.txt"));
  CResourceController* previous = g_pResourceController;
  g_pResourceController = &resources;
  auto* scenario = new CScenario();
  scenario->SetPath("scenario\\manual", nullptr);
  ASSERT_EQ(scenario->Load(), 1);
  ASSERT_TRUE(resources.AddResource(RESOURCE_SCENARIO, RESOURCE_PRIMARY, "manual", scenario));

  // The third row of the menu is the manual.
  game().m_MainMenu.m_Cursor = 2;
  game().m_MainMenu.OnSelect();
  EXPECT_FALSE(game().m_ManualPlayer.IsDead());
  EXPECT_FALSE(game().m_MainMenu.IsDead());
  ASSERT_FALSE(input.m_ModalStack.empty());
  // The manual lies on top of the still open menu and takes the input first.
  EXPECT_EQ(input.m_ModalStack.back(), &game().m_ManualPlayer);

  int pages = 0;
  for (int i = 0; i < 20000 && !game().m_ManualPlayer.IsDead(); ++i) {
    game().m_ManualPlayer.Update();
    CInputState state;
    // Pressed on odd frames and released on even ones, so every press is a new one and not a
    // button held down.
    state.m_Buttons[0] = i % 2;
    input.InjectState(0, &state);
    // Counts presses, not pages shown: the manual must need at least eight of them to close.
    if (i % 2) ++pages;
    game().m_ManualPlayer.OnInput(&input);
  }
  EXPECT_TRUE(game().m_ManualPlayer.IsDead());
  EXPECT_GE(pages, 8);
  EXPECT_EQ(input.m_ModalStack.back(), &game().m_MainMenu);
  g_pResourceController = previous;
}

}  // namespace
