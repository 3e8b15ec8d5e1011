// The game unit in a small world: sparks, screen texts, bombs, a current
// game, the recording renderer. Attacks, skills, shots, lock-on and the weak
// references of units that have been deleted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameController.h"
#include "games/BladeShadow.h"
#include "games/Player.h"
#include "games/Skill2.h"
#include "render/Bombs.h"
#include "render/ReflectedWaveEffect.h"
#include "render/SimpleString2D.h"
#include "render/SimpleTexts2D.h"
#include "render/TriangleParticles.h"
#include "resources/PlayerParameterConst.h"
#include "tests/support/RecordRenderer.h"
#include "ui/ProgressBar.h"

namespace {

using d3dx::Vector3;

// A skill that counts its aims.
class CountingSkill : public CSkill2 {
 public:
  void Aim() override { ++aims; }
  int aims = 0;
};

// The tests' own units are locals of the test body, so they are gone before TearDown clears the
// globals they were built under. The fixture's members outlive both, which lets SetUp store plain
// pointers to them.
class UnitWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this fails, gtest skips the test body but still runs TearDown, so TearDown has to cope
    // with a world that was only partly set up.
    ASSERT_TRUE(r.Create());
    engine = std::make_unique<CEngine>();
    g_pBitmapControler = r.renderer.get();
    g_pTriangleParticles = sparks.get();
    g_pSimpleTexts2D = &texts;
    g_pBombs = &bombs;
    SelectGameController(&game);
  }
  // Order matters here: the game is deselected and emptied and the leftover temporary objects are
  // deleted while the global pointers still stand, and the engine goes last. Clearing the list
  // also lets the next test count its temporary objects from zero.
  void TearDown() override {
    ReleaseGameController();
    game.Reset();
    for (CObject* o : TemporaryObjectList) delete o;
    TemporaryObjectList.clear();
    g_pBitmapControler = nullptr;
    g_pTriangleParticles = nullptr;
    g_pSimpleTexts2D = nullptr;
    g_pBombs = nullptr;
    engine.reset();
  }

  // A unit with the record's values a game would have loaded.
  static void Arm(CPlayer& unit, int hp, float barrier, float diameter = 2.0f) {
    // The radius is kept at half the diameter. The default diameter of 2 gives a radius of 1,
    // which the block test expects as the length of the second target point.
    CPlayerParameterConst& p = *unit.GetParameter();
    p.m_HP.SetMax(hp);
    p.m_KnockBackBarrierFactor = barrier;
    p.m_SphereCollisionDiameter = diameter;
    p.m_CollisionRadius = diameter * 0.5f;
  }
  // Keeps the order of the children and passes over those that are not strings, so a test can tie
  // the n-th text to the n-th hit.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (CObject* o : texts.Children()) {
      if (auto* s = dynamic_cast<CSimpleString2D*>(o)) out.push_back(s->m_Text);
    }
    return out;
  }
  // A skill that waits `frames` before it activates.
  static CountingSkill* NewSkill(int frames, int cancelMode = 2, int fpCost = 0) {
    // The caller gets a bare pointer and hands it to StartSkill; no test deletes a skill itself.
    // Cancel mode 1 is dropped by a knock-back, while the default 2 stays.
    auto* skill = new CountingSkill();
    skill->GetParameter()->m_ActivationTime = frames;
    skill->GetParameter()->m_FPCost = fpCost;
    skill->m_CancelMode = cancelMode;
    return skill;
  }

  // Members are destroyed in reverse order, so the renderer, declared first, outlives the sparks,
  // texts, bombs and game.
  kelvo_test::RecordRenderer r;
  std::unique_ptr<CEngine> engine;
  std::unique_ptr<CTriangleParticles> sparks = std::make_unique<CTriangleParticles>();
  CSimpleTexts2D texts;
  CBombs bombs;
  CGameController game;
};

TEST_F(UnitWorld, ABlockedAttackPushesReflectsAndCostsNoHP) {
  CPlayer unit, attacker;
  Arm(unit, 100, 1.0f);
  // The attacker doubles as the stance's owner, so one object shows both the recharge set back to
  // 0 and the push back. The 30 is the stance's life, and no Update runs before the hit, so it
  // still blocks.
  unit.m_Stance.Set(1, 0, 1.0f, 30, &attacker, 1);
  attacker.GetParameter()->m_RechargeCountdown = 50;
  const Vector3 knock(0, 0, 2);

  EXPECT_FALSE(unit.ReceiveAttack(30, 1, knock, &attacker));
  EXPECT_EQ(unit.GetParameter()->m_HP.m_Value, 100.0f);
  EXPECT_EQ(unit.m_ArmorBroken, 0) << "a blocked hit breaks no armour";
  EXPECT_EQ(unit.m_Impulse, knock) << "the blocker is pushed all the same";
  EXPECT_EQ(Texts(), std::vector<std::string>{"Block"});
  EXPECT_EQ(attacker.GetParameter()->m_RechargeCountdown, 0) << "a reflecting stance gives its owner the skill back";
  // The attacker is sent back from the point of the sphere facing the hit.
  EXPECT_EQ(attacker.m_TargetPointsSet, 1);
  // The knock runs along +Z and the unit stands at the origin with a radius of 1, so the point
  // facing the hit is (0, 0, -1).
  EXPECT_EQ(attacker.m_FirstTarget, Vector3(0, 0, -1));
  EXPECT_NEAR(d3dx::Vec3Length(attacker.m_SecondTarget), 1.0f, 1e-5f);
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  EXPECT_NE(dynamic_cast<CReflectedWaveEffect*>(TemporaryObjectList[0]), nullptr);
  EXPECT_EQ(sparks->GetCount(), 1u + 1u + 16u);

  // Once the stance has run out the same attack is taken.
  unit.m_Stance.Set(1, 0, 1.0f, 0, nullptr, 0);
  // Setting the stance again with a life of 0 switches it off, so the hit now lands: 100 - 30
  // leaves 70.
  EXPECT_TRUE(unit.ReceiveAttack(30, 1, knock, &attacker));
  EXPECT_EQ(unit.GetParameter()->m_HP.m_Value, 70.0f);
  EXPECT_EQ(unit.m_ArmorBroken, 1);
}

// The table separates two rules. The barrier decides whether there is a push at all, and only a
// push that passes it is lengthened to 0.2 on a kill. In the third row 0.06 passes 0.05 and
// becomes 0.2; in the last row the same 0.06 stays under 1.0 and gives nothing, though the unit
// dies.
TEST_F(UnitWorld, KnockBackNeedsTheBarrierAndAKillAlwaysFliesOff) {
  struct Case {
    int hp;
    float barrier;
    Vector3 knock;
    Vector3 impulse;
    bool dies;
  };
  const Case cases[] = {
      {100, 1.0f, {0, 0, 0.5f}, {0, 0, 0}, false},        // below the barrier: no push
      {100, 1.0f, {0, 0, 1.0f}, {0, 0, 1.0f}, false},     // at the barrier: pushed
      {10, 0.05f, {0, 0.06f, 0}, {0, 0.2f, 0}, true},     // a kill with a short knock flies 0.2
      {10, 0.05f, {0, 0.5f, 0}, {0, 0.5f, 0}, true},      // a long one keeps its length
      {10, 1.0f, {0, 0.06f, 0}, {0, 0, 0}, true},         // below the barrier even when it kills
  };
  for (const Case& c : cases) {
    CPlayer unit;
    Arm(unit, c.hp, c.barrier);
    unit.m_FadeLength = 30;
    // The bombs are shared by all the cases, so each kill is measured against the count just
    // before it.
    const size_t bombsBefore = bombs.GetCount();
    EXPECT_TRUE(unit.ReceiveAttack(10, 0, c.knock, nullptr));
    // Compared with a tolerance because stretching a knock to a new length can round.
    EXPECT_NEAR(unit.m_Impulse.x - c.impulse.x, 0.0f, 1e-6f);
    EXPECT_NEAR(unit.m_Impulse.y - c.impulse.y, 0.0f, 1e-6f) << c.hp << " " << c.knock.y;
    EXPECT_NEAR(unit.m_Impulse.z - c.impulse.z, 0.0f, 1e-6f);
    EXPECT_EQ(unit.m_State, c.dies ? OBJECT_ENDING : OBJECT_ALIVE);
    if (c.dies) {
      EXPECT_EQ(unit.m_FadeCount, 30) << "it fades over its own fade length";
      EXPECT_EQ(unit.GetParameter()->m_HP.m_Max, 0.0f);
      EXPECT_EQ(bombs.GetCount(), bombsBefore + 1);
    }
  }
}

TEST_F(UnitWorld, DamageNumbersLieAroundTheDamageAndShowFourDigits) {
  CPlayer unit;
  // The 21 hits add up to 20 * 5 + 20000 = 20100, far below this HP, so the unit lives through
  // them all. The barrier of 100 keeps the knocks of length 1 from pushing it.
  Arm(unit, 1000000, 100.0f);
  for (int i = 0; i < 20; ++i) unit.ReceiveAttack(5, 0, Vector3(0, 0, 1), nullptr);
  unit.ReceiveAttack(20000, 0, Vector3(0, 0, 1), nullptr);
  const std::vector<std::string> shown = Texts();
  ASSERT_EQ(shown.size(), 21u);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(shown[i] == "4" || shown[i] == "5") << shown[i];
  EXPECT_EQ(shown[20].size(), 4u);
  // The number is cut, not scaled: 19876 would show as 1987. The bounds 1800 and 2200 are
  // therefore the first four digits of 18000 and 22000.
  const int cut = std::atoi(shown[20].c_str());
  EXPECT_TRUE(cut >= 1800 && cut <= 2200) << "the first four of 18000..22000: " << shown[20];
}

// The countdown goes 3, 2, 1, 0. The second update reaches 1, the trigger count, and aims; the
// third reaches 0, moves the skill from the user to the game's list and brings it alive. The FP
// are paid at the start: 20 - 5 = 15.
TEST_F(UnitWorld, ASkillWaitsDeadAndIsHandedToTheGameEvenWithoutAGauge) {
  CPlayer user;
  user.GetParameter()->m_FP.SetMax(20);
  CountingSkill* skill = NewSkill(3, 2, 5);
  skill->m_TriggerCount = 1;
  ASSERT_EQ(user.GetGauge(), nullptr);
  user.StartSkill(skill);
  EXPECT_TRUE(skill->IsDead());
  EXPECT_EQ(user.m_SkillCountdown, 3);
  EXPECT_EQ(user.m_SkillTotal, 3);
  EXPECT_EQ(user.GetParameter()->m_FP.m_Value, 15.0f);
  user.Update();
  user.Update();
  EXPECT_EQ(skill->aims, 1) << "aimed when the countdown equals the trigger count";
  EXPECT_TRUE(game.m_ObjectList4.empty());
  user.Update();
  EXPECT_EQ(user.GetSkill(), nullptr);
  ASSERT_EQ(game.m_ObjectList4.size(), 1u);
  EXPECT_EQ(game.m_ObjectList4[0], skill);
  EXPECT_FALSE(skill->IsDead());

  // An activation time of 0 activates at once.
  CountingSkill* quick = NewSkill(0);
  // No Update follows: StartSkill itself must hand the skill over, as there is no countdown to run
  // out.
  user.StartSkill(quick);
  EXPECT_EQ(user.GetSkill(), nullptr);
  EXPECT_EQ(game.m_ObjectList4.size(), 2u);
}

TEST_F(UnitWorld, TheGaugeShowsTheCountdownAndFadesWhenTheSkillIsDropped) {
  CPlayer user;
  user.SetGaugeMode(2);
  ASSERT_NE(user.GetGauge(), nullptr);
  EXPECT_EQ(user.GetGauge()->m_Rect.m_Width, 192);
  EXPECT_EQ(user.GetGauge()->m_Rect.m_Height, 20);
  CountingSkill* skill = NewSkill(10);
  skill->GetParameter()->m_UnitName = {"JA", "EN"};
  user.StartSkill(skill);
  EXPECT_EQ(user.GetGauge()->m_State, OBJECT_ALIVE);
  EXPECT_EQ(user.GetGauge()->m_Maximum, 10);
  EXPECT_EQ(user.GetGauge()->m_SubCaption2, "EN");
  user.Update();
  user.Update();
  // The gauge fills up as the skill waits: after two of ten frames it shows 2, not the 8 that
  // remain.
  EXPECT_EQ(user.GetGauge()->m_Value, 2);
  // The unit is dead at once, but its gauge lives on in a fade of 60. The dropped skill must not
  // reach the game's list, as it would on a countdown that ran out.
  user.End(0, 0);
  EXPECT_TRUE(user.IsDead());
  EXPECT_EQ(user.GetSkill(), nullptr) << "ending deletes the waiting skill";
  EXPECT_EQ(user.GetGauge()->m_State, OBJECT_ENDING);
  EXPECT_EQ(user.GetGauge()->m_FadeCount, 60);
  EXPECT_TRUE(game.m_ObjectList4.empty());
  user.SetGaugeMode(0);
  EXPECT_EQ(user.GetGauge(), nullptr);
}

// The hits take 1 HP each from 100, so a lost skill comes from the push and not from a death. With
// a barrier of 0.5 the knock of 0.2 leaves both modes waiting, and the knock of 1.0 drops mode 1
// alone.
TEST_F(UnitWorld, AKnockBackCancelsOnlyTheSkillsItShould) {
  for (int mode : {1, 2}) {
    CPlayer user;
    Arm(user, 100, 0.5f);
    user.StartSkill(NewSkill(30, mode));
    user.ReceiveAttack(1, 0, Vector3(0, 0, 0.2f), nullptr);
    EXPECT_NE(user.GetSkill(), nullptr) << "a knock below the barrier cancels nothing";
    user.ReceiveAttack(1, 0, Vector3(0, 0, 1.0f), nullptr);
    EXPECT_EQ(user.GetSkill() == nullptr, mode == 1) << mode;
  }
}

TEST_F(UnitWorld, ShotsFireOnEveryFifteenthFrameUntilNoneRemain) {
  CPlayer unit;
  unit.m_ShotsRemaining = 3;
  std::vector<int> firedAt;
  // Eighty frames run past ages 45, 60 and 75 as well, so the test also shows that nothing fires
  // there once the three shots are spent.
  for (int frame = 0; frame < 80; ++frame) {
    const int before = unit.m_ShotsRemaining;
    unit.Update();
    if (unit.m_ShotsRemaining != before) firedAt.push_back(unit.m_Age);
  }
  EXPECT_EQ(firedAt, (std::vector<int>{0, 15, 30})) << "the first update is age 0";
  EXPECT_EQ(unit.m_ShotsRemaining, 0);
  unit.Fire();
  EXPECT_EQ(unit.m_ShotsRemaining, 0) << "never negative";
}

TEST_F(UnitWorld, LockOnStartsTheSquareAndTheMarkerOnlyWhenAsked) {
  CPlayer unit;
  unit.SetLockOn(0, 1);
  EXPECT_TRUE(unit.m_LockonSquare.IsDead());
  EXPECT_EQ(unit.m_LockMarkerFrames, 0);
  // The square has no steady phase: it starts in its ending state and its whole life is the fade
  // of 20. A marker flag of 0 leaves the red marker off.
  unit.SetLockOn(30, 0);
  EXPECT_EQ(unit.m_LockonSquare.m_State, OBJECT_ENDING);
  EXPECT_EQ(unit.m_LockonSquare.m_FadeLength, 20);
  EXPECT_EQ(unit.m_LockonSquare.m_Target.Get(), &unit);
  EXPECT_EQ(unit.m_LockMarkerFlag, 0);
  // The square shrinks by 1024 / 20 a frame, and is gone once it has died.
  EXPECT_EQ(unit.m_LockonSquare.Size(), 1024);
  unit.Update();
  // One step is 51.2, and 1024 - 51.2 = 972.8 is cut to 972. The 19 updates below complete the 20.
  EXPECT_EQ(unit.m_LockonSquare.Size(), 972);
  for (int i = 0; i < 19; ++i) unit.Update();
  EXPECT_TRUE(unit.m_LockonSquare.IsDead());
  // The red marker counts down in the 2D pass, only while its flag is set.
  unit.SetLockOn(2, 1);
  unit.Draw2D();
  EXPECT_EQ(unit.m_LockMarkerFrames, 1);
  unit.m_LockMarkerFlag = 0;
  unit.Draw2D();
  EXPECT_EQ(unit.m_LockMarkerFrames, 1);
}

TEST_F(UnitWorld, DeletedUnitsReadAsGoneInEveryWeakReference) {
  CPlayer user, holder;
  auto* target = new CPlayer();
  CountingSkill* skill = NewSkill(30);
  // The target goes in twice, as the skill's target unit and as its icon, so both references can
  // be checked after the delete.
  skill->SetContext(&user, target, nullptr, nullptr, target);
  user.StartSkill(skill);
  holder.m_TargetHolder.AddTarget(target);
  // Adding the same unit again takes a second slot; the holder does not merge duplicates.
  holder.m_TargetHolder.AddTarget(target);
  holder.m_Stance.Set(1, 0, 1.0f, 30, target, 1);
  holder.m_SlashHitList.push_back(target);
  EXPECT_EQ(holder.m_TargetHolder.CountTarget(target), 2);
  EXPECT_EQ(skill->GetTargetUnit(), target);

  delete target;  // its game list deleted it
  EXPECT_EQ(skill->GetTargetUnit(), nullptr);
  EXPECT_EQ(skill->m_Icon.Get(), nullptr);
  // Slots whose unit was deleted are empty, and asking for null must not count them as matches.
  EXPECT_EQ(holder.m_TargetHolder.CountTarget(nullptr), 0);
  EXPECT_EQ(holder.m_Stance.m_Owner.Get(), nullptr);
  EXPECT_EQ(holder.m_SlashHitList.front().Get(), nullptr);
  // The user goes on: the skill's hold on its icon, the aim line and a
  // reflecting block find nothing and reach no deleted unit.
  for (int i = 0; i < 5; ++i) user.Update();
  user.Draw();
  Arm(holder, 100, 1.0f);
  EXPECT_FALSE(holder.ReceiveAttack(1, 0, Vector3(0, 0, 1), nullptr));
  // The freed slots take new targets.
  CPlayer other;
  // The holder has eight slots. If the two of the deleted target were not given back, the seventh
  // add would already fail.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(holder.m_TargetHolder.AddTarget(&other));
  EXPECT_FALSE(holder.m_TargetHolder.AddTarget(&other)) << "a full holder refuses";
  EXPECT_EQ(holder.m_TargetHolder.CountTarget(&other), 8);
}

TEST_F(UnitWorld, BlockingDrawsTheWireBoxAndAWaitingSkillItsAimLine) {
  CPlayer unit;
  unit.m_Stance.Set(1, 0, 1.0f, 30, nullptr, 0);
  // The device gathers calls until cleared, so each count below covers a single Draw.
  r.device().ClearCalls();
  unit.Draw();
  const size_t blockDraws = r.device().Draws().size();
  EXPECT_GT(blockDraws, 0u) << "the wire box";

  CPlayer shooter;
  CountingSkill* skill = NewSkill(30);
  skill->m_TargetPoint = Vector3(0, 0, 50);
  shooter.StartSkill(skill);
  r.device().ClearCalls();
  shooter.Draw();
  EXPECT_EQ(r.device().Draws().size(), 1u) << "one aim line";
  shooter.CancelSkill();
  r.device().ClearCalls();
  shooter.Draw();
  EXPECT_TRUE(r.device().Draws().empty());

  // Gauge mode 1 hangs the gauge centred 32 pixels below the unit's screen
  // position; mode 2 leaves it where the game put it.
  for (int mode : {1, 2}) {
    CPlayer unit2;
    unit2.MoveTo(3, 1, 20, 0);
    unit2.SetGaugeMode(mode);
    unit2.GetGauge()->m_Rect.m_X = 7;
    unit2.Draw();
    const d3dx::Vector2 at = unit2.ScreenPosition();
    EXPECT_GT(at.x, 0.0f);
    // Draw does the placing, so the 7 set beforehand survives in mode 2. In mode 1 half of the
    // gauge's width of 192 is taken off: a screen x of 400 would give 304.
    EXPECT_EQ(unit2.GetGauge()->m_Rect.m_X, mode == 1 ? static_cast<int>(at.x) - 96 : 7);
    if (mode == 1) { EXPECT_EQ(unit2.GetGauge()->m_Rect.m_Y, static_cast<int>(at.y) + 32); }
  }
}

TEST(BladeShadow, FourComboStepsThenARefusalUntilTheWindowCloses) {
  CPlayer unit;
  CBladeShadow& blade = *unit.GetBladeShadow();
  std::vector<int> steps;
  // No Update runs between the calls, so the combo window stays open. A kind of -1 asks for the
  // next step, and a non-zero return is a refusal, noted as -99 to keep it apart from any step.
  for (int i = 0; i < 5; ++i) {
    const int refused = blade.StartSlash(-1, 0);
    steps.push_back(refused ? -99 : blade.m_ComboStep);
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, -99}));
  EXPECT_EQ(blade.m_FadeLength, 9);
  // Sixty updates are enough to close the window; the step falls back to -1 and the next slash
  // starts again at 0.
  for (int i = 0; i < 60; ++i) blade.Update();
  EXPECT_EQ(blade.m_ComboStep, -1);
  EXPECT_EQ(blade.StartSlash(-1, 0), 0);
  EXPECT_EQ(blade.m_ComboStep, 0);
  // A single swing keeps the combo step.
  EXPECT_EQ(blade.StartSlash(2, 1), 0);
  EXPECT_EQ(blade.m_Kind, 2);
  EXPECT_EQ(blade.m_ComboStep, 0);
  // The blade is 1.5 long whatever the swing.
  Vector3 v;
  blade.GetBladeVector(v);
  EXPECT_NEAR(d3dx::Vec3Length(v), 1.5f, 1e-5f);
}

TEST(Stance, ALifeOfZeroLeavesItOff) {
  CStance stance;
  EXPECT_FALSE(stance.IsBlocking());
  stance.Set(1, 0, 1.0f, 0, nullptr, 1);
  EXPECT_FALSE(stance.IsBlocking());
  // A life of 2 lasts exactly until the second Update, with no call to switch the stance off.
  stance.Set(1, 0, 1.0f, 2, nullptr, 1);
  EXPECT_TRUE(stance.IsBlocking());
  stance.Update();
  stance.Update();
  EXPECT_FALSE(stance.IsBlocking()) << "it runs out by itself";
}

}  // namespace
