// The 2D shooter: locking enemies with the site (one slot per hit they can
// take, eight in all), the lock slots forgetting lost enemies, the boxes
// that end strays and bound the strikes, shots striking once, and its rows
// through the interpreter.
#include "games/ShootingGameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameController.h"
#include "core/Script.h"
#include "games/Player.h"
#include "games/ShootingGameEnemy.h"
#include "platform/os/ProgramFolder.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;
using d3dx::Vector3;

// Gives each test its own resource controller, two units and game behind the global pointers, so
// rows and updates act on these objects, and puts the previous pointers back afterwards. The units
// are plain members while the game is built in SetUp and destroyed in TearDown, so the craft and
// the site outlive the game that works on them.
class ShootingGameTest : public InterpreterTest {
 protected:
  // The order matters: the previous globals are saved before they are replaced, and the records
  // are added before the game's Reset, which takes the parameters of the craft, the site and the
  // ray from them.
  void SetUp() override {
    InterpreterTest::SetUp();
    dir.Write("resource/kelvo/readme.txt", "");
    savedResources_ = g_pResourceController;
    savedGame_ = g_pShootingGameController;
    for (int i = 0; i < CPlayer::kSlotCount; ++i) savedPlayers_[i] = g_pPlayers[i];
    resources = std::make_unique<CResourceController>();
    g_pResourceController = resources.get();
    // The ray's AP (12) decides how many locks an enemy takes.
    Record("skill_ray", 1.0f, 1, 12);
    // The craft's AP of 4 is the damage of its own touch: the tests below see an enemy go from 36
    // to 32.
    Record("character_k_3rd_extended", 1.4f, 100, 4);
    Record("character_lockonsite", 3.0f, 1, 0);
    Record("enemy3", 1.6f, 36, 0);  // three rays
    Record("dummy", 1.6f, 12, 0);
    // Slot 0 is the craft and slot 1 the site; the other slots keep what they held.
    for (int i = 0; i < 2; ++i) g_pPlayers[i] = &players[i];
    game = std::make_unique<CShootingGameController>();
    g_pShootingGameController = game.get();
    game->Reset();
  }
  // The engine's current game is cleared first because a test may end with this game still
  // selected, and the pointer would outlive it. The game goes before the resources it was set up
  // from, and the base class is torn down last.
  void TearDown() override {
    if (g_pEngine) g_pEngine->m_pCurrentGameController = nullptr;
    game.reset();
    g_pShootingGameController = savedGame_;
    for (int i = 0; i < CPlayer::kSlotCount; ++i) g_pPlayers[i] = savedPlayers_[i];
    g_pResourceController = savedResources_;
    resources.reset();
    InterpreterTest::TearDown();
  }
  // The record is handed to the resource controller and not deleted here. A failed ASSERT returns
  // from this helper only, so SetUp would go on without the record.
  void Record(const char* name, float diameter, int hp, int ap) {
    auto* record = new CPlayerParameterConst();
    record->m_SphereCollisionDiameter = diameter;
    record->m_HP.SetMax(hp);
    record->m_AP = ap;
    ASSERT_TRUE(resources->AddResource(RESOURCE_PARAMETER, RESOURCE_LEVEL, name, record));
  }
  // The game owns the enemy once it is added and deletes it after its death, so the returned
  // pointer must not be used after the update that removes it. The load is checked with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  CShootingGameEnemy* Enemy(const char* record, const Vector3& at) {
    auto* enemy = new CShootingGameEnemy();
    EXPECT_TRUE(enemy->LoadParameter(record));
    enemy->MoveTo(at, 0);
    game->AddEnemy(enemy);
    return enemy;
  }
  CPlayer& Craft() { return players[0]; }
  CPlayer& Site() { return players[1]; }
  float HP(CPlayer* unit) { return unit->GetParameter()->m_HP.m_Value; }

  CEngine engine;
  std::unique_ptr<CResourceController> resources;
  CPlayer players[2];
  std::unique_ptr<CShootingGameController> game;

 private:
  CResourceController* savedResources_ = nullptr;
  CShootingGameController* savedGame_ = nullptr;
  CPlayer* savedPlayers_[CPlayer::kSlotCount] = {};
};

TEST_F(ShootingGameTest, ResetSetsUpTheCraftAndTheSiteAndEmptiesTheLists) {
  // An enemy, a shot and a raised flag give Reset something to clear; after SetUp alone the checks
  // below could pass without it doing anything.
  Enemy("enemy3", {0, 0, 5});
  game->AddShot(new CPlayer());
  game->m_DemoFlag = 1;
  game->Reset();
  EXPECT_EQ(game->m_Enemies.Size(), 0u);
  EXPECT_EQ(game->m_Shots.Size(), 0u);
  EXPECT_EQ(game->m_DemoFlag, 0);
  EXPECT_FALSE(Craft().IsDead());
  EXPECT_EQ(Craft().m_Position, Vector3(0, 0, 0));
  EXPECT_EQ(Craft().m_Target, Vector3(0, 0, 1));
  EXPECT_EQ(Craft().GetParameter()->m_AP, 4);
  EXPECT_FALSE(Craft().m_TargetHolder.IsDead());
  EXPECT_FALSE(Site().IsDead());
  EXPECT_EQ(Site().GetParameter()->m_SphereCollisionDiameter, 3.0f);
  EXPECT_EQ(game->m_pPlayer->GetParameter()->m_AP, 12) << "the ray record, loaded once the records exist";
  EXPECT_EQ(game->m_InnerBox.maximum[0], 8.5f);
  EXPECT_EQ(game->m_OuterBox.minimum[2], -12.0f);
}

TEST_F(ShootingGameTest, TheSiteLocksAnEnemyOncePerFrameUntilTheLocksWouldDestroyIt) {
  CShootingGameEnemy* enemy = Enemy("enemy3", {0, 0, 6});
  // The site sits on the enemy through all five updates. With 36 HP against the ray's 12, three
  // locks are enough, so the count runs 1, 2, 3, 3, 3.
  Site().MoveTo(0, 0, 6, 0);
  for (int frame = 1; frame <= 5; ++frame) {
    game->OnUpdate();
    EXPECT_EQ(Craft().m_TargetHolder.CountTarget(enemy), frame < 3 ? frame : 3) << "frame " << frame;
  }
  EXPECT_EQ(HP(enemy), 36.0f) << "the site's touch does no damage";

  // A touch of the craft itself strikes with the craft's AP.
  Site().MoveTo(0, 0, -6, 0);
  // The craft still stands at the origin where Reset put it, and the site is now well away, so the
  // 4 points lost come from the craft alone.
  enemy->MoveTo(0, 0, 0, 0);
  game->OnUpdate();
  EXPECT_EQ(HP(enemy), 32.0f);
}

TEST_F(ShootingGameTest, WithEightLocksPlacedFurtherContactsLockNothing) {
  CShootingGameEnemy* first = Enemy("enemy3", {-5, 0, 6});
  CShootingGameEnemy* second = Enemy("enemy3", {5, 0, 6});
  CShootingGameEnemy* third = Enemy("enemy3", {0, 0, 9});
  // The slots are filled directly, four for each enemy. That is one more than the site would give
  // a 36 HP enemy, so the limit per enemy is not applied by AddTarget. With all eight taken, the
  // third enemy gets none although the site rests on it.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Craft().m_TargetHolder.AddTarget(first));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Craft().m_TargetHolder.AddTarget(second));
  Site().MoveTo(0, 0, 9, 0);
  for (int frame = 0; frame < 3; ++frame) game->OnUpdate();
  EXPECT_EQ(Craft().m_TargetHolder.CountTarget(third), 0);
  EXPECT_EQ(Craft().m_TargetHolder.CountTarget(first), 4);
}

TEST_F(ShootingGameTest, LockSlotsForgetEnemiesThatAreNotAliveOrNotInTheList) {
  CShootingGameEnemy* dying = Enemy("enemy3", {-5, 0, 0});
  CShootingGameEnemy* ending = Enemy("enemy3", {5, 0, 0});
  CShootingGameEnemy* alive = Enemy("enemy3", {0, 0, 9});
  CPlayer stranger;
  // Slots fill in order, so indexes 0 to 3 below are the dying, the ending, the living and the
  // stranger, which was never added to the game.
  CTargetHolder& slots = Craft().m_TargetHolder;
  for (CPlayer* unit : {static_cast<CPlayer*>(dying), static_cast<CPlayer*>(ending), static_cast<CPlayer*>(alive),
                        &stranger})
    ASSERT_TRUE(slots.AddTarget(unit));
  dying->Kill();
  // An end spread over 30 frames leaves this enemy in the list after one update, but no longer
  // alive: its slot is emptied although the object still exists.
  ending->CObjectBase::End(30, 0);
  game->OnUpdate();
  EXPECT_EQ(game->m_Enemies.Size(), 2u) << "the dead enemy was deleted";
  EXPECT_EQ(slots.m_Targets[0].Get(), nullptr);
  EXPECT_EQ(slots.m_Targets[1].Get(), nullptr);
  EXPECT_EQ(slots.m_Targets[2].Get(), alive);
  EXPECT_EQ(slots.m_Targets[3].Get(), nullptr);

  // With the holder dead the slots are left as they are.
  ASSERT_TRUE(slots.AddTarget(&stranger));
  // The stranger would lose its slot on the next update, as it did above, if the holder were
  // alive.
  slots.Kill();
  game->OnUpdate();
  EXPECT_EQ(slots.CountTarget(&stranger), 1);
}

TEST_F(ShootingGameTest, OnlyStraysWithTheRayFlagAreEndedOutsideTheOuterBox) {
  struct Case {
    Vector3 at;
    uint8_t rayFlag;
    bool kept;
  };
  const Case cases[] = {
      {{10.5f, 0, 0}, 1, false},  // past x max
      {{0, 0, -12.5f}, 1, false},
      {{0, 51, 0}, 1, false},
      {{10.5f, 0, 0}, 0, true},   // a ray still flying keeps going
      {{10, 50, 12}, 1, true},    // on the box
  };
  // Each case puts a shot and an enemy at the same point with the same flag, so both lists are
  // held to the same rule.
  for (const Case& c : cases) {
    auto* shot = new CPlayer();
    shot->MoveTo(c.at, 0);
    shot->m_RayFlag = c.rayFlag;
    game->AddShot(shot);
    CShootingGameEnemy* enemy = Enemy("enemy3", c.at);
    enemy->m_RayFlag = c.rayFlag;
    // Two updates leave room for a stray to be ended in one and dropped from the list in the next.
    game->OnUpdate();
    game->OnUpdate();
    EXPECT_EQ(game->m_Shots.Size(), c.kept ? 1u : 0u) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(game->m_Enemies.Size(), c.kept ? 1u : 0u) << c.at.x << "," << c.at.y << "," << c.at.z;
    game->Reset();
  }
}

TEST_F(ShootingGameTest, StrikesNeedBothInsideTheInnerBoxBoundsIncluded) {
  struct Case {
    float x;
    bool struck;
  };
  for (const Case& c : {Case{8.5f, true}, Case{-8.5f, true}, Case{8.6f, false}}) {
    // Starts each case with an empty list, so an enemy of the previous case cannot be struck as
    // well.
    game->Reset();
    Site().MoveTo(0, 0, -9, 0);
    // Craft and enemy share one position and so always touch; only the inner box decides. At 8.5
    // the strike lands (36 - 4 = 32), at 8.6 it does not.
    Craft().MoveTo(c.x, 0, 0, 0);
    CShootingGameEnemy* enemy = Enemy("enemy3", {c.x, 0, 0});
    game->OnUpdate();
    EXPECT_EQ(HP(enemy), c.struck ? 32.0f : 36.0f) << c.x;
  }
}

TEST_F(ShootingGameTest, AShotStrikesItsOwnTargetOnceAndFadesOut) {
  CShootingGameEnemy* enemy = Enemy("enemy3", {0, 0, 5});
  CShootingGameEnemy* other = Enemy("enemy3", {3, 0, 5});
  Site().MoveTo(0, 0, -9, 0);
  auto* aimed = new CPlayer();
  ASSERT_TRUE(aimed->LoadParameter("skill_ray"));
  aimed->SetTargetUnit(other);
  aimed->MoveTo(0, 0, 5, 0);
  // A long fade keeps a shot that strikes in the list, ending, well past the updates that follow.
  aimed->m_FadeLength = 60;
  game->AddShot(aimed);
  game->OnUpdate();
  EXPECT_EQ(HP(enemy), 36.0f) << "a shot aimed at another enemy passes";

  auto* shot = new CPlayer();
  ASSERT_TRUE(shot->LoadParameter("skill_ray"));
  shot->MoveTo(0, 0, 5, 0);
  shot->m_FadeLength = 60;
  // This shot has no target unit, so it strikes the enemy it touches: 36 - 12 = 24.
  game->AddShot(shot);
  game->OnUpdate();
  EXPECT_EQ(HP(enemy), 24.0f);
  EXPECT_EQ(shot->m_State, OBJECT_ENDING);
  // Striking again on each frame would use up the remaining 24 HP within two updates, so five are
  // enough to show it.
  for (int frame = 0; frame < 5; ++frame) game->OnUpdate();
  EXPECT_EQ(HP(enemy), 24.0f) << "a shot that has struck strikes no more while it fades";
}

TEST_F(ShootingGameTest, FiringSendsOneRayAtEachLockAndTheRaysBringTheEnemyDown) {
  CShootingGameEnemy* enemy = Enemy("enemy3", {0, 0, 8});
  enemy->m_RayFlag = 0;  // stays where it is
  Site().MoveTo(0, 0, 8, 0);
  for (int frame = 0; frame < 3; ++frame) game->OnUpdate();
  ASSERT_EQ(Craft().m_TargetHolder.CountTarget(enemy), 3);
  // Takes the site off the enemy, so that updates after the firing place no new locks.
  Site().MoveTo(0, 0, -9, 0);
  EXPECT_EQ(game->FireAtLocks(), 3);
  EXPECT_EQ(Craft().m_TargetHolder.CountTarget(enemy), 0);
  ASSERT_EQ(game->m_Shots.Size(), 3u);
  for (CPlayer* shot : game->m_Shots) EXPECT_EQ(shot->GetTargetUnit(), enemy);
  EXPECT_EQ(game->FireAtLocks(), 0) << "nothing left to fire at";
  // Three rays of 12 bring 36 HP to exactly 0, so every ray has to hit. The loop stops at the
  // death itself, because the next update deletes the enemy and the check below still reads it;
  // 240 frames bound the wait if a ray misses.
  for (int frame = 0; frame < 240 && !enemy->IsDead(); ++frame) game->OnUpdate();
  EXPECT_TRUE(enemy->IsDead()) << "HP left " << HP(enemy);
  game->OnUpdate();
  EXPECT_EQ(game->m_Enemies.Size(), 0u);
}

TEST_F(ShootingGameTest, RowsSetTheFlagsAndTheSlashHitValuesAndSelectTheGame) {
  struct Case {
    const char* row;
    const uint8_t* flag;
  };
  const Case cases[] = {
      {"System.SGC.SetinDemo", &game->m_DemoFlag},
      {"System.SGC.SetIndicatorVisible", &game->m_IndicatorVisible},
      {"System.SGC.SetBackFireVisible", &game->m_BackFireVisible},
      {"System.SGC.SetLockonSiteVisible", &game->m_LockonSiteVisible},
      {"System.SGC.SetSelfVisible", &game->m_SelfVisible},
      {"System.SGC.SetSidePictureVisible", &game->m_SidePictureVisible},
  };
  for (const Case& c : cases) {
    // The argument is taken as on or off: 5 is stored as 1.
    Run(std::string(c.row) + ",5");
    EXPECT_EQ(*c.flag, 1) << c.row;
    Run(std::string(c.row) + ",0");
    EXPECT_EQ(*c.flag, 0) << c.row;
  }
  // Each slash-hit value takes argument 1 in its own form: 2.5 is 2 for a
  // count. A further value name changes nothing.
  CSlashHitParameter& p = game->m_SlashHitParameter;
  // Each reader fetches its field when called, after the row has run, and turns counts into float
  // so that one table holds both kinds. Both 2 and 2.5 are exact in float, so plain equality
  // works.
  const struct {
    const char* value;
    std::function<float()> read;
    float expected;
  } values[] = {
      {"LineParticle.SetCount", [&] { return float(p.m_LineParticleCount); }, 2.0f},
      {"Wave.SetDyingCount", [&] { return float(p.m_WaveDyingCount); }, 2.0f},
      {"Wave.SetWidth", [&] { return p.m_WaveWidth; }, 2.5f},
      {"Wave.SetDepth", [&] { return p.m_WaveDepth; }, 2.5f},
      {"Wave.SetDamegeEffectRadianMultiplyingFactor", [&] { return p.m_DamegeEffectRadianMultiplyingFactor; }, 2.5f},
      {"Wave.SetDamegeEffectDyingCount", [&] { return float(p.m_DamegeEffectDyingCount); }, 2.0f},
      {"Wave.SetDamegeEffectWidth", [&] { return p.m_DamegeEffectWidth; }, 2.5f},
      {"Wave.SetDamegeEffectDepth", [&] { return p.m_DamegeEffectDepth; }, 2.5f},
  };
  for (const auto& v : values) {
    Run(std::string("System.SGC.Parameter.Effect.SlashHit.") + v.value + ",2.5");
    EXPECT_EQ(v.read(), v.expected) << v.value;
  }
  // A copy, since p refers to the game's live values and would always equal itself.
  const CSlashHitParameter before = p;
  Run("System.SGC.Parameter.Effect.SlashHit.Wave.SetDamage,9");
  Run("System.SGC.Parameter.Effect.SlashHit.Wave,9");
  EXPECT_EQ(p.m_WaveWidth, before.m_WaveWidth);
  EXPECT_EQ(p.m_LineParticleCount, before.m_LineParticleCount);

  // Show and Enable both make this the current game, and Hide and Disable both leave none.
  for (const char* on : {"System.SGC.Show", "System.SGC.Enable"}) {
    Run(on);
    EXPECT_EQ(GetCurrentGameController(), game.get()) << on;
    Run("System.SGC.Hide");
    EXPECT_EQ(GetCurrentGameController(), nullptr);
  }
  Run("System.SGC.Show");
  Run("System.SGC.Disable");
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  Run("GC.Setup, Shooting");
  EXPECT_EQ(GetCurrentGameController(), game.get());
  EXPECT_FALSE(Logged("Invalid Command")) << NewLog();
}

TEST_F(ShootingGameTest, EnemyRowsAddOnlyEnemiesWithARecordEachWithItsOwnScript) {
  dir.Write("resource/kelvo/script/weave.ksm",
            "<?xml version=\"1.0\"?><KelvoScript><Value><Frame0>owner.Die</Frame0></Value></KelvoScript>");
  // The script is loaded from the file just written and registered as "weave", the name the rows
  // below look it up by.
  auto* script = new CScript();
  script->SetSource(CScript::kKSM, "script\\weave", (platform::os::ProgramFolder() + "resource\\kelvo").c_str());
  ASSERT_NE(script->Load(), 0);
  ASSERT_TRUE(resources->AddResource(RESOURCE_SCRIPT, RESOURCE_LEVEL, "weave", script));

  Run("Enemy.Add,absent,weave,1,2,3");
  EXPECT_EQ(game->m_Enemies.Size(), 0u) << "no record, no enemy";
  // A missing script, unlike a missing record, does not stop the enemy: it is added without one.
  Run("Enemy.Add,enemy3,absent,1,2,3");
  ASSERT_EQ(game->m_Enemies.Size(), 1u);
  CShootingGameEnemy* plain = game->m_Enemies.At(0);
  EXPECT_EQ(plain->m_Position, Vector3(1, 2, 3));
  EXPECT_EQ(plain->GetScript(), nullptr);
  EXPECT_EQ(plain->GetTargetUnit(), &Craft()) << "every enemy faces the craft";

  // A group row names only a script, and an unknown one still adds its fighter, so the list now
  // holds the plain enemy, the scripted one and one without a script.
  Run("EnemyGroup.Add,weave");
  Run("EnemyGroup.Add,absent");
  ASSERT_EQ(game->m_Enemies.Size(), 3u);
  CShootingGameEnemy* scripted = game->m_Enemies.At(1);
  EXPECT_EQ(scripted->GetParameter()->m_HP.m_Max, 12.0f) << "the group fighter's record is \"dummy\"";
  ASSERT_NE(scripted->GetScript(), nullptr);
  EXPECT_NE(scripted->GetScript(), script) << "a copy of its own";
  EXPECT_EQ(game->m_Enemies.At(2)->GetScript(), nullptr);

  // The script runs with the enemy as its owner: its first frame ends it.
  game->OnUpdate();
  // The second update lets the enemy that its script ended leave the list; the scripted pointer is
  // not to be used from here on.
  game->OnUpdate();
  EXPECT_EQ(game->m_Enemies.Size(), 2u);
  EXPECT_FALSE(Logged("Invalid Command")) << NewLog();
}

}  // namespace
