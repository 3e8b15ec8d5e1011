/*
 * Checks how a level change is requested, delayed and run, and how the level script it loads is
 * stepped through frames and phases. Two tests take the request record and the tetra map alone;
 * the rest run on a started engine with a temporary game folder. There a test writes Lua levels,
 * loads them through lc_ and calls Frames(), where one Update() is one frame. Scripts answer with
 * Note commands, so the order of entries in Notes() and ChangeLines() shows what ran and when.
 * Both lists are static and emptied in the fixture's set-up; some tests also clear them midway.
 */
#include "core/LevelControler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ChangeLevelParameters.h"
#include "core/TetraMap.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "tests/core/LevelTestSupport.h"

namespace {

using kelvo_test::ChangeLines;
using kelvo_test::ConsoleLines;
using kelvo_test::LevelTest;
using kelvo_test::Notes;

TEST(ChangeLevelParameters, ResetKeepsTheNameAndPlacementTakesWhatIsGiven) {
  CChangeLevelParameters request;
  // The default target is (0, 0, 1) rather than zero, so Reset() has to put that value back and
  // cannot simply zero both vectors.
  EXPECT_EQ(request.m_Target, d3dx::Vector3(0, 0, 1));
  request.m_Name = "beta";
  request.m_FadeTime = 2.0f;
  const d3dx::Vector3 position(1, 2, 3), target(4, 5, 6);
  request.SetPlacement(&position, &target);
  // Reset() clears the placement and the fade but keeps the name. The controller's pending request
  // is left in the same state once its change has run.
  request.Reset();
  EXPECT_EQ(request.m_Name, "beta");
  EXPECT_EQ(request.m_Position, d3dx::Vector3(0, 0, 0));
  EXPECT_EQ(request.m_Target, d3dx::Vector3(0, 0, 1));
  EXPECT_EQ(request.m_Placement, 0);
  EXPECT_EQ(request.m_FadeTime, 0.0f);

  struct Case {
    const d3dx::Vector3* position;
    const d3dx::Vector3* target;
    d3dx::Vector3 wantPosition, wantTarget;
    uint8_t wantPlacement;
  };
  // The position alone decides m_Placement. A null pointer leaves its vector at the default, and a
  // target without a position is still stored.
  const Case cases[] = {
      {&position, &target, position, target, 1},
      {&position, nullptr, position, d3dx::Vector3(0, 0, 1), 1},
      // A target alone does not ask for a placement.
      {nullptr, &target, d3dx::Vector3(0, 0, 0), target, 0},
      {nullptr, nullptr, d3dx::Vector3(0, 0, 0), d3dx::Vector3(0, 0, 1), 0},
  };
  for (const Case& c : cases) {
    CChangeLevelParameters r;
    r.SetPlacement(c.position, c.target);
    EXPECT_EQ(r.m_Position, c.wantPosition);
    EXPECT_EQ(r.m_Target, c.wantTarget);
    EXPECT_EQ(r.m_Placement, c.wantPlacement);
  }
}

TEST(TetraMap, StartsAsTenByTenZeroCellsAndClearsToNothing) {
  CTetraMap map;
  EXPECT_EQ(map.GetWidth(), 10);
  EXPECT_EQ(map.GetHeight(), 10);
  // Asserted before the loop, because with no cells the loop would pass without checking anything.
  ASSERT_EQ(map.Cells().size(), 100u);
  for (uint16_t cell : map.Cells()) EXPECT_EQ(cell, 0);
  map.m_Name = "grid";
  map.Clear();
  EXPECT_EQ(map.GetWidth(), 0);
  EXPECT_EQ(map.GetHeight(), 0);
  EXPECT_TRUE(map.Cells().empty());
  EXPECT_TRUE(map.m_Name.empty());
}

// The start-up made both controllers; only the client one is the frame's.
TEST_F(LevelTest, StartUpMakesTwoControllersThatTellThemselvesApart) {
  ASSERT_NE(g_pServerLevelControler, nullptr);
  EXPECT_NE(static_cast<CLevelControlerKernel*>(lc_), g_pServerLevelControler);
  // The instance id is also printed in the console line of a change, so two equal ids would make
  // the controllers' lines look alike.
  EXPECT_NE(lc_->GetInstanceId(), g_pServerLevelControler->GetInstanceId());
  ASSERT_NE(lc_->GetTetraMap(), nullptr);
  EXPECT_EQ(lc_->GetTetraMap()->GetWidth(), 10);
}

// A level script with a frame event at frame 2 of phase 0 and one at the
// start of phase 1.
const char* kFrameScript =
    "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,2,0')\n"
    "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,-1,1')\n"
    "function OnProcessFrame(f, p) return 'Note,frame ' .. f .. ' phase ' .. p end\n";

TEST_F(LevelTest, TheLevelScriptStepsOneFramePerUpdate) {
  Level("alpha", kFrameScript);
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  CScript* script = lc_->m_pLevelScript;
  ASSERT_NE(script, nullptr);
  // Loading leaves the counter at -1, before the first frame. The first update makes it 0, so
  // three updates end at 2.
  EXPECT_EQ(script->m_Frame, -1);
  // The hexagonal sky box, the grid and the tetra map are updated with it
  // (the grid's age runs only while it is shown).
  g_pGrid->Revive();
  const int32_t skyAge = g_pHexaSkyBox->m_Age, gridAge = g_pGrid->m_Age, mapAge = lc_->GetTetraMap()->m_Age;
  Frames(3);
  EXPECT_EQ(script->m_Frame, 2);
  // Frame 2 is reached only on the third update, and the phase 1 event stays silent because the
  // phase is still 0.
  EXPECT_EQ(Notes(), std::vector<std::string>{"frame 2 phase 0"});
  EXPECT_EQ(g_pHexaSkyBox->m_Age, skyAge + 3);
  EXPECT_EQ(g_pGrid->m_Age, gridAge + 3);
  EXPECT_EQ(lc_->GetTetraMap()->m_Age, mapAge + 3);
}

TEST_F(LevelTest, TheCutCountdownMovesTheScriptToItsNextPhaseWhenItRunsOut) {
  Level("alpha", kFrameScript);
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  CScript* script = lc_->m_pLevelScript;
  struct Case {
    int32_t countdown;
    int frames;
    int32_t wantPhase;
    int32_t wantCountdown;
  };
  // A countdown of 3 stands at 1 after two frames with the phase unchanged; the third frame brings
  // it to 0 and moves phase 0 to 1. A countdown that is already 0 is not running.
  const Case cases[] = {
      {1, 1, 1, 0},  // the next frame moves on
      {3, 2, 0, 1},
      {3, 3, 1, 0},
      {0, 5, 0, 0},  // 0 never does
  };
  for (const Case& c : cases) {
    // The cases share one script, so the phase the last case reached has to be undone first.
    script->SetPhase(0);
    lc_->m_CutCountdown = c.countdown;
    Frames(c.frames);
    EXPECT_EQ(script->m_Phase, c.wantPhase) << c.countdown << " after " << c.frames;
    EXPECT_EQ(lc_->m_CutCountdown, c.wantCountdown) << c.countdown << " after " << c.frames;
  }
  // The phase change raised the new phase's first frame.
  Notes().clear();
  script->SetPhase(0);
  lc_->m_CutCountdown = 1;
  Frames(1);
  // The new phase starts at frame -1, and its event is raised inside the update that ends the
  // countdown, not one frame later.
  EXPECT_EQ(Notes(), std::vector<std::string>{"frame -1 phase 1"});
}

TEST_F(LevelTest, WithoutALevelScriptNoFrameRunsAndTheCutCountdownStays) {
  // Gives the level a folder that holds no autoexec script.
  game_.Write("resource/scene/empty/texture/readme.txt", "");
  ASSERT_TRUE(lc_->ChangeLevel("empty", 0.0f));
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  lc_->m_CutCountdown = 4;
  Frames(10);
  // The countdown belongs to the script's phases: with no script to move on, ten frames leave it
  // at 4.
  EXPECT_EQ(lc_->m_CutCountdown, 4);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(LevelTest, ADeadControllerStillStepsItsScriptButRunsNoDeferredChange) {
  Level("alpha", kFrameScript);
  NotingLevel("beta", "b");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  EXPECT_FALSE(lc_->ChangeLevel("beta", 1.0f));
  lc_->Kill();
  // Seventy frames are more than the 60 the one-second fade needs, so a live controller would have
  // changed by now. The script goes from -1 to 69 while the change countdown stays at 60.
  Frames(70);
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  EXPECT_EQ(lc_->m_pLevelScript->m_Frame, 69);
  EXPECT_EQ(lc_->GetChangeCountdown(), 60);
}

// Deferred changes run in the controller's own update, as many frames after
// the request as the fade lasts at 60 frames per second; the console line is
// written when the change runs.
TEST_F(LevelTest, ADeferredChangeRunsWhenItsFadeOutHasEnded) {
  struct Case {
    float seconds;
    int frames;
  };
  for (const Case c : {Case{0.5f, 30}, Case{1.5f, 90}}) {
    SCOPED_TRACE(c.seconds);
    NotingLevel("alpha", "a");
    // Loads the level at once so that the deferred change has a script to unload. The lists are
    // cleared afterwards, leaving just what the deferred change adds.
    ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
    ConsoleLines().clear();
    Notes().clear();
    // False means the change was put off, not that it failed; true is returned when it runs within
    // the call.
    EXPECT_FALSE(lc_->ChangeLevel("alpha", c.seconds));
    EXPECT_EQ(lc_->GetChangeCountdown(), c.frames);
    // One frame short of the end nothing may have happened yet, neither the console line nor the
    // unloading of the old script.
    Frames(c.frames - 1);
    EXPECT_TRUE(ChangeLines().empty());
    EXPECT_TRUE(Notes().empty());
    Frames(1);
    EXPECT_EQ(ChangeLines(), std::vector<std::string>{ChangeLine("alpha")});
    EXPECT_EQ(Notes(), (std::vector<std::string>{"a unload", "a load"}));
    // The script made current by the change gets its first frame in the
    // same update.
    EXPECT_EQ(lc_->m_pLevelScript->m_Frame, 0);
    EXPECT_EQ(lc_->GetChangeCountdown(), 0);
    // Waits the same time again: a countdown that has reached 0 must not run the change a second
    // time.
    Frames(c.frames);
    EXPECT_EQ(ChangeLines().size(), 1u);
  }
}

TEST_F(LevelTest, ADeferredRequestStartsTheFadeOutAndIsKept) {
  struct FadeOut {
    const char* texture;
    int32_t delay, life, fade;
    float c0, c1, c2, c3;
  };
  // Static because the hook below captures nothing and could not reach a local list. It is cleared
  // since it outlives a single run of the test.
  static std::vector<FadeOut> fadeOuts;
  fadeOuts.clear();
  g_LevelChangeHooks.StartFadeOut = [](const char* texture, int32_t delay, int32_t life, int32_t fade, float c0,
                                       float c1, float c2, float c3) {
    fadeOuts.push_back({texture, delay, life, fade, c0, c1, c2, c3});
  };
  CChangeLevelParameters request;
  request.m_Name = "beta";
  request.m_FadeTime = 1.0f;
  const d3dx::Vector3 position(1, 2, 3), target(4, 5, 6);
  request.SetPlacement(&position, &target);
  EXPECT_FALSE(lc_->ExecuteChangeLevel(&request));
  ASSERT_EQ(fadeOuts.size(), 1u);
  EXPECT_EQ(fadeOuts[0].texture, nullptr);
  // The fade-out is given in frames: 1.0 second at 60 a second is 60, the same length as the
  // change countdown.
  EXPECT_EQ(fadeOuts[0].delay, 60);
  EXPECT_EQ(fadeOuts[0].life, 0);
  EXPECT_EQ(fadeOuts[0].fade, 0);
  EXPECT_EQ(fadeOuts[0].c0, 1.0f);
  EXPECT_EQ(fadeOuts[0].c1 + fadeOuts[0].c2 + fadeOuts[0].c3, 0.0f);
  // Kept as a reference, so the checks after the change has run see the spent request and not a
  // copy of the first one.
  const CChangeLevelParameters& pending = lc_->GetPendingRequest();
  EXPECT_EQ(pending.m_Name, "beta");
  EXPECT_EQ(pending.m_Position, position);
  EXPECT_EQ(pending.m_Target, target);
  EXPECT_EQ(pending.m_Placement, 1);
  EXPECT_EQ(pending.m_FadeTime, 1.0f);
  EXPECT_TRUE(ChangeLines().empty());

  // When it runs, the player is placed and the request is spent.
  g_pPlayers[0]->Revive();
  Frames(60);
  // No files were written for "beta", yet the level name is taken and the player is still placed.
  EXPECT_EQ(lc_->m_LevelName, "beta");
  EXPECT_EQ(g_pPlayers[0]->m_Position, position);
  EXPECT_EQ(g_pPlayers[0]->m_Target, target);
  EXPECT_EQ(pending.m_Name, "beta");
  EXPECT_EQ(pending.m_Placement, 0);
  EXPECT_EQ(pending.m_Position, d3dx::Vector3(0, 0, 0));
}

TEST_F(LevelTest, RequestsDuringACountdownReplaceOrPassIt) {
  NotingLevel("alpha", "a");
  NotingLevel("beta", "b");
  NotingLevel("gamma", "c");
  // A second deferred request replaces the first and starts the count anew.
  EXPECT_FALSE(lc_->ChangeLevel("alpha", 1.0f));
  Frames(30);
  // The first request has 30 of its 60 frames left here. Were it not replaced, "alpha" would load
  // during the next 59 frames and leave a note.
  EXPECT_FALSE(lc_->ChangeLevel("beta", 1.0f));
  Frames(59);
  EXPECT_TRUE(Notes().empty());
  // A change without a fade happens at once and leaves the count running.
  EXPECT_TRUE(lc_->ChangeLevel("gamma", 0.0f));
  EXPECT_EQ(lc_->m_LevelName, "gamma");
  // The new count of 60 has lost 59 frames. The immediate change to "gamma" neither cancels nor
  // restarts it, so "beta" follows one frame later.
  EXPECT_EQ(lc_->GetChangeCountdown(), 1);
  Frames(1);
  EXPECT_EQ(lc_->m_LevelName, "beta");
  EXPECT_EQ(Notes(), (std::vector<std::string>{"c load", "c unload", "b load"}));
}

TEST_F(LevelTest, AFadeShorterThanOneFrameChangesAtOnce) {
  NotingLevel("alpha", "a");
  // 0.01 seconds is 0.6 of a frame. The fraction is dropped, leaving no frames to wait, so the
  // call changes the level itself and returns true.
  EXPECT_TRUE(lc_->ChangeLevel("alpha", 0.01f));
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  EXPECT_EQ(lc_->GetChangeCountdown(), 0);
  EXPECT_EQ(Notes(), std::vector<std::string>{"a load"});
}

TEST_F(LevelTest, TheDeferredPeriodIsClosedWhenTheChangeRuns) {
  NotingLevel("beta", "b");
  EnableLog();
  EXPECT_FALSE(lc_->ChangeLevel("beta", 0.5f));
  Frames(30);
  const std::string log = ReadLog();
  const size_t begun = log.find("BeginPeriod: beta\tChangeLevel_<br>");
  // The tab before the name tells the closing entry from the opening one, where a space stands
  // there. The trailing underscore marks the waiting period, apart from the change itself.
  const size_t ended = log.find("\tbeta\tChangeLevel_<br>");
  const size_t change = log.find("BeginPeriod: beta\tChangeLevel<br>");
  ASSERT_NE(begun, std::string::npos) << log;
  ASSERT_NE(ended, std::string::npos) << log;
  EXPECT_LT(begun, ended);
  EXPECT_LT(ended, change);
}

// The level commands act on the client controller's level script.
TEST_F(LevelTest, LevelCommandsDriveTheLevelScriptAndTheCutTimer) {
  Level("alpha", kFrameScript);
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  CScript* level = lc_->m_pLevelScript;
  // The "this" rows need a script on the statement, any script.
  CScript* caller = level;
  struct Case {
    const char* statement;
    CScript* script;
    int32_t wantFrame, wantPhase, wantCountdown;
  };
  // Each row starts from phase 2, frame 9 and countdown 7. The System cut commands enter a phase
  // at frame -1 and stop the countdown, as AddCut,-3 gives 2 - 3 = -1; the "this" forms leave the
  // countdown at 7 and do nothing without a script. Seconds become whole frames by cutting off the
  // fraction: 2.51 * 60 = 150.6 gives 150, and a negative time is kept as -30. SetFrameCounter,20
  // stores 19, so that the next step arrives at 20.
  const Case cases[] = {
      {"Jump,40", nullptr, 40, 2, 7},
      {"System.SetCut,5", nullptr, -1, 5, 0},
      {"System.AddCut,-3", nullptr, -1, -1, 0},
      {"System.SetCutRemainTime,2.51", nullptr, 9, 2, 150},
      {"System.SetCutRemainTime,-0.5", nullptr, 9, 2, -30},
      {"this.SetFrameCounter,20", caller, 19, 2, 7},
      {"this.SetFrameCounter,20", nullptr, 9, 2, 7},
      {"this.IncCutCounter", caller, -1, 3, 7},
      {"this.AddCutCounter", caller, -1, 3, 7},
      {"this.IncCutCounter", nullptr, 9, 2, 7},
      {"this.SetCutCounter,8", caller, -1, 8, 7},
  };
  for (const Case& c : cases) {
    // Written straight to the fields, because SetPhase() would also reset the frame and raise the
    // phase's events.
    level->m_Phase = 2;
    level->m_Frame = 9;
    lc_->m_CutCountdown = 7;
    Run(c.statement, c.script);
    EXPECT_EQ(level->m_Frame, c.wantFrame) << c.statement;
    EXPECT_EQ(level->m_Phase, c.wantPhase) << c.statement;
    EXPECT_EQ(lc_->m_CutCountdown, c.wantCountdown) << c.statement;
  }
}

TEST_F(LevelTest, ANewPhaseMayStartTheCutTimerAgain) {
  Level("alpha",
        "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,-1,4')\n"
        "function OnProcessFrame() return 'System.SetCutRemainTime,1' end\n");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  Run("System.SetCut,4");
  // SetCut stops the old countdown before it raises the new phase's first event. In the other
  // order the 60 frames set by the script would be wiped to 0.
  EXPECT_EQ(lc_->m_CutCountdown, 60);
}

TEST_F(LevelTest, ChangeAndResetCommandsLoadLevels) {
  NotingLevel("alpha", "a");
  Run("ChangeLevel,alpha");
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  Run("ResetLevel,ignored");
  Run("ReloadLevel");
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  // The first change has no earlier script to unload. Reset and reload each unload and load the
  // current level again, and the argument of ResetLevel is not used as a level name.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a load", "a unload", "a load", "a unload", "a load"}));
  EXPECT_EQ(ChangeLines(), std::vector<std::string>(3, ChangeLine("alpha")));
  // A second argument is the fade-out in seconds: the change waits for it.
  Run("ChangeLevel,alpha,0.5");
  EXPECT_EQ(lc_->GetPendingRequest().m_FadeTime, 0.5f);
  // Still three: the fourth line is written only when the change runs, 0.5 * 60 = 30 frames later.
  EXPECT_EQ(ChangeLines().size(), 3u);
  Frames(30);
  EXPECT_EQ(ChangeLines().size(), 4u);
}

TEST_F(LevelTest, CallMakesAScriptTheLevelScriptAndExecDoesNot) {
  game_.Write("resource/scene/plain/texture/readme.txt", "");
  game_.Write("resource/scene/plain/script/helper.lua",
              "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,0,0')\n"
              "function OnLoad(a, b) return 'Note,helper ' .. (a or '-') .. ' ' .. (b or '-') end\n"
              "function OnProcessFrame() return 'Note,helper frame' end\n");
  ASSERT_TRUE(lc_->ChangeLevel("plain", 0.0f));
  ASSERT_EQ(lc_->m_pLevelScript, nullptr);
  Run("Exec,helper,x,y");
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  Run("Call,missing,x,y");
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  Frames(2);
  // Exec ran OnLoad with its arguments, but two updates raised no "helper frame": the controller
  // steps only its level script.
  EXPECT_EQ(Notes(), std::vector<std::string>{"helper x y"});
  Run("Call,helper,one,two");
  CScript* helper = lc_->m_pLevelScript;
  ASSERT_EQ(helper, LevelScript("helper"));
  EXPECT_EQ(helper->m_Frame, -1);
  // Call starts the controller's age afresh along with the script's frame, so both stand at -1
  // until the next update.
  EXPECT_EQ(lc_->m_Age, -1);
  Frames(1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"helper x y", "helper one two", "helper frame"}));
  // A null script only clears.
  lc_->m_Age = 5;
  lc_->SetLevelScript(nullptr, "a", "b");
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  EXPECT_EQ(lc_->m_Age, -1);
}

TEST_F(LevelTest, TheTimingTestCallsTheLevelScriptAndTimesAMapLookup) {
  Run("Test");  // no level script: nothing
  // The script counts its own calls and remembers the last argument, then reports both when it is
  // unloaded.
  Level("alpha",
        "count = 0\n"
        "function OnProcessFrame(n) count = count + 1; last = n end\n"
        "function OnUnload() return 'Note,' .. count .. ' ' .. last end\n");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  EnableLog();
  Run("Test");
  // Changing to the same level again unloads the script, which is what brings the counts out as a
  // note.
  lc_->ChangeLevel("alpha", 0.0f);
  // 262144 calls are 512 * 512, and the last one was given 511.
  EXPECT_EQ(Notes(), std::vector<std::string>{"262144 511"});
  const std::string log = ReadLog();
  const size_t lua = log.find("BeginPeriod: Lua OnProcessFrame<br>");
  const size_t map = log.find("BeginPeriod: std::hash_map<int,string> Ref<br>");
  ASSERT_NE(lua, std::string::npos);
  ASSERT_NE(map, std::string::npos);
  EXPECT_LT(lua, map);
  EXPECT_NE(log.find("\tstd::hash_map<int,string> Ref<br>"), std::string::npos);
}

}  // namespace
