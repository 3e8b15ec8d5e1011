/*
 * Checks the small helper objects around a player by running them frame by frame and reading their
 * public fields: blade swings, stances, lock-on slots and squares, thrown cartridges, slash-hit
 * settings and the reflected wave. Time passes only through Update, so a lifetime is tested by
 * counting calls up to its last frame. Several objects reach the trail, the renderer or the first
 * player through globals, which the tests point at local objects and put back before those go
 * away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CommandStatement.h"
#include "games/BladeShadow.h"
#include "games/EmptyCartridge.h"
#include "games/EmptyCartridgeMaker.h"
#include "games/LockonSquare.h"
#include "games/Player.h"
#include "games/SlashHitParameter.h"
#include "games/Stance.h"
#include "games/TargetHolder.h"
#include "render/RectangleShadow.h"
#include "render/ReflectedWaveEffect.h"
#include "render/RenderHelpers.h"
#include "tests/support/RecordRenderer.h"

namespace {

using d3dx::Vector3;

float Distance(const Vector3& a, const Vector3& b) { return d3dx::Vec3Length(a - b); }

// Runs n frames of the object's life.
void Frames(CObjectBase& object, int n) {
  for (int i = 0; i < n; ++i) object.Update();
}

// A kind of -1 asks for the next combo step; StartSlash returns 0 when it takes the swing and 1
// when it refuses. The swing (9 frames) and the combo window (60 frames) run separately, and each
// accepted step sets both anew.
TEST(BladeShadow, FourComboStepsThenARefusalAndTheWindowStartsTheComboOver) {
  CRectangleShadow trail;
  CRectangleShadow* previous = g_pRectangleShadow;
  // The blade passes its colour mode to whatever trail this global names. The trail is a local, so
  // the old pointer is restored at the end of the test.
  g_pRectangleShadow = &trail;
  CBladeShadow blade(nullptr);
  EXPECT_TRUE(blade.IsDead());
  EXPECT_EQ(blade.m_ComboStep, -1);

  for (int step = 0; step <= 3; ++step) {
    ASSERT_EQ(blade.StartSlash(-1, step % 2), 0);
    EXPECT_EQ(blade.m_ComboStep, step);
    EXPECT_EQ(blade.m_State, OBJECT_ENDING);
    EXPECT_EQ(blade.m_FadeLength, 9) << "a swing is 0.15 s";
    EXPECT_EQ(blade.m_WindowCountdown, 60);
    EXPECT_EQ(trail.GetColorMode(), step % 2);
    // Five frames end neither the 9-frame swing nor the window, so the next step arrives while the
    // combo is still open.
    Frames(blade, 5);
  }
  // A fifth step inside the window is refused; only the trail colour moves.
  const int32_t window = blade.m_WindowCountdown;
  EXPECT_EQ(blade.StartSlash(-1, 7), 1);
  EXPECT_EQ(blade.m_ComboStep, 3);
  EXPECT_EQ(blade.m_WindowCountdown, window);
  EXPECT_EQ(trail.GetColorMode(), 7);

  // The swing dies after 9 frames; the window outlives it.
  Frames(blade, 10);
  EXPECT_TRUE(blade.IsDead());
  EXPECT_EQ(blade.m_ComboStep, 3);
  // Now 75 frames have passed, so the window has closed and the next slash counts from step 0
  // again.
  Frames(blade, 60);
  EXPECT_EQ(blade.m_ComboStep, -1);
  EXPECT_EQ(blade.m_Kind, -1);
  EXPECT_EQ(blade.StartSlash(-1, 0), 0);
  EXPECT_EQ(blade.m_ComboStep, 0);
  g_pRectangleShadow = previous;
}

// A kind of 0 or more asks for that one swing and leaves the combo step alone. It still renews the
// window, and when the window closes both the kind and the step return to -1.
TEST(BladeShadow, ASingleSwingKeepsTheComboStepAndEndsItsKindWithTheWindow) {
  CBladeShadow blade(nullptr);
  ASSERT_EQ(blade.StartSlash(-1, 0), 0);
  ASSERT_EQ(blade.StartSlash(2, 0), 0);
  EXPECT_EQ(blade.m_Kind, 2);
  EXPECT_EQ(blade.m_ComboStep, 0);
  EXPECT_EQ(blade.m_State, OBJECT_ENDING);
  // Stops one frame short of the window's 60, to show that the kind lasts to the very end.
  Frames(blade, 59);
  EXPECT_EQ(blade.m_Kind, 2);
  Frames(blade, 1);
  EXPECT_EQ(blade.m_Kind, -1);
  EXPECT_EQ(blade.m_ComboStep, -1);
}

TEST(BladeShadow, BladeVectorFollowsTheSwingAndTheOwnersOrientationButNotItsPosition) {
  // The blade at rest is 1.5 long and points along +z; the expected vectors are that one turned
  // about the y axis.
  auto turned = [](float angle) {
    Vector3 v(0, 0, 1.5f);
    RotateVectorY(v, angle);
    return v;
  };
  struct Case {
    int32_t kind;
    int elapsed;  // frames of the 9-frame swing
    Vector3 expected;
  };
  // Progress after 3 of 9 frames. Kind 0 then stands at 0.333 - 0.75 = -0.417 and kind 1 at its
  // mirror, 0.417; kind 4 sweeps faster, to 1.8 * 0.333 + 0.75 = 1.35.
  const float third = 3.0f / 9.0f;
  const Case cases[] = {
      {0, 0, turned(-0.75f)},
      {0, 3, turned(third - 0.75f)},
      {1, 3, turned(0.75f - third)},
      {2, 3, turned(third - 0.25f)},
      {3, 3, turned(0.25f - third)},
      {4, 3, turned(1.8f * third + 0.75f)},
  };
  for (const Case& c : cases) {
    CBladeShadow blade(nullptr);
    blade.StartSlash(c.kind, 0);
    Frames(blade, c.elapsed);
    Vector3 v;
    blade.GetBladeVector(v);
    EXPECT_LT(Distance(v, c.expected), 1e-4f) << "kind " << c.kind << " after " << c.elapsed;
  }

  // The owner's Euler turn applies; its position does not.
  CPlayer owner;
  // The position is well away from the origin, so adding it to the blade vector by mistake would
  // also break the length check of 1.5 below.
  owner.MoveTo(5, 6, 7, 0);
  owner.RotateTo(0, 0.5f, 0, 0);
  CBladeShadow blade(&owner);
  blade.StartSlash(4, 0);  // p = 0: turned by 0.75
  Vector3 v;
  blade.GetBladeVector(v);
  d3dx::Matrix m;
  BuildRotationTranslationMatrix(m, 0, 0.5f, 0, 0, 0, 0);
  EXPECT_LT(Distance(v, d3dx::Vec3TransformCoord(turned(0.75f), m)), 1e-4f);
  EXPECT_NEAR(d3dx::Vec3Length(v), 1.5f, 1e-4f);
}

// No frames run between the slashes, so each vector is the start of its swing. The x turn comes
// first and lifts the tip to about 1.5 * sin(0.65) = 0.91; the z turn then rolls it, by -0.1 for
// step 1 and 0.2 for step 2. Swapping the two turns gives another vector.
TEST(BladeShadow, ComboStepsOneAndTwoRollTheUpwardSwing) {
  CBladeShadow blade(nullptr);
  blade.StartSlash(-1, 0);
  blade.StartSlash(-1, 0);  // step 1, p = 0
  Vector3 v;
  blade.GetBladeVector(v);
  Vector3 expected(0, 0, 1.5f);
  RotateVectorX(expected, -0.65f);
  RotateVectorZ(expected, -0.1f);
  EXPECT_LT(Distance(v, expected), 1e-4f);
  blade.StartSlash(-1, 0);  // step 2
  blade.GetBladeVector(v);
  expected = Vector3(0, 0, 1.5f);
  RotateVectorX(expected, -0.65f);
  RotateVectorZ(expected, 0.2f);
  EXPECT_LT(Distance(v, expected), 1e-4f);
  EXPECT_GT(v.y, 0.0f) << "the blade starts raised";
}

// Only mode 1 with life left counts as blocking. A life of 0 still stores the owner but does not
// switch the stance on.
TEST(Stance, SetStartsABlockForItsLengthAndLifeZeroLeavesItOff) {
  CPlayer owner;
  CStance stance;
  EXPECT_TRUE(stance.IsDead()) << "off from construction";

  stance.Set(1, 0, 1.0f, 0, &owner, 1);
  EXPECT_FALSE(stance.IsBlocking());
  EXPECT_EQ(stance.m_Owner.Get(), &owner);

  stance.Set(1, 4, 1.0f, 30, &owner, 1);
  EXPECT_TRUE(stance.IsBlocking());
  EXPECT_EQ(stance.m_Value1, 4);
  EXPECT_EQ(stance.m_Value2, 1.0f);
  EXPECT_EQ(stance.m_ReflectFlag, 1);
  // A life of 30 blocks through 29 updates and ends on the 30th.
  Frames(stance, 29);
  EXPECT_TRUE(stance.IsBlocking());
  Frames(stance, 1);
  EXPECT_FALSE(stance.IsBlocking());

  // Another mode is on but blocks nothing.
  stance.Set(2, 0, 0.0f, 30, &owner, 0);
  EXPECT_FALSE(stance.IsDead());
  EXPECT_FALSE(stance.IsBlocking());

  // Gives the stance a long life and non-zero values, so that the checks after Reset cannot pass
  // by expiry or by defaults.
  stance.Set(1, 3, 2.0f, 240, &owner, 1);
  stance.Reset();
  EXPECT_TRUE(stance.IsDead());
  EXPECT_EQ(stance.m_Mode, 0);
  EXPECT_EQ(stance.m_Value1, 0);
  EXPECT_EQ(stance.m_Value2, 0.0f);
  EXPECT_EQ(stance.m_Owner.Get(), nullptr);
  EXPECT_EQ(stance.m_ReflectFlag, 0);
}

// One unit may fill several slots, and its count is the number of slots that hold it. After the
// three loops slots 0 to 2 hold a, slot 3 the doomed unit and slots 4 to 7 b, which fills all
// eight.
TEST(TargetHolder, SlotsCountRepeatsRefuseANinthAndForgetDeletedUnits) {
  CTargetHolder holder;
  CPlayer a, b;
  // On the heap so that it can be deleted while the holder still refers to it.
  auto* doomed = new CPlayer();
  EXPECT_EQ(holder.CountTarget(&a), 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(holder.AddTarget(&a));
  ASSERT_TRUE(holder.AddTarget(doomed));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(holder.AddTarget(&b));
  EXPECT_EQ(holder.CountTarget(&a), 3);
  EXPECT_EQ(holder.CountTarget(&b), 4);

  // Full: refused, every slot as it was.
  EXPECT_FALSE(holder.AddTarget(&a));
  EXPECT_EQ(holder.CountTarget(&a), 3);
  EXPECT_EQ(holder.m_Targets[3].Get(), doomed);
  EXPECT_EQ(holder.m_Targets[7].Get(), &b);

  // A deleted unit leaves its slot empty, and the next lock takes it.
  delete doomed;
  EXPECT_EQ(holder.m_Targets[3].Get(), nullptr);
  ASSERT_TRUE(holder.AddTarget(&a));
  EXPECT_EQ(holder.m_Targets[3].Get(), &a);
  EXPECT_EQ(holder.CountTarget(&a), 4);

  holder.m_Targets[0].Clear();
  EXPECT_EQ(holder.CountTarget(&a), 3);
  holder.ClearTargets();
  EXPECT_EQ(holder.CountTarget(&b), 0);
}

// Lends the recording renderer to the drawing code through the global. TearDown clears the pointer
// before the fixture's own renderer is destroyed.
class LockonSquareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    g_pBitmapControler = r.renderer.get();
  }
  void TearDown() override { g_pBitmapControler = nullptr; }
  kelvo_test::RecordRenderer r;
};

TEST_F(LockonSquareTest, ShrinksFrom1024PixelsOverTwentyFramesAndDrawsNothingOnceDead) {
  CPlayer target;
  target.m_TransformMatrices.projection = d3dx::MatrixPerspectiveFovLH(0.5f * kAnglePi, 4.0f / 3.0f, 0.1f, 1000.0f);
  target.MoveTo(0, 0, 10, 0);
  CLockonSquare square;
  square.Draw2D();
  EXPECT_TRUE(r.device().Draws().empty()) << "dead from construction";

  square.m_Target = &target;
  square.Revive();
  square.End(20, 0);
  for (int frame = 0; frame < 20; ++frame) {
    // The size is a whole number, rounded down: 1024 at frame 0, 972 at frame 1 (from 972.8) and
    // 51 at frame 19.
    EXPECT_EQ(square.Size(), 1024 * (20 - frame) / 20) << "frame " << frame;
    square.Update();
  }
  EXPECT_TRUE(square.IsDead());

  // Reviving and ending again restarts the shrink, so the square is back at full size for the
  // drawing checks.
  square.Revive();
  square.End(20, 0);
  square.Draw2D();
  ASSERT_EQ(r.device().Draws().size(), 1u);
  const auto& d = r.device().Draws()[0];
  EXPECT_EQ(d.type, gfx::PrimitiveType::LineStrip);
  const auto line = kelvo_test::VerticesOf<QuadVertex>(d);
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(line[0].diffuse, 0xFF00FF00u) << "opaque green";
  // Centred on the target, which is straight ahead: the middle of the
  // 1024 x 768 virtual screen (the fixture maps it 1:1).
  float cx = 0, cy = 0;
  // An outline of four corners needs a fifth vertex back at the start to close the strip, so only
  // the first four go into the centre.
  for (int i = 0; i < 4; ++i) cx += line[i].x / 4, cy += line[i].y / 4;
  EXPECT_NEAR(cx, 512.0f, 1.0f);
  EXPECT_NEAR(cy, 384.0f, 1.0f);

  r.device().ClearCalls();
  // Two separate reasons to draw nothing: first a dead square that still has its target, then a
  // live one without a target.
  square.Kill();
  square.Draw2D();
  square.Revive();
  square.m_Target.Clear();
  square.Draw2D();
  EXPECT_TRUE(r.device().Draws().empty());
}


// The cartridge takes its throw direction from the first player when it is constructed, so the
// global needs to point at the local player for that one line only. Facing +z, the throw is 0.3 to
// the right, 0.2 up and 0.01 back.
TEST(EmptyCartridge, FliesRightUpAndBackOfTheFirstPlayersFacingAndFallsFor120Frames) {
  CPlayer first;
  first.SetTarget(0, 0, 5, 0);  // facing +z
  CPlayer* previous = g_pPlayers[0];
  g_pPlayers[0] = &first;
  CEmptyCartridge cartridge;
  g_pPlayers[0] = previous;
  EXPECT_EQ(cartridge.m_State, OBJECT_ENDING);
  EXPECT_EQ(cartridge.m_FadeCount, 120);
  EXPECT_LT(Distance(cartridge.m_Velocity, Vector3(0.3f, 0.2f, -0.01f)), 1e-6f);

  cartridge.Update();
  // One step at the thrown velocity, then gravity for the next.
  EXPECT_LT(Distance(cartridge.m_Position, Vector3(0.3f, 0.2f, -0.01f)), 1e-5f);
  // Gravity takes 0.02 off the upward speed each frame, after the move: 0.2 becomes 0.18.
  EXPECT_NEAR(cartridge.m_Velocity.y, 0.18f, 1e-6f);
  EXPECT_LT(Distance(cartridge.m_Mesh.m_Position, cartridge.m_Position), 1e-6f);
  // It tumbles with its age (the first update brings it to age 0).
  cartridge.Update();
  EXPECT_EQ(cartridge.m_Age, 1);
  EXPECT_LT(Distance(cartridge.m_Mesh.m_Rotation, Vector3(0.01f, 0.01f, 0)), 1e-6f);
  // Two updates have already run, so the count starts there. The limit of 200 keeps the loop from
  // running forever should the cartridge never die.
  int frames = 2;
  while (!cartridge.IsDead() && frames < 200) {
    cartridge.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 120);
}

TEST(SlashHitParameter, DefaultsAndEachLeafTakesItsIntegerOrRealForm) {
  CSlashHitParameter p;
  EXPECT_EQ(p.m_LineParticleCount, 8);
  EXPECT_EQ(p.m_WaveDyingCount, 15);
  EXPECT_EQ(p.m_WaveWidth, 30.0f);
  EXPECT_EQ(p.m_WaveDepth, 30.0f);
  EXPECT_EQ(p.m_DamegeEffectRadianMultiplyingFactor, 1.05f);
  EXPECT_EQ(p.m_DamegeEffectDyingCount, 30);
  EXPECT_EQ(p.m_DamegeEffectWidth, 15.0f);
  EXPECT_EQ(p.m_DamegeEffectDepth, 30.0f);

  struct Case {
    const char* line;
    bool taken;
    const void* field;
    float expected;  // the field read as int or float
    bool isInt;
  };
  // All rows act on the same object in order. The refused names at the end expect the values left
  // by earlier rows, such as the width of 2.5, so moving a row changes what later ones must see.
  // Integer fields drop the fraction: 2.5 gives 2 and 7.9 gives 7.
  const Case cases[] = {
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetCount,12", true, &p.m_LineParticleCount, 12, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDyingCount,2.5", true, &p.m_WaveDyingCount, 2, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetWidth,2.5", true, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDepth,4", true, &p.m_WaveDepth, 4, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectRadianMultiplyingFactor,0.5", true,
       &p.m_DamegeEffectRadianMultiplyingFactor, 0.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDyingCount,7.9", true, &p.m_DamegeEffectDyingCount,
       7, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectWidth,1.25", true, &p.m_DamegeEffectWidth, 1.25f,
       false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDepth,-3", true, &p.m_DamegeEffectDepth, -3, false},
      // Names that are not there change nothing.
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetCount,99", false, &p.m_LineParticleCount, 12, true},
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetWidth,99", false, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.Slash.Wave.SetWidth,99", false, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave,99", false, &p.m_WaveDyingCount, 2, true},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    CommandStatement s(line.c_str(), line.size(), nullptr, nullptr, nullptr);
    EXPECT_EQ(p.Set(s, 2), c.taken) << c.line;
    // The field pointer is untyped, so isInt must match the member's real type or the bits are
    // read as the wrong kind of number.
    const float value = c.isInt ? static_cast<float>(*static_cast<const int32_t*>(c.field))
                                : *static_cast<const float*>(c.field);
    EXPECT_EQ(value, c.expected) << c.line;
  }
}

TEST(ReflectedWaveEffect, ResetClearsItsSizeAndMeshAndLeavesItsLifeAlone) {
  CReflectedWaveEffect wave;
  wave.Start({1, 2, 3}, {0, 0, 1}, 2.0f, 60);
  wave.Update();
  // Not a real mesh, so nothing may use it. It is set after Update and Reset clears it again.
  wave.m_pMesh = reinterpret_cast<CMesh*>(&wave);  // any non-null mesh
  // Taken after a start and one update, so the life fields hold running values that a Reset
  // touching them would disturb.
  const int32_t state = wave.m_State, fade = wave.m_FadeCount, age = wave.m_Age;
  const Vector3 position = wave.m_Position;
  wave.Reset();
  EXPECT_EQ(wave.m_Size, 0.0f);
  EXPECT_EQ(wave.m_pMesh, nullptr);
  EXPECT_EQ(wave.m_State, state);
  EXPECT_EQ(wave.m_FadeCount, fade);
  EXPECT_EQ(wave.m_Age, age);
  EXPECT_EQ(wave.m_Position, position);
}

}  // namespace
