/*
 * Tests the life of the engine object inside one process: its defaults, start-up, level reset,
 * console access and shut-down. The fixture supplies a fresh engine, and StartUp runs the creation
 * steps that most later checks build on. Order is tested in two ways, through hooks that write
 * into the trace and through the report lines of the log, which appear only in debug mode. The
 * shut-down test goes further and replaces the singletons by traced ones, so that each deletion
 * leaves an entry.
 */
#include "core/Engine.h"

#include <gtest/gtest.h>

#include "core/ConsoleMetaCommands.h"
#include "core/NewSingleton.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "games/DemoGameController.h"
#include "games/EroGameController.h"
#include "games/MineSweeperGameController.h"
#include "games/ShootingGameController.h"
#include "online/UILogin.h"
#include "render/BitmapControler.h"
#include "render/Caption.h"
#include "render/Grid.h"
#include "resources/TextTexture.h"
#include "resources/Texture.h"
#include "sound/AudioControler.h"
#include "tests/core/EngineTestSupport.h"
#include "ui/ErogeMessage.h"
#include "ui/MouseCursor.h"
#include "ui/ProgressBar.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"
#include "ui/WindowController.h"

namespace {

using kelvo_test::EngineTest;
using kelvo_test::Note;

// Runs on a constructed engine without StartUp, so the pointers to the scaler and the game
// controllers are still null.
TEST_F(EngineTest, ConstructionDefaults) {
  CEngine& e = *engine_;
  EXPECT_EQ(g_pEngine, &e);
  EXPECT_EQ(e.m_VirtualRect, (EngineRect{0, 0, 1024, 768}));
  EXPECT_EQ(e.m_ClearZ, 1);
  EXPECT_EQ(e.m_EnvironmentMapCameraPosition, d3dx::Vector3());
  EXPECT_EQ(e.m_SleepSetting, 0);
  EXPECT_EQ(e.m_pCurrentGameController, nullptr);
  EXPECT_TRUE(e.m_SceneDirectory.empty() && e.m_GameDirectory.empty());
  EXPECT_EQ(e.GetTextureWidthMax(), 1024);
  EXPECT_EQ(e.m_FrameBufferFormat, 22);
  EXPECT_EQ(e.m_DefaultTextureFormat, 21);
  EXPECT_EQ(e.m_pScreenScaler, nullptr);
  EXPECT_EQ(e.m_pEroGameController, nullptr);
  EXPECT_EQ(e.m_Language, 0);
  EXPECT_EQ(e.m_RightCtrl, 0);
  EXPECT_TRUE(e.m_ServerHostName.empty() && e.m_ServerPath.empty());
  EXPECT_EQ(e.m_ServerPort, 0);

  // Every permission is on but dynamic reflection.
  const RenderPermissions& p = e.m_RenderPermissions;
  // The fields are copied into an array so that one loop can check them. Their order matters:
  // index 3 must stay dynamicReflection, the one permission expected to be off.
  const uint8_t flags[] = {p.hal,           p.intermediateBuffer, p.edgeDetection, p.dynamicReflection,
                           p.dynamicEnvMap, p.envMap, p.dynamicShadow, p.softShadow,
                           p.blur,          p.depthOfField,       p.dynamicGlare,  p.bumpMap};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(flags[i], i == 3 ? 0 : 1) << "permission " << i;

  const RenderBufferSizes& b = e.m_RenderBufferSizes;
  EXPECT_EQ(b.edgeMapWidth, 1024);
  EXPECT_EQ(b.envMapWidth, 128);
  EXPECT_EQ(b.shadowBufferWidth, 512);
  EXPECT_EQ(b.reflectBufferWidth, 256);
  EXPECT_EQ(b.glareBufferWidth, 512);
  EXPECT_EQ(b.glareOpaqueStride, 1);

  const RunningEffectParticleParameter& r = e.m_RunningEffectParticleParameter;
  EXPECT_FLOAT_EQ(r.deboostRate, 0.97f);
  EXPECT_EQ(r.count, 4);
  EXPECT_FLOAT_EQ(r.speed, 0.12f);
  EXPECT_FLOAT_EQ(r.liveSecond, 0.3f);
  EXPECT_EQ(r.historyCount, 64);
  EXPECT_EQ(r.drawStyle, 0);
  EXPECT_EQ(r.drawStride, 1);

  EXPECT_EQ(g_ScreenMetrics.virtualWidth, 1024);
  // Half of the virtual height of 768.
  EXPECT_EQ(g_ScreenMetrics.halfVirtualHeight, 384);
  EXPECT_EQ(g_UserName, "Kelvo");
  EXPECT_EQ(g_ParticleGravity, d3dx::Vector3(0.0f, -0.004f, 0.0f));
}

// Checks the order from two sides: the hooks cover the steps of the stubbed subsystems, and the
// log covers the objects that report their creation.
TEST_F(EngineTest, StartUpCreatesInOrderAndReportsOnlyInDebugMode) {
  const std::vector<std::string> expected = {
      "ServerLC",        "ClientLC",     "CWC",          "ClientPlayers",         "CFPSCounter",
      "CLineParticles",  "CBombs",       "CTriangleParticles", "CFader",          "CSkybox",
      "CHexaSkyBox",     "CSounds",      "CGrid",        "CEffector",             "CDamegeMarker",
      "CSimpleTexts2D",  "CSimpleTexts2D(front)", "CSimpleTexts2D(back)", "CSimpleTextures", "Actors",
      "Actors",          "CCrashGlass",  "CSelector",    "CCaption",              "CErogeMessage",
  };
  // The subsystems that are not built here show where their steps fall.
  EngineSubsystemHooks& s = g_EngineSubsystemHooks;
  // Each hook looks at a singleton that should not exist yet, or should exist already, and notes a
  // different word if the step falls at the wrong time. The comparison of the trace below then
  // fails on that word.
  s.SeedEngineRandom = [](uint32_t) { Note(g_pSceneAssembleror ? "seed late" : "seed"); };
  s.CreateArchiveManager = [](const char* path) { Note(std::string("archive ") + path); };
  s.CreateLoadingQueue = [] { Note(g_pWindowController ? "queue late" : "queue"); };
  // Plain "resources" needs both conditions: the window controller is already there and the bitmap
  // controller is not. This pins the step between the two.
  s.CreateResourceController = [] { Note(g_pWindowController && !g_pBitmapControler ? "resources" : "resources?"); };
  s.CreateCameras = [] { Note(g_pBitmapControler ? "cameras late" : "cameras"); };
  s.CreateServerLevelController = [] { Note(g_pSkillWindow ? "server late" : "server"); };
  s.CreateClientLevelController = [] { Note("client"); };
  // The name is noted so that the trace shows which parameter set is asked for; only "skill_ray"
  // is expected.
  s.LoadPlayerParameter = [](CPlayer*, const char* name) {
    Note(std::string("parameter ") + name);
    return false;
  };
  s.LoadPrimaryResources = [] { Note(g_pErogeMessage && g_pCaption ? "load" : "load early"); };

  // Has to come before StartUp, because the report lines are written while the objects are
  // created.
  SetDebug(true);
  StartUp();
  EXPECT_EQ(trace_, (std::vector<std::string>{"seed", "archive " + GetStdUtils().ProgramFolder() + "home.nga",
                                              "queue", "resources", "cameras", "server", "client",
                                              "parameter skill_ray", "load"}));
  EXPECT_EQ(CreationReports(), expected);

  // What start-up leaves behind.
  EXPECT_NE(engine_->m_pScreenScaler, nullptr);
  EXPECT_NE(engine_->m_pEroGameController, nullptr);
  EXPECT_EQ(engine_->m_pCurrentGameController, nullptr);
  // Start-up fills every player slot, but the players stay dead until something revives them.
  for (CPlayer* p : g_pPlayers) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetState(), OBJECT_DEAD);
  }
  const CPosition2D& bar = g_pProgressBar->m_Rect;
  // With the virtual size of 1024 by 768 these numbers fit a bar 24 above the bottom edge (768 -
  // 24 = 744) and 128 narrower than the screen (1024 - 128 = 896).
  EXPECT_EQ((std::vector<int>{bar.m_X, bar.m_Y, bar.m_Width, bar.m_Height}), (std::vector<int>{16, 744, 896, 8}));
  EXPECT_EQ(g_pUISystemDialog->GetState(), OBJECT_DEAD);
  EXPECT_EQ(g_pTextTexture->GetTexture()->GetWidth(), 512);
  EXPECT_EQ(g_pTextTexture->GetFontHeight(), 16);
  EXPECT_EQ(g_pMineSweeperGameController->m_FieldPitch, 16);
  EXPECT_NE(g_pShootingGameController->m_pPlayer, nullptr);
  // The whole list is compared, so both the order of the listeners and the absence of others are
  // checked. The cursor is expected in the fixed list instead.
  EXPECT_EQ(g_pInputController->m_Listeners,
            (std::vector<CObject*>{g_pStatusWindow, g_pSelector, g_pErogeMessage}));
  EXPECT_EQ(g_pInputController->m_FixedListeners, (std::vector<CObject*>{g_pMouseCursor}));
  EXPECT_EQ(g_pWindowController->m_Windows, (std::vector<CWindow*>{g_pSkillWindow}));
  EXPECT_EQ(g_pWindowController->m_FrontWindows, (std::vector<CWindow*>{g_pOSBarWindow}));
  // The start-up windows: the bar active, the cursor at the render centre.
  EXPECT_EQ(g_pOSBarWindow->m_Active, 1);
  EXPECT_EQ(g_pSkillWindow->m_Active, 0);
  EXPECT_EQ(g_pMouseCursor->m_Position.m_X, 320);
  EXPECT_EQ(g_pMouseCursor->m_Position.m_Y, 240);
}

// Debug mode changes the reports only: the last object of the creation order must still exist.
TEST_F(EngineTest, StartUpWithoutDebugReportsNothing) {
  SetDebug(false);
  StartUp();
  EXPECT_TRUE(CreationReports().empty());
  EXPECT_NE(g_pErogeMessage, nullptr);
}

TEST_F(EngineTest, TheProgressBarFollowsTheVirtualSizeInForce) {
  // The size is set before the subsystems are created, since the bar takes its place from the size
  // in force at that time. The margins stay the same as at 1024: 800 - 128 = 672 for the width and
  // 600 - 24 = 576 for the top.
  engine_->SetWindowSize(800);
  engine_->Initialize();
  engine_->CreateSubsystems();
  const CPosition2D& bar = g_pProgressBar->m_Rect;
  EXPECT_EQ((std::vector<int>{bar.m_X, bar.m_Y, bar.m_Width, bar.m_Height}), (std::vector<int>{16, 576, 672, 8}));
}

TEST_F(EngineTest, TheConsoleReachesTheWindowLayerAndTheMessageSpeed) {
  StartUp();
  RunConsoleMetaCommand("/system TaskBar.Hide");
  EXPECT_EQ(g_pWindowController->m_Visible, 0);
  RunConsoleMetaCommand("/system TaskBar.Show");
  EXPECT_EQ(g_pWindowController->m_Visible, 1);
  EXPECT_EQ(g_pErogeMessage->m_MessageSpeed, 8);
  // Turned on only now, because the confirmation of the new speed is looked for as a report line
  // in the log.
  SetDebug(true);
  RunConsoleMetaCommand("/system Eroge.MessageSpeed 3");
  EXPECT_EQ(g_pErogeMessage->m_MessageSpeed, 3);
  EXPECT_NE(ReadLog().find("Report: Eroge.MessageSpeed set to 3"), std::string::npos);
  // The console hooks lead to objects that the shut-down deletes, so they must be null afterwards.
  engine_->Shutdown();
  EXPECT_EQ(g_ConsoleHooks.HideWindowLayer, nullptr);
  EXPECT_EQ(g_ConsoleHooks.SetMessageSpeed, nullptr);
}

// An object that never gets memory.
struct Unobtainable {
  // A class's own operator new is chosen over the global one for new (std::nothrow). Because it is
  // noexcept, a null result makes the whole expression null and the constructor is not run.
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
};

// The statement runs in a child process, which must end with exit code 3. Its memory is gone by
// then, so the assert line is read back from the log file in the shared folder.
TEST(EngineDeathTest, AFailedStartUpAllocationEndsWithTheAssertLine) {
  kelvo_test::TempGameFolder game;
  EXPECT_EXIT(
      {
        CStdUtils log;
        NewSingleton<Unobtainable>("CUnobtainable");
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_NE(game.Read("kelvolog.html").find("Assert: CEngine - Out of Memory\tCUnobtainable<br>\n"),
            std::string::npos);
}

TEST_F(EngineTest, LevelResetLeavesPlayerSlotFifteen) {
  StartUp();
  // All sixteen players are made alive first, so that a slot left alone by the reset can be told
  // from one that was dead anyway.
  for (CPlayer* p : g_pPlayers) p->Revive();
  SelectGameController(g_pDemoGameController);
  engine_->m_ClearZ = 0;
  engine_->m_EnvironmentMapCameraPosition = {1, 2, 3};
  engine_->m_BGController.m_Position = {4, 5, 6};

  engine_->ResetObjects();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(g_pPlayers[i]->GetState(), OBJECT_DEAD) << i;
  EXPECT_EQ(g_pPlayers[15]->GetState(), OBJECT_ALIVE);
  EXPECT_EQ(engine_->m_pCurrentGameController, nullptr);
  EXPECT_EQ(g_pDemoGameController->GetState(), OBJECT_DEAD);
  EXPECT_EQ(engine_->m_ClearZ, 1);
  EXPECT_EQ(engine_->m_EnvironmentMapCameraPosition, d3dx::Vector3());
  EXPECT_EQ(engine_->m_BGController.m_Position, d3dx::Vector3());

  // Nothing current: only the flags, the background controller and the players.
  g_pPlayers[3]->Revive();
  g_pDemoGameController->Revive();
  engine_->ResetObjects();
  EXPECT_EQ(g_pPlayers[3]->GetState(), OBJECT_DEAD);
  EXPECT_EQ(g_pDemoGameController->GetState(), OBJECT_ALIVE);
}

// The expected list is compared as a whole, so a missing, extra or misplaced deletion fails,
// including a stray "~p0" from a player.
TEST_F(EngineTest, ShutDownDeletesInItsOrderAndLeavesTheRest) {
  StartUp();
  kelvo_test::TraceSingletons();
  kelvo_test::TraceHooks();
  // Entries written while the traced objects were being set up do not belong to the shut-down.
  trace_.clear();
  CPlayer* players[CPlayer::kSlotCount];
  std::copy(std::begin(g_pPlayers), std::end(g_pPlayers), players);
  // Effects still running when the program ends.
  TemporaryObjectList.push_back(new kelvo_test::Traced<CObject>("glare"));
  LiveObjectList.push_back(new kelvo_test::Traced<CObject>("windowLive"));

  engine_->Shutdown();
  const std::vector<std::string> expected = {
      "~glare",       "~windowLive",
      "~dialog",      "~login",      "~particles",  "~balloon",   "~debugger",  "~status",     "~rectShadow",
      "~textTexture", "~progress",   "S:~queue",    "~water",     "~bgloop",    "~bg",         "~textures3d",
      "~textTextures2d",                                                         // 15; 16 the scaler
      "~interpreter", "~selector",   "~eroGC",      "~demoGC",    "~phaseGC",   "~mineGC",     "~pfsGC",
      "~fpsGC",       "~tpsGC",      "~runGC",      "~dungeonGC", "~shootingGC", "~wc",        "~cursor",
      "~lines",       "~input",      "~fps",        "S:~resources", "~audio",   "~fader",      "~sky",
      "~hexaSky",     "~bombs",      "~tri",        "~flare",     "~sounds",    "~grid",       "~wire",
      "C:~light",     "~actors",     "C:~main",     "~bgActors",  "C:~background", "~effector", "~damage",
      "~caption",     "~texts2d",    "~front2d",    "~back2d",    "~eroge",     "~crash",      "~transition",
      "S:~archives",  // after the renderer
  };
  EXPECT_EQ(trace_, expected);
  // The scaler and the bitmap controller are not traced, so their null pointers are the only sign
  // here that the shut-down dealt with them.
  EXPECT_EQ(engine_->m_pScreenScaler, nullptr);
  EXPECT_EQ(engine_->m_pEroGameController, nullptr);
  EXPECT_EQ(g_pSceneAssembleror, nullptr);
  EXPECT_EQ(g_pBitmapControler, nullptr);
  EXPECT_EQ(g_pInputController, nullptr);
  EXPECT_EQ(g_pAudioControler, nullptr);
  EXPECT_EQ(g_pFPSCounter, nullptr);
  EXPECT_TRUE(TemporaryObjectList.empty());
  EXPECT_TRUE(LiveObjectList.empty());
  // The players and the two windows stay where they are.
  EXPECT_TRUE(std::equal(std::begin(players), std::end(players), std::begin(g_pPlayers)));
  EXPECT_NE(g_pSkillWindow, nullptr);
  EXPECT_NE(g_pOSBarWindow, nullptr);

  // A second call must find nothing left to delete. The fixture relies on this, since TearDown
  // calls Shutdown again.
  trace_.clear();
  engine_->Shutdown();
  EXPECT_TRUE(trace_.empty());
}

}  // namespace
