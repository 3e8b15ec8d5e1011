// The spark systems, blade trails, bombs and effect objects on the
// recording renderer, and the "SFX" rows that make them: lives, sizes,
// the drawn quads and colours, and what the rows leave in the engine lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/DrawGuard.h"
#include "core/Engine.h"
#include "core/EngineSubsystemHooks.h"
#include "foundation/Random.h"
#include "render/BeamGlareEffect.h"
#include "render/Bomb.h"
#include "render/BombSmoke.h"
#include "render/Bombs.h"
#include "render/Camera.h"
#include "render/CrossGlare.h"
#include "render/Effector.h"
#include "render/FlashEffect.h"
#include "render/LineParticles.h"
#include "render/RectangleShadow.h"
#include "render/ShockWave.h"
#include "render/SimpleMeshes.h"
#include "render/SlashWave.h"
#include "render/TriangleParticles.h"
#include "render/WindowLiveEffect.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::VerticesOf;

// The engine lists the effects go to, empty before and after each test.
struct EngineLists {
  // The two globals point at this object's own members, so its lifetime must cover the code that
  // spawns into them. The fixed seed makes random spawns repeat from run to run.
  EngineLists() {
    g_pTriangleParticles = &sparks;
    g_pBombs = &bombs;
    EngineRandom.Seed(1234u);
  }
  // Runs before the members are destroyed, so the clearing happens while the particle and bomb
  // lists still exist. The globals are nulled last, before what they point at goes away.
  ~EngineLists() {
    ClearTemporaryObjects();
    // Objects in the live list are deleted here by hand, then the list is emptied so that no
    // dangling pointers reach the next test.
    for (CObject* o : LiveObjectList) delete o;
    LiveObjectList.clear();
    g_pTriangleParticles = nullptr;
    g_pBombs = nullptr;
  }
  // Runs one walk of the temporary objects (update, then draw).
  void WalkTemporaries() { WalkObjectList(TemporaryObjectList, false); }

  CTriangleParticles sparks;
  CBombs bombs;
};

// The recording renderer with drawing allowed.
class DrawingTest : public ::testing::Test {
 protected:
  // The renderer must exist before the global can point at it. The foreground query is replaced by
  // one that says yes, so drawing does not depend on a real window having focus. Clearing the
  // calls last means LastDraw sees only what the test itself draws.
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    previous = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
    previousQuery = SetForegroundQuery([] { return true; });
    r.device().ClearCalls();
  }
  // Runs before the fixture's members are destroyed, so the global no longer points at this
  // renderer when the lists and then the renderer go.
  void TearDown() override {
    SetForegroundQuery(previousQuery);
    g_pBitmapControler = previous;
  }
  // Gives the newest recorded draw, or null when nothing was drawn since the last ClearCalls. The
  // pointer leads into the device's record, so fetch it again after clearing or drawing.
  const gfx::record::DrawRecord* LastDraw() {
    const auto& d = r.device().Draws();
    return d.empty() ? nullptr : &d.back();
  }

  kelvo_test::RecordRenderer r;
  CBitmapControler* previous = nullptr;
  ForegroundQuery previousQuery = nullptr;
  // Declared last, so it is destroyed first, while the renderer above still exists.
  EngineLists lists;
};

float Length(const d3dx::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// ---------------------------------------------------------------------------
// Triangle particles

TEST_F(DrawingTest, ALifeOneParticleIsDrawnOnceAtFullSizeAndGoneAtTheSecondUpdate) {
  // The life of 1 makes the full size and the end lie one update apart. The last argument, 2, is
  // half the quad's side, hence corners at -2 and +2.
  CTriangleParticles& p = lists.sparks;
  // Seen from the origin straight ahead: the quad's right is +x, its up +y.
  p.AddParticle(d3dx::Vector3(0, 0, 10), d3dx::Vector3(), 1, 1.0f, 2.0f);
  p.Render();
  const auto* d = LastDraw();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->primitiveCount, 2u);
  EXPECT_EQ(d->stride, 36u);
  // Two separate triangles give six vertices. The first is the upper left corner and the last the
  // lower right, so their midpoint is the particle's centre; the next test relies on that.
  auto v = VerticesOf<Vertex3D>(*d);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, -2.0f, 1e-5);  // A - B
  EXPECT_NEAR(v[0].y, 2.0f, 1e-5);
  EXPECT_NEAR(v[5].x, 2.0f, 1e-5);   // -A + B
  EXPECT_NEAR(v[5].y, -2.0f, 1e-5);
  EXPECT_EQ(v[0].diffuse, 0xFFFF77FFu);
  EXPECT_EQ(v[5].u, 1.0f);
  EXPECT_EQ(v[5].v, 1.0f);

  p.Update();  // life 0: flagged, still there, drawn at size 0
  EXPECT_EQ(p.GetCount(), 1u);
  r.device().ClearCalls();
  p.Render();
  ASSERT_NE(LastDraw(), nullptr);
  // The size follows the share of life left: 0 of 1 gives a quad shrunk to its centre.
  EXPECT_NEAR(VerticesOf<Vertex3D>(*LastDraw())[0].x, 0.0f, 1e-6);
  // Removal comes one update after life reaches 0. With the list then empty, Render must issue no
  // draw at all, not a draw of zero triangles.
  p.Update();
  EXPECT_EQ(p.GetCount(), 0u);
  r.device().ClearCalls();
  p.Render();
  EXPECT_EQ(LastDraw(), nullptr);
}

TEST_F(DrawingTest, SixHundredParticlesDrawTheOldest512AndYoungerOnesMoveUp) {
  CTriangleParticles& p = lists.sparks;
  // Particle i sits at x = i; the first hundred live one frame less.
  for (int i = 0; i < 600; ++i) p.AddParticle(d3dx::Vector3(float(i), 0, 1000), d3dx::Vector3(), i < 100 ? 2 : 50, 1, 1);
  p.Render();
  auto v = VerticesOf<Vertex3D>(*LastDraw());
  // 512 quads of two triangles make 1024 primitives and 3072 vertices; the 88 youngest particles
  // are left out.
  EXPECT_EQ(LastDraw()->primitiveCount, 1024u);
  ASSERT_EQ(v.size(), 512u * 6u);
  // The midpoint of opposite corners does not depend on the quad's size, so it identifies the
  // particle: x = 0 is the oldest and x = 511 the last one drawn.
  EXPECT_NEAR((v[0].x + v[5].x) / 2, 0.0f, 1e-3);
  EXPECT_NEAR((v[511 * 6].x + v[511 * 6 + 5].x) / 2, 511.0f, 1e-3);

  // A life of 2 goes to 1, then 0, and the third update deletes the particle. The other 500 still
  // have 47 frames, fit under the limit of 512, and start at x = 100.
  for (int i = 0; i < 3; ++i) p.Update();  // the first hundred are deleted
  EXPECT_EQ(p.GetCount(), 500u);
  r.device().ClearCalls();
  p.Render();
  v = VerticesOf<Vertex3D>(*LastDraw());
  EXPECT_EQ(LastDraw()->primitiveCount, 1000u);
  EXPECT_NEAR((v[0].x + v[5].x) / 2, 100.0f, 1e-3);
}

TEST(TriangleParticles, ACountOfZeroOrLessAddsNothingInEverySpawner) {
  CTriangleParticles p;
  const d3dx::Vector3 at(1, 2, 3), along(1, 0, 0);
  for (int count : {0, -3}) {
    p.AddScattered(at, count, 1.0f, 10, 1.0f);
    p.AddBurst(at, count, 10, 1.0f, 1.0f);
    p.AddDirectedBurst(at, along, count, 1.0f, 10, 1.0f, 0.5f);
  }
  EXPECT_EQ(p.GetCount(), 0u);
}

TEST(TriangleParticles, SpawnersGiveTheStatedSpeedsDampingAndLife) {
  // There is no EngineLists here, so the test seeds the generator itself; the spread checks below
  // depend on a repeatable sequence.
  EngineRandom.Seed(42u);
  CTriangleParticles p;
  const d3dx::Vector3 at(1, 2, 3), along(0, 0, 2);
  p.AddDirectedBurst(at, along, 200, 0.2f, 120, 0.25f, 0.8f);
  p.AddScattered(at, 100, 1.0f, 30, 0.5f);
  p.AddBurst(at, 100, 40, 0.5f, 2.0f);
  // Particles are kept in spawn order, so indexes 0 to 199 are the directed burst, 200 to 299 the
  // scattered ones and 300 to 399 the plain burst. The loops below rely on it.
  ASSERT_EQ(p.GetCount(), 400u);
  float lowest = 1e9f, highest = 0;
  for (int i = 0; i < 200; ++i) {
    const TriangleParticle& q = *p.m_Particles[i];
    const float s = Length(q.velocity);
    lowest = std::min(lowest, s);
    highest = std::max(highest, s);
    // 0.4 of a half turn is 72 degrees, less than a right angle, so the part along +z stays
    // positive.
    EXPECT_GT(q.velocity.z, 0.0f) << "turned at most 0.4 of a half turn either way";
    EXPECT_EQ(q.damping, 0.95f);
    EXPECT_EQ(q.life, 120);
    EXPECT_EQ(q.initialLife, 120);
    EXPECT_EQ(q.size, 0.25f);
    EXPECT_EQ(q.position, at);
  }
  EXPECT_GE(lowest, 0.2f - 1e-5f);
  EXPECT_LE(highest, 0.6f + 1e-5f);
  // The bounds alone would also pass if all 200 speeds were equal. These two checks want one speed
  // in the lowest eighth of the range 0.2 to 0.6 and one in the highest.
  EXPECT_LT(lowest, 0.25f) << "the speeds spread over the range";
  EXPECT_GT(highest, 0.55f);
  for (int i = 200; i < 300; ++i) {
    const float s = Length(p.m_Particles[i]->velocity);
    EXPECT_GE(s, 0.5f - 1e-5f);
    EXPECT_LE(s, 1.5f + 1e-5f);
    EXPECT_EQ(p.m_Particles[i]->damping, 0.95f);
  }
  // The plain burst takes its speed as the last argument: 2 gives speeds from 1 to 3, half to one
  // and a half times the value.
  for (int i = 300; i < 400; ++i) {
    const float s = Length(p.m_Particles[i]->velocity);
    EXPECT_GE(s, 1.0f - 1e-4f);
    EXPECT_LE(s, 3.0f + 1e-4f);
    EXPECT_EQ(p.m_Particles[i]->damping, 1.0f);
  }
}

// ---------------------------------------------------------------------------
// Line particles

TEST(LineParticles, StreaksFallExpireAndKeepABoundedTrail) {
  CLineParticles lines;
  // Life 0: killed at once, deleted by the next walk.
  lines.Create(d3dx::Vector3(), d3dx::Vector3(), 0, 1, 1, 1, 0);
  // One walk is enough to kill and remove a streak of life 0, so a streak of life n is gone after
  // n + 1 walks.
  lines.Update();
  EXPECT_EQ(lines.GetCount(), 0u);

  CLineParticle* p = lines.Create(d3dx::Vector3(0, 10, 0), d3dx::Vector3(), 0, 1, 1, 1, 100);
  EXPECT_EQ(p->m_State, OBJECT_ENDING);
  for (int i = 0; i < 3; ++i) lines.Update();
  // Still without a velocity of its own, it falls by gravity.
  EXPECT_LT(p->m_Position.y, 10.0f);
  // Three updates from rest add up to -0.012, an average of -0.004 per update.
  EXPECT_NEAR(p->m_Velocity.y, -0.012f, 1e-6);
  ASSERT_FALSE(p->m_Trail.empty());
  for (int i = 0; i < 50; ++i) lines.Update();
  // 53 updates have run by now, and the trail must stay within its limit however long the streak
  // lives.
  EXPECT_LE(p->m_Trail.size(), CLineParticle::kTrailLength);
  // The last recorded point is the position before the last move.
  EXPECT_NEAR(p->m_Trail.back().y - p->m_Position.y, -(p->m_Velocity.y - g_ParticleGravity.y), 1e-4);
  // 3 + 50 + 48 = 101 updates, one more than the life of 100.
  for (int i = 0; i < 48; ++i) lines.Update();
  EXPECT_EQ(lines.GetCount(), 0u);
}

// ---------------------------------------------------------------------------
// Rectangle shadow

TEST_F(DrawingTest, ATrailOfOneSegmentDrawsNothingTwoDrawAQuadWithFadingColours) {
  CRectangleShadow trail;
  // A segment is one edge of the strip, so a single one encloses no area and must not reach the
  // device.
  trail.AddSegment(d3dx::Vector3(0, 0, 0), d3dx::Vector3(0, 1, 0));
  trail.Render();
  EXPECT_EQ(LastDraw(), nullptr);

  // Updating before the second segment is added gives the two different ages, and so different
  // colours in one quad.
  trail.Update();  // the first segment: 14 of 15 left
  trail.AddSegment(d3dx::Vector3(1, 0, 0), d3dx::Vector3(1, 1, 0));
  trail.Render();
  const auto* d = LastDraw();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, gfx::PrimitiveType::TriangleStrip);
  EXPECT_EQ(d->primitiveCount, 2u);
  auto v = VerticesOf<Vertex3D>(*d);
  ASSERT_EQ(v.size(), 4u);
  // The older segment comes first in the strip: vertices 0 and 1 are its two ends, 2 and 3 those
  // of the newer one.
  EXPECT_EQ(v[1].y, 1.0f);
  EXPECT_EQ(v[2].x, 1.0f);
  // Mode 0, new segment (g = 1): red 0.8 x 255, green and blue 255, alpha 0.
  EXPECT_EQ(v[2].diffuse, 0x00CCFFFFu);
  // g = 14/15: red g^2 x 0.8, green g^2, blue g.
  const float g = 14.0f / 15.0f;
  // Computed in floats and truncated, not written as a literal, because blue is 14/15 x 255 = 238,
  // right on a whole number where rounding could tip it. Red comes to 177 and green to 222.
  const uint32_t older = uint32_t(g * g * 0.8f * 255.0f) << 16 | uint32_t(g * g * 255.0f) << 8 | uint32_t(g * 255.0f);
  EXPECT_EQ(v[0].diffuse, older);
  // Mode 1 puts the factor 0.8 on blue where mode 0 has it on red: 0.8 x 255 = 204, or CC. Mode 2
  // gives no colour at all.
  EXPECT_EQ(CRectangleShadow::SegmentColor(1, 1.0f), 0x00FFFFCCu);
  EXPECT_EQ(CRectangleShadow::SegmentColor(2, 1.0f), 0u);
}

TEST(RectangleShadow, SegmentsLiveFifteenFramesAndAtMost64AreDrawn) {
  CRectangleShadow trail;
  trail.AddSegment(d3dx::Vector3(), d3dx::Vector3());
  for (int i = 0; i < 14; ++i) trail.Update();
  EXPECT_EQ(trail.GetCount(), 1u);
  trail.Update();
  EXPECT_EQ(trail.GetCount(), 0u);
}

TEST_F(DrawingTest, MoreThan64SegmentsDrawThe64Oldest) {
  CRectangleShadow trail;
  for (int i = 0; i < 70; ++i) trail.AddSegment(d3dx::Vector3(float(i), 0, 0), d3dx::Vector3(float(i), 1, 0));
  trail.Render();
  ASSERT_NE(LastDraw(), nullptr);
  // 64 segments give 128 strip vertices, and a strip has two triangles fewer than vertices: 126.
  EXPECT_EQ(LastDraw()->primitiveCount, 126u);
  // Segment i sits at x = i, so ending at 63 shows that the oldest were drawn; keeping the
  // youngest would end at 69.
  EXPECT_EQ(VerticesOf<Vertex3D>(*LastDraw()).back().x, 63.0f);
}

// ---------------------------------------------------------------------------
// Bombs

TEST(Bomb, CellsOfA1024By256SheetCoverItExactly) {
  // A cell is 128 x 128, so this sheet has 8 columns and 2 rows: frame 7 ends the first row and
  // frame 8 starts the second. On the sheet 100 high, frame 9 keeps column 1 but has just one row
  // to use. A sheet of size 0 must still give the whole range.
  struct Case {
    int frame, width, height;
    BombCell cell;
  } cases[] = {
      {0, 1024, 256, {0.0f, 0.0f, 0.125f, 0.5f}},
      {7, 1024, 256, {0.875f, 0.0f, 1.0f, 0.5f}},
      {8, 1024, 256, {0.0f, 0.5f, 0.125f, 1.0f}},
      {15, 1024, 256, {0.875f, 0.5f, 1.0f, 1.0f}},
      // A sheet smaller than a cell is one cell that way.
      {3, 64, 256, {0.0f, 0.0f, 1.0f, 0.5f}},
      {9, 1024, 100, {0.125f, 0.0f, 0.25f, 1.0f}},
      {5, 0, 0, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const BombCell got = CBomb::CellOf(c.frame, c.width, c.height);
    EXPECT_FLOAT_EQ(got.s0, c.cell.s0) << c.frame << " " << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(got.t0, c.cell.t0) << c.frame;
    EXPECT_FLOAT_EQ(got.s1, c.cell.s1) << c.frame;
    EXPECT_FLOAT_EQ(got.t1, c.cell.t1) << c.frame;
  }
}

TEST(Bombs, ABombStepsEveryThirdFrameLeavesItsSmokeAtStepFiveAndEndsAtSixteen) {
  EngineLists lists;
  const d3dx::Vector3 velocity(0.5f, 0, 0);
  CBomb* bomb = lists.bombs.AddBomb(d3dx::Vector3(1, 2, 3), &velocity, 4.0f);
  int frames = 0;
  while (bomb->m_Frame < 5) {
    lists.bombs.Update();
    ++frames;
  }
  // The fifth step falls at age 12, and since ages count from 0 that is the thirteenth update.
  EXPECT_EQ(frames, 13);  // steps at ages 0, 3, 6, 9 and 12
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  auto* smoke = dynamic_cast<CBombSmoke*>(TemporaryObjectList[0]);
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->m_Size, 4.0f);
  EXPECT_EQ(smoke->m_Velocity, velocity);
  // Compared with where the bomb is now, not where it was added: after thirteen moves at 0.5 the
  // two are far apart.
  EXPECT_NEAR(smoke->m_Position.x, bomb->m_Position.x, 1e-5);
  EXPECT_EQ(smoke->m_State, OBJECT_ENDING);
  EXPECT_EQ(smoke->m_FadeLength, 120);
  // The puff: black at the start of its fade, 0.1 grey at 30 % left.
  float alpha = 0, grey = 0;
  ASSERT_TRUE(smoke->Shade(alpha, grey));
  EXPECT_FLOAT_EQ(alpha, 0.75f);
  EXPECT_NEAR(grey, 0.0f, 1e-6);
  // Setting the count directly stands for 84 frames of fading. 36 of 120 is 0.3, and the alpha is
  // 0.75 x 0.3 = 0.225.
  smoke->m_FadeCount = 36;
  ASSERT_TRUE(smoke->Shade(alpha, grey));
  EXPECT_NEAR(grey, 0.1f, 1e-6);
  EXPECT_NEAR(alpha, 0.225f, 1e-6);

  // The frame limit keeps a bomb that does not end from hanging the test; the count check below
  // then fails instead.
  while (lists.bombs.GetCount() > 0 && frames < 100) {
    lists.bombs.Update();
    ++frames;
  }
  // Steps fall on multiples of 3, so the sixteenth is at age 15 x 3 = 45, the 46th update counted
  // from the start.
  EXPECT_EQ(frames, 46);  // killed at age 45 with the sixteenth step
  EXPECT_EQ(TemporaryObjectList.size(), 1u) << "one puff only";
}

TEST(Bombs, WhileTheManagerIsDeadBombsNeitherMoveNorAge) {
  EngineLists lists;
  const d3dx::Vector3 velocity(1, 0, 0);
  CBomb* bomb = lists.bombs.AddBomb(d3dx::Vector3(), &velocity, 1.0f);
  // The manager is killed, not the bomb. Live, ten updates would have moved the bomb to x = 10 and
  // stepped it at ages 0, 3, 6 and 9.
  lists.bombs.Kill();
  for (int i = 0; i < 10; ++i) lists.bombs.Update();
  EXPECT_EQ(bomb->m_Position.x, 0.0f);
  EXPECT_EQ(bomb->m_Frame, 0);
}

// ---------------------------------------------------------------------------
// Effect objects

TEST_F(DrawingTest, ASlashWithNoFadeFramesIsDeadBeforeItsFirstFrame) {
  // The slash gets a real texture, so a missing one cannot be the reason that nothing is drawn.
  CTexture texture;
  texture.CreateTextTexture(16, 16);
  CEffector effector;
  CSlashWave* slash = effector.CreateSlashWave(d3dx::Vector3(), 5, 30, 0, 0, 1, 1, 1, 0, 0);
  slash->m_pTexture = &texture;
  EXPECT_TRUE(slash->IsDead());
  // The first walk must not draw the dead slash; after the second it must be out of the list.
  lists.WalkTemporaries();
  EXPECT_EQ(LastDraw(), nullptr);
  lists.WalkTemporaries();
  EXPECT_TRUE(TemporaryObjectList.empty());

  // Over 10 frames it grows across as it fades; the shrinking one narrows.
  CSlashWave grow(d3dx::Vector3(), 5, 30, 10, 0, 0, 1, 1, 1, 0);
  CSlashWave shrink(d3dx::Vector3(), 5, 30, 10, 0, 0, 1, 1, 1, 1);
  // These two live on the stack outside the engine lists, so they are updated by hand.
  for (int i = 0; i < 5; ++i) grow.Update(), shrink.Update();
  float w = 0, h = 0;
  grow.QuadSize(w, h);
  // With 5 of 10 frames left the size is half of 30 by 5. Both modes give 15 at this point, so the
  // sixth update below is what shows the direction: 4 of 10 left, 30 x 0.4 = 12.
  EXPECT_NEAR(w, 15.0f, 1e-4);
  EXPECT_NEAR(h, 2.5f, 1e-4);
  shrink.QuadSize(w, h);
  EXPECT_NEAR(w, 15.0f, 1e-4);
  grow.Update();
  grow.QuadSize(w, h);
  EXPECT_NEAR(w, 12.0f, 1e-4);
  texture.Unload();
}

TEST(Effects, AShockWaveOf40Over30FramesGrowsFromNothingToAlmost40) {
  EngineLists lists;
  CEffector effector;
  CShockWave* wave = effector.CreateShockWave(d3dx::Vector3(1, 2, 3), nullptr, 40.0f, 30);
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  EXPECT_EQ(wave->m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(wave->QuadSide(), 0.0f);  // t = 1 before its first update
  for (int i = 0; i < 29; ++i) wave->Update();
  // After 29 of 30 frames the side is 40 x 29/30, about 38.67. The next update ends the wave.
  EXPECT_NEAR(wave->QuadSide(), 40.0f * 29.0f / 30.0f, 1e-3);
  wave->Update();
  EXPECT_TRUE(wave->IsDead());
}

TEST(Effects, AMuzzleFlashLivesOneFrameAndTheWindowEffectOneSecond) {
  EngineLists lists;
  CEffector effector;
  effector.CreateMuzzleFlash(d3dx::Vector3(), 2.0f);
  lists.WalkTemporaries();  // age 0: shown
  EXPECT_FALSE(TemporaryObjectList[0]->IsDead());
  lists.WalkTemporaries();  // age 1: killed
  EXPECT_TRUE(TemporaryObjectList[0]->IsDead());

  CWindowLiveEffect* appear = effector.CreateWindowLiveEffect(10, 20, 300, 200);
  // This effect goes to the live list, not the temporary one, so the destructor of EngineLists
  // deletes it.
  ASSERT_EQ(LiveObjectList.size(), 1u);
  EXPECT_EQ(appear->m_Position, d3dx::Vector3(10, 20, 0));
  // The rotation holds the window's width and height here, not angles.
  EXPECT_EQ(appear->m_Rotation, d3dx::Vector3(300, 200, 0));
  for (int i = 0; i < 59; ++i) appear->Update();
  EXPECT_FALSE(appear->IsDead());
  appear->Update();
  EXPECT_TRUE(appear->IsDead());
}

TEST(Effects, ACrossGlareIsFullSizeAtHalfItsLifeAndGoneAtItsEnd) {
  CCrossGlare glare;
  glare.Start(0, 0, 0, 10.0f, 60);
  EXPECT_EQ(glare.m_RotationTween.IsActive(), true);
  for (int i = 0; i < 30; ++i) glare.Update();
  // In the second half of its life the scale is twice the share of frames left: 30 of 60 gives 1,
  // and 1 of 60 gives 2/60 below.
  EXPECT_FLOAT_EQ(glare.m_Scale, 1.0f);
  const Vertex3D* v = glare.Vertices();
  // The size of 10 is the full height, so the top tip is at 5; the side tips reach a tenth of the
  // size.
  EXPECT_FLOAT_EQ(v[7].y, 5.0f);    // top spike tip
  EXPECT_FLOAT_EQ(v[16].x, 1.0f);   // right spike tip
  EXPECT_FLOAT_EQ(v[12].x, -1.0f);  // left spike tip
  EXPECT_EQ(v[0].diffuse, 0xFF7F7FFFu);
  for (int i = 0; i < 29; ++i) glare.Update();
  EXPECT_FALSE(glare.IsDead());
  EXPECT_NEAR(glare.m_Scale, 2.0f / 60.0f, 1e-5);
  glare.Update();
  EXPECT_TRUE(glare.IsDead());
}

TEST_F(DrawingTest, TheCrossGlareDrawsOnlyInTheGlarePass) {
  CCrossGlare glare;
  glare.Start(0, 0, 5, 10.0f, 60);
  glare.Update();
  // The main pass must leave no draw behind; the glare pass then draws six triangles.
  glare.Render();
  EXPECT_EQ(LastDraw(), nullptr);
  glare.RenderGlare();
  ASSERT_NE(LastDraw(), nullptr);
  EXPECT_EQ(LastDraw()->primitiveCount, 6u);
  EXPECT_EQ(LastDraw()->stride, 36u);
}

TEST_F(DrawingTest, TheFlashGivesTwoColourBiasPulses) {
  CFlashEffect flash;
  flash.Start(12);
  EXPECT_EQ(flash.m_FadeLength, 13);
  std::vector<int> pulses;
  std::vector<float> alphas;
  CColorBias& bias = r.renderer->m_ColorBias;
  for (int age = 0; age < 13; ++age) {
    // Reset before each update, so a count of 6 afterwards can only be a pulse started in this
    // very frame.
    bias.m_FadeCount = 0;
    flash.Update();
    if (bias.m_FadeCount == 6) {
      pulses.push_back(age);
      alphas.push_back(bias.m_Color.a);
    }
  }
  // Start(12) gives 13 frames, ages 0 to 12, with the pulses six frames apart. The thirteenth
  // update also ends the flash.
  EXPECT_EQ(pulses, (std::vector<int>{0, 6}));
  EXPECT_EQ(alphas, (std::vector<float>{0.0f, 1.0f}));  // the flag set, then clear
  EXPECT_TRUE(flash.IsDead());
}

// ---------------------------------------------------------------------------
// The "SFX" rows

class EffectRows : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    g_pActors = &actors;
  }
  // The global is nulled before the actors are deleted, and the base class is torn down last, the
  // reverse of SetUp.
  void TearDown() override {
    g_pActors = nullptr;
    actors.Clear();
    InterpreterTest::TearDown();
  }
  EngineLists lists;
  CSimpleMeshes actors;
};

TEST_F(EffectRows, EachRowLeavesItsEffect) {
  // Rows with arguments left out pin the defaults: a cross glare without its last flag lives 30
  // frames, and a light particle row without a count adds nothing.
  struct Case {
    const char* statement;
    size_t temporaries;   // objects in the temporary list
    int32_t fadeLength;   // of the first, when there is one
    size_t particles;
    size_t bombs;
  } cases[] = {
      {"SFX.BeamGlare.Add,0,0,0,1,0,0,1,2", 1, 120, 0, 0},
      {"SFX.CrossGlare.Add,0,0,0,10,1", 1, 60, 0, 0},
      {"SFX.CrossGlare.Add,0,0,0,10,0", 1, 30, 0, 0},
      {"SFX.CrossGlare.Add", 1, 30, 0, 0},
      {"SFX.CrossGlare.AddByActor,nobody,10,1", 0, 0, 0, 0},
      {"SFX.ReflectedWave.Add,0,0,0,0,0,1,3", 1, 60, 0, 0},
      {"SFX.FullScreenGammaEffect.Start", 1, 13, 0, 0},
      {"SFX.LightParticle.Add,0,0,0,1,0,0,7", 0, 0, 7, 0},
      {"SFX.LightParticle.Add,0,0,0,1,0,0", 0, 0, 0, 0},
      {"SFX.LightParticle.Add", 0, 0, 0, 0},
      {"SFX.Bomb.Add,1,2,3", 0, 0, 0, 1},
      {"SFX.Bomb.Add,1,2,3,8", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // The rows share the lists, so a row's counts are its own only if they start empty. Clearing
    // at the start of a round leaves the last row's bomb for the checks after the loop.
    ClearTemporaryObjects();
    lists.bombs.Clear();
    Mark();
    Run(c.statement);
    EXPECT_FALSE(Logged("Invalid Command")) << c.statement;
    // Must stop the test on a mismatch, because the next line reads the first element.
    ASSERT_EQ(TemporaryObjectList.size(), c.temporaries) << c.statement;
    if (c.temporaries) { EXPECT_EQ(TemporaryObjectList[0]->m_FadeLength, c.fadeLength) << c.statement; }
    EXPECT_EQ(lists.sparks.GetCount(), c.particles) << c.statement;
    EXPECT_EQ(lists.bombs.GetCount(), c.bombs) << c.statement;
  }
  // The bomb's diameter: given, or 5.
  EXPECT_EQ(lists.bombs.Bombs().At(0)->m_Diameter, 8.0f);
  EXPECT_EQ(lists.bombs.Bombs().At(0)->m_Position, d3dx::Vector3(1, 2, 3));
}

TEST_F(EffectRows, AHugeBurstIsCutToTheBoundAndDiesInOneUpdate) {
  Mark();
  Run("SFX.LightParticle.Add,0,0,0,1,0,0,300000");
  EXPECT_EQ(lists.sparks.GetCount(), static_cast<size_t>(CTriangleParticles::kMaxBurst));
  EXPECT_TRUE(Logged("CTriangleParticles::AddDirectedBurst - Count Too Large, Cut To 4096")) << NewLog();
  Mark();
  // Asks for exactly the limit, so the full number is added again and nothing is logged.
  Run("SFX.LightParticle.Add,0,0,0,1,0,0,4096");
  EXPECT_FALSE(Logged("Too Large")) << "the bound itself is allowed";

  // A whole burst past its life goes in one update, however many there are.
  for (int i = 0; i < 300000; ++i) lists.sparks.AddParticle({0, 0, 0}, {0, 0, 0}, 1, 1.0f, 1.0f);
  lists.sparks.OnUpdate();  // every life reaches 0: flagged, still drawn
  // AddParticle has no limit of its own, so all 300000 are there besides the two bursts of 4096:
  // 308192 in total.
  EXPECT_EQ(lists.sparks.GetCount(), 300000u + 2 * CTriangleParticles::kMaxBurst);
  // The 300000 go in the first of these updates; the rest outlast the lives of the two bursts.
  for (int i = 0; i < 120; ++i) lists.sparks.OnUpdate();
  EXPECT_EQ(lists.sparks.GetCount(), 0u);
}

TEST_F(EffectRows, ABeamGlareOverTwoSecondsLives120FramesAndLeavesItsBursts) {
  // The arguments are position, direction, fade scale and seconds: 2 seconds at 60 frames make the
  // 120 counted below.
  Run("SFX.BeamGlare.Add,1,2,3,1,0,0,1.5,2");
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  auto* beam = dynamic_cast<CBeamGlareEffect*>(TemporaryObjectList[0]);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->m_ShaderKind, 17);
  EXPECT_EQ(beam->m_GlareOnly, 1);
  EXPECT_EQ(beam->m_GlareFadeScale, 1.5f);
  EXPECT_EQ(beam->m_GlareIntensity, 1.0f) << "a glare of its own, or the glare pass shows nothing";
  EXPECT_FALSE(beam->IsEulerMode());
  int frames = 0;
  while (!beam->IsDead() && frames < 500) {
    // Updated directly and not through a list walk, so the list does not delete the beam while
    // this pointer is in use.
    beam->Update();
    ++frames;
  }
  EXPECT_EQ(frames, 120);
  ASSERT_EQ(lists.sparks.GetCount(), 24u);
  for (int i = 0; i < 24; ++i) {
    const TriangleParticle& p = *lists.sparks.m_Particles[i];
    // The sparks lie 2 apart along the beam's direction from its start, from x = 1 to x = 47.
    EXPECT_NEAR(p.position.x, 1.0f + 2.0f * i, 1e-4) << i;
    EXPECT_EQ(p.position.y, 2.0f);
    EXPECT_EQ(p.life, 60);
    EXPECT_EQ(p.size, 0.2f);
  }
}

TEST_F(EffectRows, ABeamGlareWithoutArgumentsEndsAtOnceAndReportsEachMissingValue) {
  Run("SFX.BeamGlare.Add");
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  EXPECT_TRUE(TemporaryObjectList[0]->IsDead());
  const std::string log = NewLog();
  size_t reports = 0;
  // Searching on from one past the last match counts each report once.
  for (size_t at = log.find("GetValueFloat - Invalid ID"); at != std::string::npos;
       at = log.find("GetValueFloat - Invalid ID", at + 1))
    ++reports;
  // One report per missing value: three for the position, three for the direction, one each for
  // fade scale and duration.
  EXPECT_EQ(reports, 8u);
  // Nothing here has updated the beam, so these sparks came while the row itself ran.
  EXPECT_EQ(lists.sparks.GetCount(), 24u);
}

TEST_F(EffectRows, ACrossGlareByActorStartsAtTheActor) {
  actors.Create("hero", d3dx::Vector3(4, 5, 6), d3dx::Vector3(0, 0, 1), nullptr);
  // The actor's position takes the place of the three coordinates; then come the size and the flag
  // that selects 60 frames.
  Run("SFX.CrossGlare.AddByActor,hero,2,1");
  ASSERT_EQ(TemporaryObjectList.size(), 1u);
  EXPECT_EQ(TemporaryObjectList[0]->m_Position, d3dx::Vector3(4, 5, 6));
  EXPECT_EQ(TemporaryObjectList[0]->m_FadeLength, 60);
}

TEST_F(EffectRows, TheShadowMapPassTakesTheShadowBufferClipDistances) {
  // The two rows change global settings, so a copy is kept and put back at the end for the tests
  // that follow.
  const RendererEngineSettings saved = g_RendererEngineSettings;
  Run("DynamicShadow.SetShadowBufferFarClip,250.5");
  Run("DynamicShadow.SetShadowBufferNearClip,0.5");
  EXPECT_FALSE(Logged("Invalid Command"));

  // The pass's light camera copies the scene camera's lens, then takes the
  // shadow buffer's clip distances; the scene camera keeps its own.
  CCamera scene, light, expected;
  // The far distance comes before the near one in this call.
  scene.SetProjection(0.25f, 1.5f, 1000.0f, 0.1f);
  expected.SetProjection(0.25f, 1.5f, 250.5f, 0.5f);
  // Builds the expected camera's projection matrix. The light camera gets no such call here, so
  // the hook must have built its matrix by itself.
  expected.UpdateView();
  CCamera* const savedCurrent = CurrentCamera;
  CCamera* const savedLight = g_pLightCamera;
  // Both globals point at locals until they are restored. Use EXPECT and not ASSERT in between,
  // since an early return would leave them dangling.
  CurrentCamera = &scene;
  g_pLightCamera = &light;
  DefaultEngineSubsystemHooks().PrepareLightCamera();
  EXPECT_EQ(light.m_Near, 0.5f);
  EXPECT_EQ(light.m_Far, 250.5f);
  // Compared byte for byte: the same lens values must give the very same matrix, with no
  // tolerance.
  EXPECT_EQ(std::memcmp(&light.GetProjection(), &expected.GetProjection(), sizeof(d3dx::Matrix)), 0);
  EXPECT_EQ(scene.m_Near, 0.1f);
  EXPECT_EQ(scene.m_Far, 1000.0f);
  CurrentCamera = savedCurrent;
  g_pLightCamera = savedLight;
  g_RendererEngineSettings = saved;
}

}  // namespace
