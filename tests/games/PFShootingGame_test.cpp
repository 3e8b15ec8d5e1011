// The arena shooter in a small world: its reset, waves and spawning, the
// shot passes, lives and game over, the enemies' walls and fire, the
// skills' shots and rays, the controls, targeting and the camera rig.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/LevelControler.h"
#include "core/Script.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "games/Bullet.h"
#include "games/PFShootingGameController.h"
#include "games/PFShootingGameEnemy.h"
#include "games/Player.h"
#include "games/SkillCelestialStar.h"
#include "games/SkillNormalShot.h"
#include "games/SkillReflex.h"
#include "render/Bombs.h"
#include "render/Camera.h"
#include "render/SimpleMesh.h"
#include "render/SimpleTexts2D.h"
#include "render/TriangleParticles.h"
#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordRenderer.h"
#include "ui/InputController.h"

// Declared outside the unnamed namespace on purpose: inside it the name would mean a separate
// function local to this file, and the link would fail.
void RegisterPFShootingGameCommands(CCommandTable& table);

namespace {

using d3dx::Vector3;
using Game = CPFShootingGameController;

// Values as one line of text, separated by spaces ("%g" for reals).
std::string Text(double v) {
  // %g writes at most six significant digits and switches to an exponent for very large or small
  // values, so the text fits in 32 characters.
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
std::string Text(double a, double b) { return Text(a) + " " + Text(b); }
std::string Text(const Vector3& v) { return Text(v.x, v.y) + " " + Text(v.z); }

// Puts the globals the game works through in place, with small records instead of the sample's
// data files. The tests then call single steps of the game and look into its object lists: list 1
// holds the player side's shots and strikes, list 2 the enemies, and list 4 takes the skills that
// have become active.
class ArenaWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    engine = std::make_unique<CEngine>();
    g_pBitmapControler = r.renderer.get();
    g_pTriangleParticles = &sparks;
    g_pSimpleTexts2D = &texts;
    g_pBombs = &bombs;
    // The globals are shared by the whole test program, so the former player and level are kept
    // and put back in TearDown.
    savedPlayer = g_pPlayers[0];
    g_pPlayers[0] = &player;
    savedLevel = g_pLevelControler;
    g_pLevelControler = &level;
    level.m_pLevelScript = &script;
    folder.Write("resource/kelvo/readme.txt", "x\n");
    resources = std::make_unique<CResourceController>();
    // The records the game loads, with just the values that matter here.
    Record("character_k_3rd_extended", 100, 1.5f);
    // The enemies share 50 HP, a diameter of 2 and a fire interval of 2 seconds, which the fire
    // test counts as 120 frames. Tests that need other hit points change them on the spawned unit.
    for (const char* name : {"character_zab_small_gray", "character_zab_small_brown", "character_zab_brown",
                             "character_zab_blue", "character_boss0"})
      Record(name, 50, 2.0f)->m_FireInterval = 2.0f;
    // The attack points decide the sums in the tests below: a bullet takes 8 HP, so an enemy with
    // 8 dies of one, and a ray takes 12, so 20 HP need two.
    Record("skill_bullet1", 1, 1.0f)->m_AP = 8;
    Record("skill_wall", 1, 4.0f)->m_AP = 6;
    Record("skill_ray", 1, 1.0f)->m_AP = 12;
    for (const char* name : {"skill_disrupter", "skill_celestialstar", "skill_blade_impossibleodds",
                             "skill_chargeoflightninghaund", "skill_reflex", "skill_reflex4"})
      Record(name, 1, 0.0f)->m_RechargeTime = 300;
    Record("skill_blade_narrow", 1, 4.0f)->m_AP = 25;
    Record("skill_blade_strong", 1, 4.0f)->m_AP = 45;
    g_pPFShootingGameController = &game;
    // Selected last, because this starts a new game: the first test finds the player placed and
    // the skill icons' records loaded without calling Reset itself. The player, the level and the
    // records must be there by then.
    SelectGameController(&game);
  }
  // Takes the world down from the game outwards: the game first, then the objects left over, then
  // the resources and at the end the engine. The globals are cleared because they point into this
  // fixture, which is destroyed after the test.
  void TearDown() override {
    ReleaseGameController();
    game.Reset();
    g_pPFShootingGameController = nullptr;
    // No engine loop runs here to delete these objects, so it is done by hand, while the resources
    // are still loaded. The list outlives the test and must not keep the deleted pointers.
    for (CObject* o : TemporaryObjectList) delete o;
    TemporaryObjectList.clear();
    resources->UnloadLevelResources();
    resources.reset();
    // Members are destroyed in reverse order, the script before the level, so without this the
    // level would end with a pointer to a script already gone.
    level.m_pLevelScript = nullptr;
    g_pLevelControler = savedLevel;
    g_pPlayers[0] = savedPlayer;
    g_pBitmapControler = nullptr;
    g_pTriangleParticles = nullptr;
    g_pSimpleTexts2D = nullptr;
    g_pBombs = nullptr;
    engine.reset();
  }

  // Registers a parameter record under its name without a file. The activation time of 0 lets a
  // skill become active at once; a test that wants it to wait sets the time itself before the
  // skill is started. The record is handed to the resource controller and not deleted here, and
  // the returned pointer serves to fill in further values.
  CPlayerParameterConst* Record(const char* name, int hp, float diameter) {
    auto* record = new CPlayerParameterConst();
    record->m_HP.SetMax(hp);
    record->m_SphereCollisionDiameter = diameter;
    record->m_KnockBackBarrierFactor = 0.0f;
    record->m_ActivationTime = 0;
    record->m_UnitName = {name, name};
    resources->AddResource(RESOURCE_PARAMETER, RESOURCE_LEVEL, name, record);
    return record;
  }
  // The cast is unchecked, so it may be used only on lists whose objects are units, such as the
  // enemies of list 2.
  static std::string NameOf(CObject* o) { return static_cast<CPlayer*>(o)->GetParameter()->m_UnitName.second; }
  // The spawn puts the enemy into list 2 at a place of its own, and the move over 0 frames sets it
  // exactly where the test wants it. The order of the calls is the order in the list, which
  // decides ties between enemies. A test that deletes the enemy must take it off the list first.
  CPFShootingGameEnemy* EnemyAt(const Vector3& at) {
    CPFShootingGameEnemy* enemy = game.SpawnEnemy("character_zab_blue");
    enemy->MoveTo(at, 0);
    return enemy;
  }
  // One frame of the player's controls with these buttons held.
  void Press(std::vector<int> held, int x = 0, int y = 0) {
    // The state starts empty on each call, so a button not named counts as released. An empty
    // press between two others therefore makes the second a fresh one.
    CInputState state;
    for (int b : held) state.m_Buttons[b] = 1;
    state.m_X = x;
    state.m_Y = y;
    input.InjectState(0, &state);
    game.OnInput(&input);
  }

  kelvo_test::RecordRenderer r;
  std::unique_ptr<CEngine> engine;
  CTriangleParticles sparks;
  CSimpleTexts2D texts;
  CBombs bombs;
  CPlayer player;
  CPlayer* savedPlayer = nullptr;
  CLevelControler level;
  CLevelControler* savedLevel = nullptr;
  CScript script;
  kelvo_test::ResourceGameFolder folder;
  std::unique_ptr<CResourceController> resources;
  CInputController input;
  // The last member is destroyed first, while the player, the effects and the renderer it worked
  // with still exist.
  Game game;
};

TEST_F(ArenaWorld, ResetStartsANewGameInThePlayArea) {
  EXPECT_EQ(game.m_Lives, 3);
  EXPECT_EQ(game.m_WaveCountdown, 120);
  EXPECT_EQ(game.m_WaveInterval, 120);
  EXPECT_EQ((std::vector<float>{game.m_AreaMinX, game.m_AreaMinY, game.m_AreaMaxX, game.m_AreaMaxY, game.m_AreaMinZ,
                                game.m_AreaMaxZ}),
            (std::vector<float>{-7.2f, -200.0f, 7.2f, 200.0f, -5.4f, 5.4f}));
  EXPECT_EQ((std::vector<int>{game.m_Gun.m_RefillCountdown, game.m_Gun.m_RefillInterval, game.m_Gun.m_Gauge,
                              game.m_Gun.m_GaugeMax, game.m_Gun.m_Rounds, game.m_Gun.m_RoundsMax,
                              game.m_Gun.m_FireCooldown, game.m_Gun.m_FireInterval, game.m_BladeTimer.m_FireInterval}),
            (std::vector<int>{30, 30, 600, 600, 20, 20, 0, 6, 12}));
  EXPECT_EQ(game.m_CommandSequences[4], (std::vector<int32_t>{3, 2, 4, 7}));
  EXPECT_EQ(game.m_CameraOffsets[0].m_Position, Vector3(0.0f, 6.7f, -2.0f));
  EXPECT_EQ(game.m_CameraOffsets[1].m_Position, Vector3(0.0f, 8.0f, -3.0f));
  // A dead focus means the view of the player; the camera test revives it to get the view of the
  // target.
  EXPECT_TRUE(game.m_CameraFocus.IsDead());
  EXPECT_EQ(game.m_ComboCounter.m_Position, Vector3(232.0f, 64.0f, 0.0f));
  EXPECT_EQ(player.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(player.m_Position, Vector3(0.0f, 0.0f, -10.0f));
  EXPECT_EQ(player.m_GameValue, 3);
  ASSERT_NE(player.GetGauge(), nullptr);
  EXPECT_EQ((std::vector<int>{player.GetGauge()->m_Rect.m_X, player.GetGauge()->m_Rect.m_Y,
                              player.GetGauge()->m_Rect.m_Width, player.GetGauge()->m_Rect.m_Height}),
            (std::vector<int>{384, 716, 256, 20}));
  EXPECT_EQ(game.m_SkillIcons[Game::kIconReflex].GetParameter()->m_RechargeTime, 300);
}

TEST_F(ArenaWorld, EachWaveDrawSpawnsItsEnemiesInOrderAndFourSpawnsNothing) {
  const std::vector<std::vector<std::string>> waves = {
      {"character_zab_small_gray", "character_zab_small_gray", "character_zab_small_gray", "character_zab_small_gray",
       "character_zab_blue"},
      {"character_zab_small_brown", "character_zab_small_brown", "character_zab_small_brown", "character_zab_blue"},
      {"character_zab_brown", "character_zab_brown", "character_zab_small_brown", "character_zab_small_brown"},
      {"character_zab_brown", "character_zab_blue"},
      {},
  };
  for (int draw = 0; draw <= 4; ++draw) {
    // The reset empties list 2, so the names are those of this wave alone and stand in the order
    // of its spawns.
    game.Reset();
    game.SpawnWave(draw);
    std::vector<std::string> names;
    for (CObject* o : game.m_ObjectList2) names.push_back(NameOf(o));
    EXPECT_EQ(names, waves[draw]) << "draw " << draw;
  }
}

TEST_F(ArenaWorld, WavesWaitForAnEmptyArenaAndSpawnAtSeededPoints) {
  // The first check comes 120 frames after the reset; with an enemy left
  // it repeats every frame.
  EnemyAt({0, 0, 0});
  // At 1 the next update is the one that checks the arena. With an enemy left the countdown stays
  // at 1, so the check comes again in the next frame instead of 120 frames later.
  game.m_WaveCountdown = 1;
  game.UpdateWaves();
  EXPECT_EQ(game.m_WaveCountdown, 1);
  EXPECT_EQ(game.m_ObjectList2.size(), 1u);
  game.Reset();
  game.m_WaveCountdown = 1;
  // Seeded after the reset and right before the update, so that nothing else takes a number in
  // between. The copy then follows the game's draws: first the wave, then two reals for the place
  // of its first enemy.
  LevelRandom.Seed(7u);
  CRandom copy;
  copy.Seed(7u);
  const int32_t draw = copy.GetInt(4);
  game.UpdateWaves();
  EXPECT_EQ(game.m_WaveCountdown, 120);
  ASSERT_FALSE(game.m_ObjectList2.empty());
  EXPECT_EQ(draw == 3 ? 2u : (draw == 0 ? 5u : 4u), game.m_ObjectList2.size());
  // z is drawn before x.
  const float r1 = static_cast<float>(copy.GetReal()), r2 = static_cast<float>(copy.GetReal());
  const Vector3& at = game.m_ObjectList2.front()->m_Position;
  // A real from 0 to 1 is stretched over the area's width of 14.4 from its left edge at -7.2; z
  // does the same over 10.8 from -5.4.
  EXPECT_FLOAT_EQ(at.x, -7.2f + r2 * 14.4f);
  EXPECT_FLOAT_EQ(at.z, -5.4f + r1 * 10.8f);
  EXPECT_EQ(at.y, 0.0f);
}

TEST_F(ArenaWorld, APlayerHitCostsALifeAndTheLastOneEndsTheGameInTheTitleLevel) {
  game.OnPlayerHit({0, 0, 1});
  EXPECT_EQ(game.m_Lives, 2);
  EXPECT_TRUE(player.IsDead());
  EXPECT_EQ(game.m_RespawnCountdown, 60);
  EXPECT_EQ(game.m_GameOverCountdown, 0);
  // Reflex4 takes no activation time: it is in list 4 at once.
  ASSERT_EQ(game.m_ObjectList4.size(), 1u);
  EXPECT_NE(dynamic_cast<CSkillReflex4*>(game.m_ObjectList4[0]), nullptr);
  // Respawn: 60 frames, then a 120-frame delay while it slides in.
  for (int i = 0; i < 60; ++i) game.UpdateRespawn();
  EXPECT_EQ(player.GetState(), OBJECT_DELAYED);
  EXPECT_EQ(player.m_Position, Vector3(-5.0f, 30.0f, -10.0f));
  game.OnPlayerHit({0, 0, 1});
  // The second hit has left one life and a countdown of its own. Setting that to 0 shows that the
  // last hit does not start another.
  game.m_RespawnCountdown = 0;
  game.OnPlayerHit({0, 0, 1});
  EXPECT_EQ(game.m_Lives, 0);
  EXPECT_EQ(game.m_RespawnCountdown, 0) << "no respawn after the last life";
  EXPECT_EQ(game.m_GameOverCountdown, 240);
  // The countdown of 240 frames is at 1 after 239 updates, and the title must not be requested
  // yet.
  for (int i = 0; i < 239; ++i) game.Update();
  EXPECT_FALSE(level.GetPendingRequest().m_Name == "title");
  game.Update();
  EXPECT_EQ(game.m_GameOverCountdown, 0);
}

// Both enemies stand 1 from the shot's centre and its radius is 3, so it overlaps both; the one
// spawned first is met first. Its 8 HP are just what the bullet takes, while the other must keep
// its full 50.
TEST_F(ArenaWorld, AShotOverlappingTwoEnemiesHitsOnlyTheFirstAndAKillIsCountedOnce) {
  CPFShootingGameEnemy* first = EnemyAt({1, 0, 0});
  CPFShootingGameEnemy* second = EnemyAt({-1, 0, 0});
  first->GetParameter()->m_HP.SetMax(8);
  auto* shot = new CBullet();
  shot->LoadParameter("skill_bullet1");
  shot->GetParameter()->m_SphereCollisionDiameter = 6.0f;
  shot->MoveTo(0, 0, 0, 0);
  game.m_ObjectList1.push_back(shot);
  // With a maximum of 1 this single kill completes the count and moves the script on to its next
  // phase.
  game.m_ShootingDownCountMax = 1;
  game.UpdatePlayerShots();
  EXPECT_TRUE(first->IsDead());
  EXPECT_EQ(second->GetParameter()->m_HP.m_Value, 50.0f);
  EXPECT_EQ(game.m_ShootingDownCount, 1);
  EXPECT_EQ(script.m_Phase, 1) << "the maximum reached: the next phase";
  EXPECT_EQ(game.m_ComboCounter.m_ChainCount, 1);
  EXPECT_EQ(game.m_ComboCounter.GetState(), OBJECT_ENDING);
  // Past the maximum the phase stays.
  game.m_ShootingDownCount = 2;
  // The count of 2 is beyond the maximum of 1. The phase moves on only when the two are equal, so
  // further kills do not skip phases.
  game.CheckShootingDownCount();
  EXPECT_EQ(script.m_Phase, 1);
}

TEST_F(ArenaWorld, WallsBounceAHardKnockWithAWallHitAndStopASoftOne) {
  struct Case {
    float speed;
    float after;
    size_t wallHits;
  };
  for (const Case& c : {Case{0.2f, -0.15f, 1u}, Case{0.1f, 0.0f, 0u}}) {
    game.Reset();
    // The enemy starts 0.1 beyond the wall at x 7.2, and in both cases it must be set back onto
    // it.
    CPFShootingGameEnemy* enemy = EnemyAt({7.3f, 0, 0});
    enemy->m_Inside = 1;
    enemy->m_Impulse = {c.speed, 0, 0};
    enemy->BounceOffWalls();
    EXPECT_EQ(enemy->m_Position.x, 7.2f);
    // The hard knock comes back with three quarters of its speed, 0.2 turning into -0.15. The soft
    // one keeps its impulse and leaves no wall hit in list 1.
    EXPECT_NEAR(enemy->m_Impulse.x, c.speed == 0.2f ? c.after : c.speed, 1e-6f);
    EXPECT_EQ(game.m_ObjectList1.size(), c.wallHits) << c.speed;
    if (c.wallHits) { EXPECT_EQ(static_cast<CPlayer*>(game.m_ObjectList1[0])->GetTargetUnit(), enemy); }
  }
}

TEST_F(ArenaWorld, EnemiesFireAfterTheirFireIntervalReadAsSeconds) {
  // The fixture's record becomes active at once, which would take the skill from the enemy before
  // the test could look at it. The 60 frames must be set before the shot starts.
  static_cast<CPlayerParameterConst*>(resources->GetResource(RESOURCE_PARAMETER, "skill_bullet1"))
      ->m_ActivationTime = 60;
  CPFShootingGameEnemy* enemy = EnemyAt({0, 0, 3});
  // 2.0 seconds of the record.
  EXPECT_EQ(enemy->m_FireCountdown, 120);
  // At 1 the next step is the one that fires, so the test need not run the 120 frames.
  enemy->m_FireCountdown = 1;
  enemy->FireStep();
  // The skill is used through its pointer in the next line, so the test has to stop here if there
  // is none.
  ASSERT_NE(dynamic_cast<CSkillNormalShot*>(enemy->GetSkill()), nullptr);
  EXPECT_EQ(enemy->GetSkill()->GetTargetUnit(), &player);
  // Activated into list 4, the fire countdown runs again.
  enemy->ActivateSkill();
  EXPECT_EQ(enemy->m_FireCountdown, 120);
  EXPECT_EQ(game.m_ObjectList4.size(), 1u);
}

TEST_F(ArenaWorld, AnIdleEnemyIsNotPushedBackButStillFires) {
  // Outside the area (z above 5.4) and at rest: the area check pushes it
  // back unless it is idle after a knock-back; it fires either way.
  static_cast<CPlayerParameterConst*>(resources->GetResource(RESOURCE_PARAMETER, "skill_bullet1"))
      ->m_ActivationTime = 60;
  for (const int32_t idle : {30, 0}) {
    game.Reset();
    CPFShootingGameEnemy* enemy = EnemyAt({0, 0, 9});
    // With the impulse cleared, a push towards negative z after the update can only have come from
    // the update itself.
    enemy->m_Impulse = {0, 0, 0};
    enemy->m_IdleCountdown = idle;
    enemy->m_FireCountdown = 1;
    enemy->Update();
    EXPECT_NE(dynamic_cast<CSkillNormalShot*>(enemy->GetSkill()), nullptr) << "idle " << idle;
    EXPECT_EQ(enemy->m_Impulse.z < 0.0f, idle == 0) << "idle " << idle << ": " << Text(enemy->m_Impulse);
  }
}

TEST_F(ArenaWorld, ANearShotLinesUpEightBulletsAFarOneFliesAndNoTargetAimsAtZ20) {
  CPlayer source;
  source.MoveTo(0, 0, 0, 0);
  CPlayer near, far;
  near.MoveTo(0, 0, 10, 0);
  far.MoveTo(0, 0, 200, 0);
  CSkillNormalShot nearShot;
  nearShot.Start(&source, &near, &game, &game.m_ObjectList3, 0, "m3_fire", 0.05f, 0, 0);
  // The target at distance 10 is hit without any flight time, so the first update lays out all
  // eight bullets and ends the skill.
  EXPECT_EQ(nearShot.m_FlightTime, 0);
  nearShot.Update();
  ASSERT_EQ(game.m_ObjectList3.size(), 8u);
  EXPECT_EQ(game.m_ObjectList3[3]->m_Position, Vector3(0, 0, 3.0f));
  EXPECT_TRUE(nearShot.IsDead());

  CSkillNormalShot farShot;
  farShot.Start(&source, &far, &game, &game.m_ObjectList3, 0, "m3_fire", 0.05f, 0, 0);
  EXPECT_EQ(farShot.m_FlightTime, 120) << "0.01 s a unit";
  // At 200 units the flight takes 2 seconds, or 120 frames. After 119 the list still holds only
  // the near shot's eight bullets; the last frame adds the ninth, right at the target.
  for (int i = 0; i < 119; ++i) farShot.Update();
  EXPECT_EQ(game.m_ObjectList3.size(), 8u);
  farShot.Update();
  ASSERT_EQ(game.m_ObjectList3.size(), 9u);
  EXPECT_EQ(game.m_ObjectList3.back()->m_Position, Vector3(0, 0, 200));

  CSkillNormalShot blind;
  source.MoveTo(1, 2, 3, 0);
  blind.Start(&source, nullptr, &game, &game.m_ObjectList3, 0, "m3_fire", 1.0f, 0, 0);
  EXPECT_EQ(blind.GetTargetPoint(), Vector3(1, 2, 20));
}

TEST_F(ArenaWorld, ATargetDeletedBeforeItsShotIsFoundClearedThroughTheWeakReference) {
  CPFShootingGameEnemy* enemy = EnemyAt({0, 0, 3});
  CSkillNormalShot shot;
  shot.Start(&player, enemy, &game, &game.m_ObjectList1, 0, "mac10_fire", 1.0f, 0, 0);
  EXPECT_EQ(shot.GetTargetUnit(), enemy);
  // The list gives up its pointer before the enemy is deleted, so the game is not left with a dead
  // one. The shot still refers to the unit and must then report no target instead of an old
  // address.
  game.m_ObjectList2.clear();
  delete enemy;
  EXPECT_EQ(shot.GetTargetUnit(), nullptr);
  EXPECT_EQ(game.FindEnemy(game.m_LockedEnemyID), nullptr);
}

// The spent enemy is the nearest but has only 0.5 HP and gets no ray. The tough one needs two,
// since 12 is less than 20 and 24 is enough; the other six rays find no further enemy and go to it
// as well.
TEST_F(ArenaWorld, CelestialStarBooksOnlyTheRaysAnEnemyNeedsAndSkipsOnesBelowOneHP) {
  CPFShootingGameEnemy* tough = EnemyAt({0, 0, 5});
  tough->GetParameter()->m_HP.SetMax(20);  // two rays of 12
  CPFShootingGameEnemy* spent = EnemyAt({0, 0, 1});
  spent->GetParameter()->m_HP.m_Value = 0.5f;
  // The rays belong to this vector; the list beside it only borrows them in the form ShareTargets
  // takes.
  std::vector<std::unique_ptr<CPlayer>> rays;
  std::vector<CPlayer*> list;
  for (int i = 0; i < 8; ++i) {
    rays.push_back(std::make_unique<CPlayer>());
    rays.back()->LoadParameter("skill_ray");
    list.push_back(rays.back().get());
  }
  const std::vector<CPlayer*> targets = CSkillCelestialStar::ShareTargets(list, game.m_ObjectList2);
  EXPECT_EQ(targets, std::vector<CPlayer*>(8, tough));
  // A second enemy takes the third ray; the spares repeat the first rays.
  CPFShootingGameEnemy* other = EnemyAt({0, 0, 8});
  // Four rays make 48 of the 50 HP, so the other enemy needs a fifth. With the two for the first
  // enemy seven are booked, and the eighth starts again at the first target.
  const std::vector<CPlayer*> shared = CSkillCelestialStar::ShareTargets(list, game.m_ObjectList2);
  // Five rays of 12 finish the 50 HP of the other one; the last two repeat
  // the first two.
  EXPECT_EQ(shared, (std::vector<CPlayer*>{tough, tough, other, other, other, other, other, tough}));
  // Without enemies the result still has one entry for each ray, each of them null.
  EXPECT_TRUE(CSkillCelestialStar::ShareTargets(list, {}) == std::vector<CPlayer*>(8, nullptr));
}

TEST_F(ArenaWorld, SelectTargetStepsOutwardsSkipsTiesAndWraps) {
  player.MoveTo(0, 0, 0, 0);
  CPFShootingGameEnemy* a = EnemyAt({0, 0, 2});
  CPFShootingGameEnemy* b = EnemyAt({2, 0, 0});  // the same distance as a
  CPFShootingGameEnemy* c = EnemyAt({0, 0, 4});
  EXPECT_EQ(game.SelectTarget(&player, nullptr), a->m_UnitID) << "of a tie the earlier one";
  EXPECT_EQ(game.SelectTarget(&player, a), c->m_UnitID) << "b lies at a's distance";
  EXPECT_EQ(game.SelectTarget(&player, c), a->m_UnitID) << "after the farthest, the nearest";
  // 0 stands for no target: without a unit to measure from there is no distance to compare.
  EXPECT_EQ(game.SelectTarget(nullptr, a), 0);
  (void)b;
}

TEST_F(ArenaWorld, TheLockSweepMarksOneEnemyEverySixFrames) {
  for (int i = 0; i < 3; ++i) EnemyAt({static_cast<float>(i), 0, 0});
  // Twelve frames are enough for two marks, one at 12 and one at 6, so the third enemy is left
  // out.
  game.m_LockSweepCountdown = 12;
  std::vector<int> marked;
  for (int frame = 0; frame < 12; ++frame) {
    game.UpdateLockSweep();
    int n = 0;
    // The comparison adds 1 for each marked enemy. The markers last beyond the six frames between
    // two marks, so the number grows instead of starting over.
    for (CObject* o : game.m_ObjectList2) n += static_cast<CPlayer*>(o)->m_LockMarkerFrames > 0;
    marked.push_back(n);
  }
  EXPECT_EQ(marked, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(game.m_LockSweepCountdown, 0);
}

TEST_F(ArenaWorld, TheCameraFramesThePlayerOrThePlayerAndItsTarget) {
  CCamera camera;
  // The global points to a camera local to this test, so the former one must be back before the
  // test returns.
  CCamera* saved = g_pMainCamera;
  g_pMainCamera = &camera;
  // Player view: from the first offset at the arena's centre, 0.5 wide.
  // The rig starts its tweens again every frame, so it closes in slowly.
  for (int i = 0; i < 600; ++i) game.UpdateCamera();
  EXPECT_NEAR(camera.m_Position.y, 6.7f, 1e-3f);
  EXPECT_NEAR(camera.m_Position.z, -2.0f, 1e-3f);
  EXPECT_NEAR(camera.GetFov(), 0.5f, 1e-3f);
  // Target view: from the midpoint, rising with the distance, 0.25 wide.
  player.MoveTo(0, 0, 0, 0);
  CPFShootingGameEnemy* enemy = EnemyAt({0, 0, 4});
  // The target view needs both the locked enemy's ID and a living focus.
  game.m_LockedEnemyID = enemy->m_UnitID;
  game.m_CameraFocus.Revive();
  for (int i = 0; i < 600; ++i) game.UpdateCamera();
  // Player and enemy are 4 apart with their midpoint at z 2. The second offset (0, 8, -3) is added
  // to that, which gives a height of 12 and a z of -1.
  EXPECT_NEAR(camera.m_Position.y, 4.0f + 8.0f, 1e-3f);
  EXPECT_NEAR(camera.m_Position.z, 2.0f - 3.0f, 1e-3f);
  EXPECT_NEAR(camera.GetFov(), 0.25f, 1e-3f);
  // Free camera.
  game.m_AutomaticCamera = 0;
  game.m_FreeCamera.MoveTo(1, 2, 3, 0);
  // One update is enough here: the free camera's place is taken over directly, without the slow
  // approach of the other two views. The angle stays at the target view's 0.25.
  game.UpdateCamera();
  EXPECT_EQ(camera.m_Position, Vector3(1, 2, 3));
  EXPECT_EQ(camera.GetFov(), 0.25f);
  g_pMainCamera = saved;
}

TEST_F(ArenaWorld, TheFirstCameraFrameOfANewGameHasAValidAngleOfView) {
  CCamera camera;
  CCamera* saved = g_pMainCamera;
  g_pMainCamera = &camera;
  // A focus with a new object's up vector, then an arena start's reset.
  game.m_CameraFocus.SetUpVector(0.0f, 0.0f, 0.0f, 0);
  game.Reset();
  // The capture starts after the reset, so only what the first camera update reports can fail the
  // test.
  kelvo_test::LogCapture log;
  game.UpdateCamera();
  EXPECT_FALSE(log.HasReport("CCamera::SetAngleOfView - Invalid Field of View")) << log.Text();
  EXPECT_EQ(camera.GetFov(), 0.5f);
  g_pMainCamera = saved;
}

TEST_F(ArenaWorld, WalkingIsATenthAUnitInEightDirections) {
  player.MoveTo(0, 0, 0, 0);
  // Both axes are pushed equally, yet the step is 0.1 long in all, about 0.071 on each axis;
  // moving 0.1 along both would make diagonal walking faster.
  Press({}, 100, 100);
  EXPECT_NEAR(d3dx::Vec3Length(player.m_Position), 0.1f, 1e-5f);
  EXPECT_NEAR(player.m_Position.x, player.m_Position.z, 1e-6f);
}

TEST_F(ArenaWorld, TheGunSpendsRoundsAndClicksDryAtZero) {
  // One round is left, so the first shot empties the gun and the next press meets it dry.
  game.m_Gun.m_Rounds = 1;
  Press({1});
  EXPECT_EQ(game.m_Gun.m_Rounds, 0);
  EXPECT_EQ(game.m_Gun.m_FireCooldown, 6);
  EXPECT_EQ(game.m_Gun.m_Gauge, 0);
  ASSERT_EQ(game.m_ObjectList4.size(), 1u);
  EXPECT_NE(dynamic_cast<CSkillNormalShot*>(game.m_ObjectList4[0]), nullptr);
  // Six frames use up the cooldown, so the second press fails for want of rounds and not because
  // the gun is still waiting.
  for (int i = 0; i < 6; ++i) game.UpdateGun();
  Press({1});
  EXPECT_EQ(game.m_ObjectList4.size(), 1u) << "dry: no shot";
  // The dry click starts the cooldown as well, so a held button clicks at the rate of fire.
  EXPECT_EQ(game.m_Gun.m_FireCooldown, 6);
  // Without a rounds maximum the gun never runs dry.
  game.m_Gun.m_RoundsMax = 0;
  game.m_Gun.m_FireCooldown = 0;
  Press({1});
  EXPECT_EQ(game.m_ObjectList4.size(), 2u);
}

TEST_F(ArenaWorld, TheBladeComboRunsThreeStagesThenWaits) {
  // The enemy stands 1 unit before the player's starting place at z -10, and its 1000 HP are far
  // more than the strikes' attack points, so it stays a target for the whole combo.
  CPFShootingGameEnemy* enemy = EnemyAt({0, 0, -9});
  enemy->GetParameter()->m_HP.SetMax(1000);
  std::vector<size_t> stages;
  for (int press = 0; press < 4; ++press) {
    // The release makes the next press a new one. The cooldown and the idle time are then cleared,
    // so that only the combo's own length can stop a swing.
    Press({});
    game.m_BladeTimer.m_FireCooldown = 0;
    player.m_IdleCountdown = 0;
    Press({0});
    stages.push_back(game.m_ComboStages.size());
  }
  EXPECT_EQ(game.m_ComboStages, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(stages, (std::vector<size_t>{1, 2, 3, 3}));
  EXPECT_EQ(player.m_IdleCountdown, 0) << "the fourth press swings nothing";
  // The strikes wait in list 1 for the shot pass.
  EXPECT_EQ(game.m_ObjectList1.size(), 3u);
}

TEST_F(ArenaWorld, ADashPushesAlongTheStickAndLeavesAnAfterImage) {
  // The two buttons that swing the blade and fire the gun when pressed alone make a dash when held
  // together. The stick points along x, so the whole push of 0.25 is found there.
  Press({0, 1}, 100, 0);
  EXPECT_NEAR(player.m_Impulse.x, 0.25f, 1e-6f);
  EXPECT_EQ(game.m_ObjectList4.size(), 1u);
}

TEST_F(ArenaWorld, TheOverlayCountsMinutesSecondsAndFrames) {
  // At 60 frames a second, 7384 is 2 x 3600 + 3 x 60 + 4, and the parts are written without
  // leading zeros.
  EXPECT_EQ(Game::SurvivalText(7384), "2:3:4");
  EXPECT_EQ(Game::SurvivalText(0), "0:0:0");
}

// The level's warm-up draws the player record's mesh and each enemy
// record's once, with the programs, declaration and primitives their first
// frames draw them with, and leaves the game as it was: no unit made, no
// random number or serial number taken, nothing drawn for a record without
// a mesh.
TEST_F(ArenaWorld, TheWarmUpDrawsTheUnitsMeshesAsTheirFirstFramesAndChangesNoGameState) {
  folder.Write("resource/kelvo/mesh/cube.x", xtest::kCubeText);
  CMesh cube;
  cube.SetPath("mesh\\cube", folder.EnginePath("resource\\kelvo").c_str());
  ASSERT_EQ(cube.Load(), 0);
  auto record = [&](const char* name) {
    return dynamic_cast<CPlayerParameterConst*>(resources->GetResource(RESOURCE_PARAMETER, name));
  };
  CPlayerParameterConst* mine = record("character_k_3rd_extended");
  CPlayerParameterConst* blue = record("character_zab_blue");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(blue, nullptr);
  // Both records borrow the local cube, which is gone when the test ends, so the pointers are
  // cleared in the last line, before the fixture is taken down.
  mine->m_pMesh = blue->m_pMesh = &cube;
  struct Draw {
    std::string call, declaration, vertexShader, pixelShader;
    uint32_t type, primitiveCount, stride;
    int32_t mode;
    // Lets the two lists of draws be compared as a whole, so a difference in number, order or any
    // field fails the test.
    bool operator==(const Draw&) const = default;
  };
  // The mesh draws of a pass, with the mode the cube was drawn in.
  auto meshDraws = [&](const std::function<void()>& pass) {
    r.device().ClearCalls();
    // Reset before each pass, so a mode left by an earlier one is not taken for this one's.
    cube.m_DrawMode = -1;
    pass();
    std::vector<Draw> out;
    for (const gfx::record::DrawRecord& d : r.device().Draws())
      if (d.call.rfind("DrawIndexedPrimitive", 0) == 0)
        out.push_back({d.call, d.declaration, d.vertexShader, d.pixelShader, static_cast<uint32_t>(d.type),
                       d.primitiveCount, d.stride, cube.m_DrawMode});
    return out;
  };

  const int32_t serial = GetStdUtils().m_SerialCounter;
  // A copy of the generator as it stands before the warm-up. Both give the same next number
  // afterwards only if the warm-up has drawn none.
  CRandom expected = LevelRandom;
  const std::vector<Draw> warm = meshDraws([&] { game.WarmUpDraws(); });
  EXPECT_TRUE(game.m_ObjectList2.empty());
  EXPECT_EQ(GetStdUtils().m_SerialCounter, serial);
  EXPECT_EQ(LevelRandom.GetInt(1000000), expected.GetInt(1000000));
  // The cube's two materials for the player and for the blue enemy, which
  // three waves bring: the other records have no mesh.
  ASSERT_EQ(warm.size(), 4u);

  game.Reset();  // the player unit takes its record's mesh
  CPFShootingGameEnemy* enemy = game.SpawnEnemy("character_zab_blue");
  r.context.m_BackgroundDraw = true;  // no window in front here
  std::vector<Draw> first;
  // The player comes before the enemy, as in the warm-up, because the lists are compared in order.
  for (CPlayer* unit : {static_cast<CPlayer*>(&player), static_cast<CPlayer*>(enemy)}) {
    ASSERT_NE(unit->GetModel(), nullptr);
    unit->GetModel()->m_FrustumCull = 0;  // wherever the reset and the spawn put them
    const std::vector<Draw> draws = meshDraws([&] { unit->Draw(); });
    first.insert(first.end(), draws.begin(), draws.end());
  }
  EXPECT_EQ(first, warm);
  mine->m_pMesh = blue->m_pMesh = nullptr;
}

// Every "PFSGC" row with its arguments, then again once the game is no
// longer current, when it changes nothing.
TEST_F(ArenaWorld, EachRowSetsItsValue) {
  CCommandTable table;
  RegisterPFShootingGameCommands(table);
  auto run = [&](const std::string& line) {
    CommandStatement s(line.c_str(), line.size(), nullptr, nullptr, nullptr);
    // The result tells whether the row is known, not whether it had an effect: a row of a game
    // that is not current is still accepted.
    return table.Dispatch(s);
  };
  Game& g = game;
  // Each value is a function, read after its row has run and again in the second round. The
  // expected texts also hold conversions: an offset without an index goes to slot 0, a mode of 5
  // is kept as 1, and half a second becomes 30 frames for both interval and countdown.
  const struct {
    const char* statement;
    std::function<std::string()> value;
    const char* expected;
  } cases[] = {
      {"PFSGC.SetShootingDownCountMax,12", [&] { return Text(g.m_ShootingDownCountMax, g.m_ShootingDownCount); },
       "12 0"},
      {"PFSGC.ResetShootingDownCount", [&] { return Text(g.m_ShootingDownCount); }, "0"},
      {"PFSGC.SetAngleOfView,0.375", [&] { return Text(g.m_AngleOfView); }, "0.375"},
      {"PFSGC.SetAltitude,2.5", [&] { return Text(g.m_GroundHeight); }, "2.5"},
      {"PFSGC.SetCameraOffset[0],1,2,3,0", [&] { return Text(g.m_CameraOffsets[0].m_Position); }, "1 2 3"},
      {"PFSGC.SetCameraOffset,4,5,6,0", [&] { return Text(g.m_CameraOffsets[0].m_Position); }, "4 5 6"},
      {"PFSGC.SetCameraOffset[1],7,8,9,0", [&] { return Text(g.m_CameraOffsets[1].m_Position); }, "7 8 9"},
      {"PFSGC.SetCameraPosition,1,10,2,0", [&] { return Text(g.m_FreeCamera.m_Position); }, "1 10 2"},
      {"PFSGC.SetCameraFront,0,-1,1,0", [&] { return Text(g.m_FreeCamera.m_Target); }, "0 -1 1"},
      {"PFSGC.SetPlayer[0]Position,3,0,-3,0", [&] { return Text(player.m_Position); }, "3 0 -3"},
      {"PFSGC.SetCheckOoBMode,5", [&] { return Text(int(g.m_ClampToArea)); }, "1"},
      {"PFSGC.SetAutomaticCameraMode,0", [&] { return Text(int(g.m_AutomaticCamera)); }, "0"},
      {"PFSGC.SetEnemySpawnLevel,3", [&] { return Text(g.m_EnemySpawnLevel); }, "3"},
      {"PFSGC.SetEnemyActionLevel,4", [&] { return Text(g.m_EnemyActionLevel); }, "4"},
      {"PFSGC.SetEnemyCountMax,9", [&] { return Text(g.m_EnemyCountMax); }, "9"},
      {"PFSGC.SetEnemySpawnCount,2", [&] { return Text(g.m_EnemySpawnCount); }, "2"},
      {"PFSGC.SetEnemySpawnInterval,0.5", [&] { return Text(g.m_WaveInterval, g.m_WaveCountdown); }, "30 30"},
  };
  // Any count but 0 will do: the first row must clear it along with setting the maximum, which
  // gives "12 0".
  g.m_ShootingDownCount = 5;
  for (const auto& c : cases) {
    EXPECT_TRUE(run(c.statement)) << c.statement;
    EXPECT_EQ(c.value(), c.expected) << c.statement;
  }
  ReleaseGameController();
  // Set again, since the first round has left the count at 0 and a reset that still worked would
  // not show.
  g.m_ShootingDownCount = 5;
  for (const auto& c : cases) {
    const std::string before = c.value();
    std::string changed = c.statement;
    // Only digits after the first comma turn into 7, so an index in the row's name stays as it is.
    // The new arguments would show if the row still acted; a row without a comma runs unchanged.
    for (size_t i = changed.find(','); i < changed.size(); ++i)
      if (changed[i] >= '0' && changed[i] <= '9') changed[i] = '7';
    run(changed);
    EXPECT_EQ(c.value(), before) << changed;
  }
}

TEST_F(ArenaWorld, RowsActOnlyWhileTheGameIsCurrent) {
  CCommandTable table;
  RegisterPFShootingGameCommands(table);
  auto run = [&](const std::string& line) {
    CommandStatement s(line.c_str(), line.size(), nullptr, nullptr, nullptr);
    return table.Dispatch(s);
  };
  EXPECT_TRUE(run("PFSGC.SetEnemySpawnInterval,1.5"));
  // 1.5 seconds at 60 frames each are 90, and the running countdown starts again from the new
  // value.
  EXPECT_EQ(game.m_WaveInterval, 90);
  EXPECT_EQ(game.m_WaveCountdown, 90);
  EXPECT_TRUE(run("PFSGC.AddEnemy"));
  ASSERT_EQ(game.m_ObjectList2.size(), 1u);
  // The row takes no arguments: it adds the boss, at a fixed place well outside the play area.
  EXPECT_EQ(game.m_ObjectList2[0]->m_Position, Vector3(-10, 80, 150));
  EXPECT_NE(dynamic_cast<CPFShootingGameBoss0*>(game.m_ObjectList2[0]), nullptr);
  ReleaseGameController();
  // The row is still known and accepted, but the interval keeps its 90 frames instead of becoming
  // 180.
  EXPECT_TRUE(run("PFSGC.SetEnemySpawnInterval,3"));
  EXPECT_EQ(game.m_WaveInterval, 90);
}

}  // namespace
