/*
 * Checks what a level change does to the running engine: which script events are raised, which
 * scene objects and resources go, in what order, and when a change is refused. NotingLevel writes
 * a level whose script notes its load and unload, and hooks and controllers note into the same
 * list, so one comparison of Notes() checks the order across subsystems. A change resets the
 * objects, drops the old level's resources, loads the new ones and then runs autoexec.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/GameController.h"
#include "core/LevelControler.h"
#include "core/NotifyMessage.h"
#include "games/Player.h"
#include "online/UILogin.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "render/Caption.h"
#include "render/EMBMWater.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "render/LensFlare.h"
#include "render/SimpleMeshes.h"
#include "render/SkyBox.h"
#include "render/WireBox.h"
#include "sound/BGM.h"
#include "render/SimpleTextures2D.h"
#include "resources/Texture.h"
#include "tests/core/LevelTestSupport.h"
#include "ui/ErogeMessage.h"
#include "ui/InputController.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"

namespace {

using kelvo_test::ChangeLines;
using kelvo_test::LevelTest;
using kelvo_test::Notes;

// Splits at newlines. A last line without one is kept, and a newline at the very end adds no empty
// entry: "a\nb\n" gives a and b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

TEST_F(LevelTest, ChangingToTheSameLevelReloadsIt) {
  NotingLevel("alpha", "first");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // The files are read again: a changed script is the one that loads.
  NotingLevel("alpha", "second");
  // The file already holds the second script, yet the unload note expected is "first unload": the
  // script in memory hears of its own end before the file is read again.
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"first load", "first unload", "second load"}));
  EXPECT_EQ(lc_->m_pLevelScript, LevelScript());
  EXPECT_EQ(ChangeLines(), std::vector<std::string>(2, ChangeLine("alpha")));
  std::string scene;
  g_pEngine->GetSceneDirectoryPath(scene, false);
  EXPECT_EQ(lc_->m_SceneFolder, scene);
  EXPECT_NE(scene.back(), '\\');
}

TEST_F(LevelTest, EachLevelResourceLoadsAndTheLoadDrawsItsBar) {
  NotingLevel("alpha", "a");
  game_.Write("resource/scene/alpha/script/second.lua", "");
  game_.Write("resource/scene/alpha/plaintext/notes.txt", "text");
  // Another level's files are not this level's.
  NotingLevel("beta", "b");
  const uint32_t before = g_FrameCounter;
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // The first loading frame of the load is drawn; the others only when the
  // bar looks new a refresh later, so at most one a file.
  EXPECT_GE(g_FrameCounter - before, 1u);
  // Alpha has three files, its autoexec, second.lua and notes.txt, so one frame a file makes three
  // at most.
  EXPECT_LE(g_FrameCounter - before, 3u);
  EXPECT_NE(LevelScript("second"), nullptr);
  EXPECT_NE(g_pResourceController->FindResource(RESOURCE_PLAIN_TEXT, RESOURCE_LEVEL, "notes"), nullptr);
  // These two are autoexec and "second"; a script of beta would raise the count.
  EXPECT_EQ(g_pResourceController->GetCount(RESOURCE_SCRIPT, RESOURCE_LEVEL), 2);
  // The next change takes them away.
  ASSERT_TRUE(lc_->ChangeLevel("beta", 0.0f));
  EXPECT_EQ(LevelScript("second"), nullptr);
  EXPECT_EQ(g_pResourceController->FindResource(RESOURCE_PLAIN_TEXT, RESOURCE_LEVEL, "notes"), nullptr);
}

TEST_F(LevelTest, EachPhaseOfAChangeIsATimingPeriodOfTheLevel) {
  NotingLevel("alpha", "a");
  EnableLog();
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  std::vector<std::string> periods;
  for (const std::string& line : Lines(ReadLog())) {
    const bool begin = line.rfind("BeginPeriod: alpha\t", 0) == 0;
    // An end line has the elapsed time before the level's name, so the name is looked for after
    // "ms" and a tab; a begin line has it right after the prefix.
    const bool end = line.rfind("EndPeriod: ", 0) == 0 && line.find("ms\talpha\t") != std::string::npos;
    if (!begin && !end) continue;
    // The label lies between the last tab and the line break tag: "BeginPeriod: alpha", a tab and
    // "Run autoexec<br>" become "+Run autoexec".
    const size_t label = line.rfind('\t') + 1;
    periods.push_back((begin ? "+" : "-") + line.substr(label, line.find("<br>") - label));
  }
  // The ChangeLevel period encloses the four phases, and each phase ends before the next begins.
  // Objects are reset before the resources they may use are unloaded.
  const std::vector<std::string> expected = {
      "+ChangeLevel",
      "+Reset Objects",
      "-Reset Objects",
      "+Unload Old Temporary Resource",
      "-Unload Old Temporary Resource",
      "+Load New Temporary Resource",
      "-Load New Temporary Resource",
      "+Run autoexec",
      "-Run autoexec",
      "-ChangeLevel",
  };
  EXPECT_EQ(periods, expected);
}

// A game controller that notes its messages and whether it was current then.
class WatchingController : public CGameController {
 public:
  // The base handler still runs after the note, so the controller behaves like any other. Whether
  // it is current has to be noted here, since the same change clears that later.
  NotifyMessage* OnNotify(NotifyMessage* message) override {
    Notes().push_back("notify " + std::to_string(message->m_Kind) +
                      (GetCurrentGameController() == this ? " current" : ""));
    return CGameController::OnNotify(message);
  }
};
// The lambda behind "Pick" captures nothing and reaches the test's local controller through this
// pointer. The test sets it back to null before the controller is gone.
WatchingController* g_watching = nullptr;

TEST_F(LevelTest, TheCurrentControllerHearsOfTheUnloadAndIsThenCleared) {
  WatchingController controller;
  g_watching = &controller;
  // The old script's unload text picks the controller itself.
  g_pSceneAssembleror->Table().AddGroup(4, "Pick").Add(
      "", [](const CommandStatement&) { SelectGameController(g_watching); });
  // Leaving alpha runs this text, so the controller becomes current only in the middle of the
  // change to beta.
  Level("alpha", "function OnUnload() return 'Note,unload;Pick' end\n");
  NotingLevel("beta", "b");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  ASSERT_TRUE(lc_->ChangeLevel("beta", 0.0f));
  // The controller was picked during the unload event and still gets the message, so the change
  // has to look up the current controller after that event and not at its start. Both come before
  // beta's script loads.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"unload", "notify 4 current", "b load"}));
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  EXPECT_TRUE(controller.IsDead());
  g_watching = nullptr;
}

TEST_F(LevelTest, AChangeLeavesTheSceneEmpty) {
  // From here to the change, the test brings the scene into a state that differs from the empty
  // one, so that the checks afterwards show the work of the change and not values that were there
  // from the start.
  NotingLevel("alpha", "a");
  for (CPlayer* player : g_pPlayers) player->Revive();
  WatchingController controller;
  SelectGameController(&controller);
  g_BGMVolume = 3;
  CObject listener;
  g_pInputController->AddLevelListener(&listener);
  TemporaryObjectList.push_back(new CObject());
  CBitmapControler& renderer = *g_pBitmapControler;
  renderer.SetGlareMode(1);
  renderer.SetReflectMode(1);
  renderer.SetDoFMode(1);
  renderer.SetEdgeDrawingMode(1);
  renderer.SetFog(1.0f, 2.0f);
  renderer.SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
  renderer.m_Light.SetColor(0.5f, 0.5f, 0.5f, 0.5f);
  // All are revived first, or finding them dead afterwards would prove nothing. The index in a
  // failure message is the place in this array.
  CObjectBase* killed[] = {
      g_pCaption, g_pBalloon,      g_pEMBMWater, g_pBG,        g_pBGLoop,       g_pSkyBox,  g_pHexaSkyBox,
      g_pGrid,    g_pErogeMessage, g_pSelector,  g_pLensFlare, g_pStatusWindow, g_pWireBox, g_pSceneAssembleror};
  for (CObjectBase* object : killed) object->Revive();
  lc_->m_CutCountdown = 9;
  g_pActors->Create("main", d3dx::Vector3(0, 0, 0), d3dx::Vector3(0, 0, 1), nullptr);
  g_pBGActors->Create("background", d3dx::Vector3(0, 0, 0), d3dx::Vector3(0, 0, 1), nullptr);
  CTexture picture;
  const d3dx::Vector3 corner(0, 0, 0);
  ASSERT_NE(g_pSimpleTextures2DFront, nullptr);
  g_pSimpleTextures2DFront->AddTexture(&corner, &picture, 0, 60, 0);
  g_pSimpleTextures2DBack->AddTexture(&corner, &picture, 0, 60, 0);

  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));

  EXPECT_TRUE(g_pSimpleTextures2DFront->Children().empty());
  EXPECT_TRUE(g_pSimpleTextures2DBack->Children().empty());
  EXPECT_TRUE(g_pActors->Actors().empty());
  EXPECT_TRUE(g_pBGActors->Actors().empty());
  // The loop stops one short of the slot count because the last slot, 15, survives a change.
  for (int i = 0; i < CPlayer::kSlotCount - 1; ++i) EXPECT_TRUE(g_pPlayers[i]->IsDead()) << "slot " << i;
  EXPECT_FALSE(g_pPlayers[15]->IsDead());
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  EXPECT_TRUE(controller.IsDead());
  EXPECT_EQ(g_BGMVolume, 10000);
  EXPECT_TRUE(g_pInputController->m_LevelListeners.empty());
  EXPECT_TRUE(TemporaryObjectList.empty());
  for (size_t i = 0; i < std::size(killed); ++i) EXPECT_TRUE(killed[i]->IsDead()) << "object " << i;
  EXPECT_EQ(renderer.m_GlareState, 0);
  EXPECT_EQ(renderer.m_ReflectState, 0);
  EXPECT_EQ(renderer.m_DoFState, 0);
  EXPECT_EQ(renderer.m_EdgeDrawingState, 0);
  EXPECT_EQ(renderer.m_FogStart, 0.0f);
  EXPECT_EQ(renderer.m_FogEnd, 0.0f);
  EXPECT_EQ(renderer.GetBackColor(), 0u);
  const d3dx::Color& light = renderer.m_Light.m_Color;
  // White is 1 in each of the four components, 4 in sum; the 0.5 set above would give 2.
  EXPECT_EQ(light.r + light.g + light.b + light.a, 4.0f);
  EXPECT_EQ(g_EngineParameters.rendererReportLevel, 255);
  // The new level is greeted with a green flash of one second.
  EXPECT_EQ(renderer.m_BlurState, 3);
  EXPECT_EQ(renderer.m_FlashFrames, 60);
  EXPECT_EQ(renderer.m_FlashColor, 0xFF00FF00u);
  EXPECT_EQ(lc_->m_CutCountdown, 0);
  // The level controller is reset along with the scene but must stay alive to run the new level.
  // An age of -1 is what a reset leaves.
  EXPECT_FALSE(lc_->IsDead());
  EXPECT_EQ(lc_->m_Age, -1);
}

TEST_F(LevelTest, TheOtherSubsystemsClearInTheOrderOfTheReset) {
  LevelChangeHooks& h = g_LevelChangeHooks;
  h.ClearTextTextures2D = [] { Notes().push_back("textTextures2D"); };
  h.ClearTransitions = [] { Notes().push_back("transitions"); };
  h.ClearActors = [] { Notes().push_back("actors"); };
  h.ClearBGActors = [] { Notes().push_back("bgActors"); };
  h.ClearTexts2D = [] { Notes().push_back("texts2D"); };
  h.ClearFrontTextures2D = [] { Notes().push_back("front2D"); };
  h.ClearBackTextures2D = [] { Notes().push_back("back2D"); };
  h.ClearTextures3D = [] { Notes().push_back("textures3D"); };
  h.ClearSelector = [] { Notes().push_back("selector clear"); };
  h.CloseSelector = [] { Notes().push_back("selector close"); };
  // The flare is revived before the change, so finding it dead here shows that the change has
  // killed it before calling this hook. Setting it up first would give the other note.
  h.SetupLensFlare = [] { Notes().push_back(g_pLensFlare->IsDead() ? "flare setup after kill" : "flare setup"); };
  g_pLensFlare->Revive();
  NotingLevel("alpha", "a");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  const std::vector<std::string> expected = {
      "textTextures2D",
      "transitions",
      "actors",
      "bgActors",
      "texts2D",
      "front2D",
      "back2D",
      "textures3D",
      "selector clear",
      "selector close",
      "flare setup after kill",
      "a load",
  };
  // The load note stands last: all these hooks have run before the new level's script starts, so
  // nothing that script creates is cleared again.
  EXPECT_EQ(Notes(), expected);
}

TEST_F(LevelTest, TheLoginPanelReopensUnlessALoginIsHeld) {
  NotingLevel("alpha", "a");
  // A server name is needed here, since without one the panel stays closed whatever the other
  // conditions are.
  g_EngineParameters.serverHostName = "game.example";
  static bool held = false;
  // The hook reads a static, so the loop can change the answer for each row without setting the
  // hook again.
  g_LevelChangeHooks.LoginHeld = [] { return held; };
  struct Case {
    bool openBefore;
    bool held;
    bool wantOpen;
  };
  // Whether the panel was open before makes no difference: it ends up open exactly when no login
  // is held, and a held login also closes an open panel.
  const Case cases[] = {{false, false, true}, {true, false, true}, {false, true, false}, {true, true, false}};
  for (const Case& c : cases) {
    held = c.held;
    if (c.openBefore) {
      g_pUILogin->Open();
    } else {
      g_pUILogin->Close();
    }
    ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
    EXPECT_EQ(!g_pUILogin->IsDead(), c.wantOpen) << c.openBefore << c.held;
    // An open panel sits on the modal stack and a closed one must leave it, so both checks have to
    // agree in each row.
    EXPECT_EQ(!g_pInputController->IsModalStackEmpty(), c.wantOpen) << c.openBefore << c.held;
  }
}

// Without a game server there is nothing to log in to: the panel stays
// closed, and the controller the new level sets up hears the input.
TEST_F(LevelTest, WithoutAServerTheControllerOfTheNewLevelGetsTheInput) {
  NotingLevel("alpha", "a");
  ASSERT_TRUE(g_EngineParameters.serverHostName.empty());
  struct Listening : CGameController {
    int inputs = 0;
    void OnInput(CInputController*) override { ++inputs; }
  } controller;
  EnableLog();
  // The first round changes from no level and the second from alpha to itself; both have to leave
  // the input free.
  for (int change = 0; change < 2; ++change) {
    ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
    EXPECT_TRUE(g_pUILogin->IsDead());
    EXPECT_TRUE(g_pInputController->IsModalStackEmpty());
    controller.inputs = 0;
    // Set directly and not through SelectGameController, which would also reset and revive the
    // controller.
    g_pEngine->m_pCurrentGameController = &controller;
    g_pEngine->ProcessInput();
    EXPECT_EQ(controller.inputs, 1) << change;
    // Taken back before the next change, which would kill a current controller, and before the
    // local object goes out of scope.
    g_pEngine->m_pCurrentGameController = nullptr;
  }
  // The reset's own statements are all known ("GC.Setup, NULL").
  EXPECT_EQ(ReadLog().find("Invalid Command"), std::string::npos);
}

TEST_F(LevelTest, ALevelWithoutAutoexecHasNoScript) {
  // Alpha registers a frame handler, which must not outlive its level.
  NotingLevel("alpha", "a",
              "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,0,0')\n"
              "function OnProcessFrame() return 'Note,a frame' end\n");
  // This OnLoad must not run: loading a script is not enough, only autoexec hears the level's
  // events.
  game_.Write("resource/scene/bare/script/other.lua", "function OnLoad() return 'Note,other' end\n");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  ASSERT_TRUE(lc_->ChangeLevel("bare", 0.0f));
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  // If alpha's handler were still registered, these frames would add "a frame" to the notes.
  Frames(3);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a load", "a unload"}));
  // Its other scripts are there to be called.
  ASSERT_NE(LevelScript("other"), nullptr);
  EXPECT_EQ(LevelScript("autoexec"), nullptr);
}

// With an "autoexec" among the primary scripts, a level without one of its
// own runs that one.
class LevelWithPrimaryScriptTest : public LevelTest {
 protected:
  // Written before the engine starts, so that the script is among the primary ones by the time a
  // test body runs.
  void BeforeStartUp() override {
    game_.Write("resource/kelvo/script/autoexec.lua",
                "function OnLoad() return 'Note,primary load' end\n"
                "function OnUnload() return 'Note,primary unload' end\n");
  }
};

TEST_F(LevelWithPrimaryScriptTest, TheLevelsOwnAutoexecComesFirst) {
  NotingLevel("alpha", "a");
  // A file outside the script folder gives "bare" a scene folder of its own but no script.
  game_.Write("resource/scene/bare/texture/readme.txt", "");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  ASSERT_TRUE(lc_->ChangeLevel("bare", 0.0f));
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // The primary script stands in as a full level script: it hears both load and unload, and
  // alpha's own takes over again at the next change.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a load", "a unload", "primary load", "primary unload", "a load"}));
}

TEST_F(LevelTest, NoLevelIsChangedWhileQuitting) {
  NotingLevel("alpha", "a");
  NotingLevel("beta", "b");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // Only what the refused change notes may count below, so the load note of alpha is dropped.
  Notes().clear();
  app_->m_Quit = 1;
  g_pPlayers[0]->Revive();
  // A refused change is not without effect: it returns false and keeps the old name, but the scene
  // is still reset and the resources still go.
  EXPECT_FALSE(lc_->ChangeLevel("beta", 0.0f));
  EXPECT_FALSE(g_pServerLevelControler->ChangeLevel("beta"));
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  EXPECT_EQ(ChangeLines().size(), 1u);
  // No note at all, not even "a unload": the old script is dropped without its unload event.
  EXPECT_TRUE(Notes().empty());
  // The scene is reset and the level's resources are gone, its script too.
  EXPECT_TRUE(g_pPlayers[0]->IsDead());
  EXPECT_EQ(LevelScript(), nullptr);
  EXPECT_EQ(lc_->m_pLevelScript, nullptr);
  // With the script gone and its pointer null, further frames must pass without raising an event.
  Frames(2);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(LevelTest, TheKernelChangesWithoutResources) {
  CLevelControlerKernel& kernel = *g_pServerLevelControler;
  NotingLevel("alpha", "a");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // The kernel loads no scripts itself, so it is handed alpha's to have something to unload. The
  // age of 7 below serves the same end: the change must bring it back to -1.
  kernel.m_pLevelScript = LevelScript();
  kernel.m_Age = 7;
  EXPECT_TRUE(kernel.ChangeLevel("beta"));
  EXPECT_EQ(kernel.m_LevelName, "beta");
  EXPECT_EQ(kernel.m_pLevelScript, nullptr);
  EXPECT_EQ(kernel.m_Age, -1);
  // The unload note comes from the script handed over above. There is no note for beta, because
  // the kernel neither loads nor runs a level's script.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a load", "a unload"}));
  const std::string line = "CLevelControllerKernel(" + std::to_string(kernel.GetInstanceId()) + ")::ChangeLevel(beta)";
  EXPECT_EQ(ChangeLines().back(), line);
  // A long name is cut: the line is at most 255 characters.
  kernel.ChangeLevel(std::string(300, 'x').c_str());
  EXPECT_EQ(ChangeLines().back().size(), 255u);
  // Only the printed line is shortened; the stored name keeps all 300 characters.
  EXPECT_EQ(kernel.m_LevelName.size(), 300u);
  // The client controller and the level are untouched.
  EXPECT_EQ(lc_->m_LevelName, "alpha");
  // The script heard its unload event through the kernel, but the resource itself is still loaded
  // and belongs to the client controller's level.
  EXPECT_NE(LevelScript(), nullptr);
}

// Scripts that change the level from their own events: the script that is
// running goes with its level.
TEST_F(LevelTest, AScriptMayChangeTheLevelFromItsOwnEvents) {
  NotingLevel("alpha", "a",
              "ExecuteKASM('this.EventDriver.Register,OnProcessFrame,1,0')\n"
              "function OnProcessFrame() return 'Note,a frame;ChangeLevel,beta' end\n");
  NotingLevel("beta", "b");
  Level("gamma", "function OnUnload() return 'Note,c unload;ChangeLevel,alpha' end\n");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  // One raised event is enough for the change. The further frames show that alpha's handler is
  // gone, as "a frame" is expected only once.
  Frames(3);
  EXPECT_EQ(lc_->m_LevelName, "beta");
  // The text that alpha's handler returned is still running when the change it asks for takes
  // place, and alpha still hears its unload before beta loads.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a load", "a frame", "a unload", "b load"}));
  // An unload event that changes the level is not raised again by that
  // change.
  ASSERT_TRUE(lc_->ChangeLevel("gamma", 0.0f));
  Notes().clear();
  // Gamma's unload text asks for alpha while the change to beta is under way, so one change starts
  // inside another. The return value and the final level are left open here; what must hold is one
  // unload note and a level script in place at the end.
  lc_->ChangeLevel("beta", 0.0f);
  EXPECT_EQ(std::count(Notes().begin(), Notes().end(), "c unload"), 1);
  EXPECT_NE(lc_->m_pLevelScript, nullptr);
}

}  // namespace
