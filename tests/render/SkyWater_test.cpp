// The water's grid, constants and state hand-back on the recording device;
// the flare ghosts and the flare's screen test; the debug grid's colour and
// drift; and the command rows of the sky box, water, flare, grid and wire
// box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/DrawGuard.h"
#include "core/RenderHelpers.h"
#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "render/LensFlare.h"
#include "render/SkyBox.h"
#include "render/VertexRecords.h"
#include "render/WireBox.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/support/RecordRenderer.h"

namespace {

// Fixture that puts a recording renderer in the global g_pBitmapControler, which the water and
// flare code under test draw through, so the calls and state they leave can be read back without a
// real device. The global is put back in TearDown, before the member r goes and takes its renderer
// with it.
class WaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    previous = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
  }
  void TearDown() override { g_pBitmapControler = previous; }
  // Reads the grid back as vertices by copying the bytes of the recording buffer. The cast gives
  // null for a missing buffer or one of another kind, and the result is then empty, so callers
  // check the size before they index into it.
  std::vector<Vertex3D> GridVertices(CEMBMWater& water) {
    auto* buffer = dynamic_cast<gfx::record::RecordVertexBuffer*>(water.m_pVertexBuffer);
    std::vector<Vertex3D> out;
    if (!buffer) return out;
    out.resize(buffer->Bytes().size() / sizeof(Vertex3D));
    std::memcpy(out.data(), buffer->Bytes().data(), out.size() * sizeof(Vertex3D));
    return out;
  }

  kelvo_test::RecordRenderer r;
  CBitmapControler* previous = nullptr;
};

// Twelve points a side make 11 x 11 cells of two triangles each: 11 * 11 * 2 = 242. The list is
// not indexed, so each triangle brings its own three vertices, 726 in all.
TEST_F(WaterTest, TheShownWaterIsATwelveByTwelveGridOf242Triangles) {
  CEMBMWater water;
  EXPECT_TRUE(water.IsDead());
  water.Revive();
  EXPECT_FALSE(water.IsDead());
  EXPECT_EQ(water.m_Columns, 12);
  EXPECT_EQ(water.m_Rows, 12);
  EXPECT_EQ(water.m_TriangleCount, 242);
  const std::vector<Vertex3D> v = GridVertices(water);
  ASSERT_EQ(v.size(), 242u * 3u);
  // The first cell: (x0, z0), (x0, z1), (x1, z1) with a step of 50 / 11.
  const float step = 50.0f / 11.0f;
  // The grid spans -25 to 25 on x and z at height 0, and the texture coordinates run from 0 to 1
  // over the same span, so one cell is 1 / 11 of the texture. Vertices 0 to 2 are the cell's first
  // triangle; vertex 5 closes the second one at (x1, z0).
  EXPECT_FLOAT_EQ(v[0].x, -25.0f);
  EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  EXPECT_FLOAT_EQ(v[0].z, -25.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
  EXPECT_FLOAT_EQ(v[1].z, -25.0f + step);
  EXPECT_FLOAT_EQ(v[1].v, 1.0f / 11.0f);
  EXPECT_FLOAT_EQ(v[2].x, -25.0f + step);
  EXPECT_FLOAT_EQ(v[5].x, -25.0f + step);
  EXPECT_FLOAT_EQ(v[5].z, -25.0f);
  // The last vertex is the far corner's neighbour on the last row.
  EXPECT_FLOAT_EQ(v.back().x, 25.0f);
  EXPECT_FLOAT_EQ(v.back().u, 1.0f);
  // Shown again: a new grid of the same size.
  gfx::VertexBuffer* first = water.m_pVertexBuffer;
  // Revive on a water that is already shown must build the grid afresh and not add to it: a count
  // carried over would come out as 484.
  water.Revive();
  EXPECT_NE(water.m_pVertexBuffer, nullptr);
  EXPECT_EQ(water.m_TriangleCount, 242);
  (void)first;
}

TEST_F(WaterTest, TheDrawSetsTheWaveConstantsAndLeavesNoStateCachedBehind) {
  CEMBMWater water;
  // Dead: nothing.
  water.Render();
  EXPECT_TRUE(r.device().Draws().empty());
  water.Revive();
  // One update turns the bump angle to 0.075 and computes the bump matrix from it; the two matrix
  // checks further down depend on exactly one call here.
  water.Update();
  const d3dx::Matrix view = d3dx::MatrixLookAtLH({1, 2, -5}, {0, 0, 0}, {0, 1, 0});
  const d3dx::Matrix world = d3dx::MatrixTranslation(0, 0, 3);
  r.device().SetTransform(gfx::TransformState::View, view);
  r.device().SetTransform(gfx::TransformState::World, world);
  // Fills the blend cache with a known mode before the draw. Without it, the later checks could
  // not tell a cache that Render unset from one that was never set.
  r.renderer->SetBlendMode(1);
  r.device().ClearCalls();
  water.Render();

  const gfx::DeviceState& s = r.device().State();
  // Registers 48 to 50 hold the first three rows of the transposed world-view matrix, so each
  // register is one output coordinate with its translation in the last component. The x and y rows
  // are scaled by 0.8 and the depth row is not: here the world origin moves to (0, 0, 3), which
  // lies 45 / sqrt(30), about 8.22, in front of the eye, and that is the last component of
  // register 50.
  d3dx::Matrix t = d3dx::MatrixTranspose(world * view);
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(s.vsConst[48 + row][c], t.m[row][c] * (row < 2 ? 0.8f : 1.0f)) << row << "," << c;
  for (uint32_t reg : {40u, 56u}) {
    EXPECT_FLOAT_EQ(s.vsConst[reg][0], 0.5f);
    EXPECT_FLOAT_EQ(s.vsConst[reg][1], -0.5f);
    EXPECT_FLOAT_EQ(s.vsConst[reg][2], 1.0f);
    EXPECT_FLOAT_EQ(s.vsConst[reg][3], 0.0f);
  }
  // One list of the 242 triangles from the grid, 36 bytes a vertex.
  ASSERT_EQ(r.device().Draws().size(), 1u);
  EXPECT_EQ(r.device().Draws()[0].primitiveCount, 242u);
  EXPECT_EQ(r.device().Draws()[0].type, gfx::PrimitiveType::TriangleList);
  EXPECT_EQ(r.device().CountCalls("SetStreamSource(0, "), 1u);
  EXPECT_EQ(r.device().CallsStartingWith("SetStreamSource(0, ")[0].find(", 0, 36)") != std::string::npos, true);
  // The bump matrix of the first turn (0.075).
  EXPECT_FLOAT_EQ(water.m_BumpMatrix[0], 0.02f * std::cos(0.075f));
  EXPECT_FLOAT_EQ(water.m_BumpMatrix[1], -0.02f * std::sin(0.075f));
  // Afterwards: every cache unset, no texture left on stages 0 and 1, the
  // projective lookup off again and the default stages back.
  CBitmapControler& b = *r.renderer;
  // -1 equals no real mode, so the next setter finds a difference and sends its state. The water
  // changes device state behind these caches, and a cache left at its old value would make a later
  // setter skip a call the device needs.
  EXPECT_EQ(b.m_BlendMode, -1);
  EXPECT_EQ(b.m_ZMode, -1);
  EXPECT_EQ(b.m_CullMode, -1);
  EXPECT_EQ(b.m_MipFilter, -1);
  EXPECT_FLOAT_EQ(b.m_FogStart, -1.0f);
  EXPECT_FLOAT_EQ(b.m_FogEnd, -1.0f);
  EXPECT_EQ(r.device().BoundTexture(0), nullptr);
  EXPECT_EQ(r.device().BoundTexture(1), nullptr);
  const uint32_t ttf = static_cast<uint32_t>(gfx::TextureStageState::TextureTransformFlags);
  const uint32_t colorOp = static_cast<uint32_t>(gfx::TextureStageState::ColorOp);
  EXPECT_EQ(s.stageStates[1][ttf], gfx::value::kTtfDisable);
  EXPECT_EQ(s.stageStates[0][colorOp], gfx::value::kTopModulate);
  // The next sprite's blend is sent, not taken from a stale cache.
  r.device().ClearCalls();
  // This is the mode set before the water was drawn. Had the cache still held 1, the setter would
  // have sent nothing and the count would be 0.
  b.SetBlendMode(1);
  EXPECT_GE(r.device().CountCalls("SetRenderState(SrcBlend"), 1u);
}

TEST_F(WaterTest, TheReflectionKeepsWhatLiesAtOrBelowTheWater) {
  d3dx::Plane mirror;
  CEMBMWater::GetWaterPlane(mirror);
  // Dividing b by its own size checks only its sign: the water's plane faces up, whatever its
  // length.
  EXPECT_FLOAT_EQ(mirror.b / std::fabs(mirror.b), 1.0f);
  EXPECT_FLOAT_EQ(mirror.a, 0.0f);
  EXPECT_FLOAT_EQ(mirror.d, 0.0f);
  // Before any "Water.Show" the plane operations work.
  CEMBMWater::BeginReflection();
  const gfx::DeviceState& s = r.device().State();
  EXPECT_EQ(s.renderStates[static_cast<uint32_t>(gfx::RenderState::ClipPlaneEnable)], 1u);
  // The clip plane is the water's plane turned over: its distance is -y, and the device keeps what
  // is at 0 or more. A point at y = -0.5 gives 0.5 and stays, one at y = 0.25 gives -0.25 and is
  // cut.
  EXPECT_FLOAT_EQ(s.clipPlanes[0][1], -1.0f);
  EXPECT_FLOAT_EQ(s.clipPlanes[0][3], 0.0f);
  CEMBMWater::EndReflection();
  // s refers to the device's live state, so the same reference shows the plane switched off again.
  EXPECT_EQ(s.renderStates[static_cast<uint32_t>(gfx::RenderState::ClipPlaneEnable)], 0u);
}

TEST_F(WaterTest, TheReflectionAreaIsWhatTheWaterCoversOnTheScreenGrownByTheBumpOffset) {
  CEMBMWater water;
  const d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(d3dx::kPi / 4.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
  auto viewProjection = [&projection](d3dx::Vector3 eye, d3dx::Vector3 at) {
    // Looking straight down, the view direction is parallel to the usual up vector and the look-at
    // matrix would have no side axis, so z serves as up when eye and target share x and z.
    const d3dx::Vector3 up = std::fabs(at.x - eye.x) + std::fabs(at.z - eye.z) < 1e-3f ? d3dx::Vector3(0, 0, 1)
                                                                                         : d3dx::Vector3(0, 1, 0);
    return d3dx::MatrixLookAtLH(eye, at, up) * projection;
  };
  gfx::Rect area;
  EXPECT_FALSE(water.ReflectionArea(viewProjection({0, 3, -12}, {0, 1.5f, 0}), 256, area)) << "dead";
  water.Revive();
  // The grid's far edge a little above the middle of the screen, its near
  // part behind the camera: every point of it on the screen, moved by the
  // largest offset, lies inside with a texel to spare.
  const d3dx::Matrix lake = viewProjection({0, 3, -12}, {0, 1.5f, 0});
  // The far edge is 37 units ahead and 3 below the eye, about 4.6 degrees down, while the camera
  // looks 7.1 degrees down. The edge thus lies 2.5 degrees above the middle of the view, near
  // texel row 115 of 256; the margin for the bump offset lifts the top to a little over 100,
  // inside the bounds below.
  ASSERT_TRUE(water.ReflectionArea(lake, 256, area));
  EXPECT_GT(area.top, 64);
  EXPECT_LT(area.top, 128);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.right, 256);
  EXPECT_EQ(area.bottom, 256);
  int seen = 0;
  for (float x = -25.0f; x <= 25.0f; x += 0.5f) {
    for (float z = -25.0f; z <= 25.0f; z += 0.5f) {
      const d3dx::Vector4 p = d3dx::Vec3Transform({x, 0, z}, lake);
      // Points before the near plane or behind the eye are left out ahead of the division: a
      // negative w would throw them back onto the screen, mirrored.
      if (p.z < 0.0f || p.w <= 0.0f) continue;
      const float u = p.x / p.w * 0.5f + 0.5f, v = -p.y / p.w * 0.5f + 0.5f;
      if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) continue;
      ++seen;
      // The 0.04 is 10.24 texels of the 256, and the 1 after it is the spare texel.
      EXPECT_GE((v - 0.04f) * 256.0f - 1.0f, static_cast<float>(area.top)) << x << "," << z;
    }
  }
  // Guards the loop above, which would pass without testing anything if no grid point reached the
  // screen.
  EXPECT_GT(seen, 100);
  struct Case {
    const char* what;
    d3dx::Vector3 eye, at;
    gfx::Rect area;
  };
  const Case cases[] = {
      // The water below the screen: no texel is read.
      {"looking up", {0, 3, -12}, {0, 40, 20}, {0, 256, 256, 256}},
      // Behind the camera altogether: nothing in front of it.
      {"beyond the far edge, looking away", {0, 3, 40}, {0, 3, 80}, {0, 0, 0, 0}},
      // Filling the screen: all of it.
      {"straight down", {0, 10, 0}, {0, 0, 0}, {0, 0, 256, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An area with nothing in it still counts as an answer: the call returns true with a rectangle
    // of no height or width, whereas the dead water above returned false. From 10 units straight
    // up the view reaches only about 4 by 5.5 units from its centre, well inside the grid's 25, so
    // the whole target is needed.
    ASSERT_TRUE(water.ReflectionArea(viewProjection(c.eye, c.at), 256, area));
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right);
    EXPECT_EQ(area.bottom, c.area.bottom);
  }
}

// ---------------------------------------------------------------------------
// Lens flare

TEST(LensFlareGhosts, AtTheCentreAllSixStackThereAtFullBrightness) {
  FlareGhost g[6];
  // With the light on the centre there is no line to spread the ghosts along, so what is left is
  // each ghost's own scale and undimmed colour.
  CLensFlare::ComputeGhosts(512.0f, 384.0f, 512.0f, 384.0f, g);
  const float scales[6] = {12, 4, 1, 6, 3, 1};
  const float colours[6][4] = {{1, 1, 1, 1},      {1, 1, 0.5f, 0.5f}, {1, 1, 1, 1},
                               {1, 0.5f, 1, 0.5f}, {1, 1, 0.5f, 0.5f}, {1, 0.5f, 1, 0.5f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(g[i].x, 512) << i;
    EXPECT_EQ(g[i].y, 384) << i;
    EXPECT_FLOAT_EQ(g[i].scale, scales[i]) << i;
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(g[i].color[c], colours[i][c]) << i << "," << c;
  }
}

TEST(LensFlareGhosts, AtACornerTheyLieOnTheLineThroughTheCentreAndGoDark) {
  FlareGhost g[6];
  CLensFlare::ComputeGhosts(0.0f, 0.0f, 512.0f, 384.0f, g);
  // t = 1 on the light, 0.6 and 0.4 towards it, -0.1 ... -0.6 past the centre.
  const int xs[6] = {0, 204, 307, 563, 665, 819};
  // Each ghost lies at centre + t * (light - centre), cut down to whole pixels: t = 0.6 gives 512
  // * 0.4 = 204.8 and 384 * 0.4 = 153.6, hence 204 and 153.
  const int ys[6] = {0, 153, 230, 422, 499, 614};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(g[i].x, xs[i]) << i;
    EXPECT_EQ(g[i].y, ys[i]) << i;
    // The corner is 640 pixels from the centre, and there the fade has reached 0. It leaves
    // component 0 of the colour alone, which stays 1.
    EXPECT_NEAR(g[i].color[1], 0.0f, 1e-6f) << i;
    EXPECT_FLOAT_EQ(g[i].color[0], 1.0f) << i;
  }
}

TEST_F(WaterTest, TheFlareShowsOnlyForALightInFrontOfTheCameraAndOnTheScreen) {
  CCamera camera;
  CCamera* before = CurrentCamera;
  // The screen test reads the current camera through this global. The camera here is a local, so
  // the old pointer has to be back before the test returns; the checks are EXPECTs, which let a
  // failure run on to that line.
  CurrentCamera = &camera;
  camera.m_Fov = 0.5f;
  camera.m_Aspect = 4.0f / 3.0f;
  r.device().SetTransform(gfx::TransformState::View, d3dx::MatrixIdentity());
  const gfx::Viewport screen{0, 0, 640, 480, 0.0f, 1.0f};
  d3dx::Vector3 s;
  EXPECT_TRUE(CLensFlare::IsOnScreen({0, 0, 10}, screen, &s));
  EXPECT_NEAR(s.x, 320.0f, 0.5f);
  EXPECT_NEAR(s.y, 240.0f, 0.5f);
  EXPECT_FALSE(CLensFlare::IsOnScreen({0, 0, -10}, screen, nullptr));  // behind
  // This light is ten times as far to the side as it is ahead, well outside a view this narrow.
  EXPECT_FALSE(CLensFlare::IsOnScreen({100, 0, 10}, screen, nullptr));  // off to the side
  CurrentCamera = before;
}

// ---------------------------------------------------------------------------
// Debug grid

TEST(DebugGrid, ColourBytesAreClampedAndTruncated) {
  CGrid grid;
  EXPECT_TRUE(grid.IsDead());
  EXPECT_EQ(grid.m_VertexCount, 726);
  // (0, 0, 0.25, 0): green 63, the rest 0, in every vertex.
  EXPECT_EQ(grid.m_Vertices[0].diffuse, 0x00003F00u);
  EXPECT_EQ(grid.m_Vertices[CGrid::kVertexCapacity - 1].diffuse, 0x00003F00u);
  // The arguments come as alpha, red, green, blue. 2.0 is clamped to 255 and -1.0 to 0; 0.25 * 255
  // = 63.75 is cut to 63 (3F) and 0.5 * 255 = 127.5 to 127 (7F).
  grid.SetColor(2.0f, -1.0f, 0.25f, 0.5f);
  EXPECT_EQ(grid.m_Vertices[100].diffuse, 0xFF003F7Fu);
  // The first line runs along y at x = -50, z = -50.
  EXPECT_FLOAT_EQ(grid.m_Vertices[0].x, -50.0f);
  EXPECT_FLOAT_EQ(grid.m_Vertices[0].y, 50.0f);
  EXPECT_FLOAT_EQ(grid.m_Vertices[1].y, -50.0f);
  EXPECT_FLOAT_EQ(grid.m_Vertices[0].z, -50.0f);
}

// Each axis wraps by itself after the velocity is added: 9.99 + 0.03 = 10.02 becomes 0.02, and
// -9.99 - 0.015 = -10.005 becomes -0.005. Reaching 10 in either direction already wraps, so the
// position stays strictly between -10 and 10.
TEST(DebugGrid, DriftWrapsIntoTheOpenRangeAndStopsWhenTheFlagIsCleared) {
  struct Case {
    d3dx::Vector3 start, velocity, expected;
  };
  const Case cases[] = {
      {{10, -10, 0}, {0, 0, 0}, {0, 0, 0}},           // exactly 10 and -10 become 0
      {{9.99f, -9.99f, 5}, {0.03f, -0.015f, 0}, {0.02f, -0.005f, 5}},
      {{1, 2, 3}, {0.03f, -0.015f, 0}, {1.03f, 1.985f, 3}},
  };
  for (const Case& c : cases) {
    CGrid grid;
    grid.Revive();
    grid.m_Drift = 1;
    grid.m_Position = c.start;
    grid.SetVelocity(&c.velocity);
    grid.Update();
    EXPECT_NEAR(grid.m_Position.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(grid.m_Position.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(grid.m_Position.z, c.expected.z, 1e-4f);
  }
  // Drifted, then the flag cleared: the position goes home, the lines stay
  // where they were built last.
  CGrid grid;
  grid.Revive();
  grid.m_Drift = 1;
  grid.Update();
  const float built = grid.m_Vertices[0].x;
  // No velocity was set on this grid, so the 0.03 is the one it starts with. The lines are rebuilt
  // from the moved position during the update.
  EXPECT_NEAR(built, -50.0f + 0.03f, 1e-4f);
  grid.m_Drift = 0;
  grid.Update();
  EXPECT_FLOAT_EQ(grid.m_Position.x, 0.0f);
  EXPECT_FLOAT_EQ(grid.m_Vertices[0].x, built);
  // Hidden, the age stands still.
  grid.Kill();
  const int32_t age = grid.m_Age;
  grid.Update();
  EXPECT_EQ(grid.m_Age, age);
}

// ---------------------------------------------------------------------------
// Command rows

class BackdropCommandTest : public assembleror_test::InterpreterTest {
 protected:
  // The camera globals must be set before the sky box and the flare are created, since both take
  // the main camera as the one they follow at that moment. That is why these two are made here
  // with new while the other objects are plain members.
  void SetUp() override {
    InterpreterTest::SetUp();
    g_pMainCamera = &mainCamera;
    g_pBackgroundCamera = &backgroundCamera;
    sky = new CSkyBox;
    flare = new CLensFlare;
    g_pSkyBox = sky;
    g_pLensFlare = flare;
    g_pGrid = &grid;
    g_pEMBMWater = &water;
    g_pWireBox = &wire;
    g_pHexaSkyBox = &hexa;
  }
  // The globals are cleared before the objects behind them are deleted, and the base fixture is
  // taken down last, so nothing can reach a deleted object through a global.
  void TearDown() override {
    g_pSkyBox = nullptr;
    g_pLensFlare = nullptr;
    g_pGrid = nullptr;
    g_pEMBMWater = nullptr;
    g_pWireBox = nullptr;
    g_pHexaSkyBox = nullptr;
    g_pMainCamera = g_pBackgroundCamera = nullptr;
    delete sky;
    delete flare;
    InterpreterTest::TearDown();
  }
  CCamera mainCamera, backgroundCamera;
  CSkyBox* sky = nullptr;
  CLensFlare* flare = nullptr;
  CGrid grid;
  CEMBMWater water;
  CWireBox wire;
  CHexaSkyBox hexa;
};

TEST_F(BackdropCommandTest, ShowAndHideReachEveryObject) {
  struct Row {
    const char* show;
    const char* hide;
    CObject* object;
  };
  const Row rows[] = {
      {"SkyBox.Show", "SkyBox.Hide", sky},          {"Skybox.Show", "Skybox.Hide", sky},
      {"LensFlare.Show", "LensFlare.Hide", flare},  {"WireBox.Show", "WireBox.Hide", &wire},
      {"Static.HexaSkyBox.Show,1", "Static.HexaSkyBox.Show,0", &hexa},
      {"Water.Show", "Water.Hide", &water},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.show);
    // The sky box is in two rows, one for each spelling of its command, so the second of them also
    // relies on the first having hidden it again.
    EXPECT_TRUE(row.object->IsDead());
    Run(row.show);
    EXPECT_FALSE(row.object->IsDead());
    Run(row.hide);
    EXPECT_TRUE(row.object->IsDead());
  }
  // A word the wire box does not know is passed over in silence: the box stays hidden and no
  // invalid command is logged.
  Run("WireBox.Spin");
  EXPECT_TRUE(wire.IsDead());
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(BackdropCommandTest, GridShowWithoutArgumentsHidesAndClearsTheDrift) {
  Run("Static.Grid.Show,1,1");
  EXPECT_FALSE(grid.IsDead());
  EXPECT_EQ(grid.m_Drift, 1);
  // Arguments left out count as 0, so the bare command both hides the grid and stops its drift.
  // The two flags are independent: "0,1" further down hides the grid yet turns the drift on.
  Run("Static.Grid.Show");
  EXPECT_TRUE(grid.IsDead());
  EXPECT_EQ(grid.m_Drift, 0);
  Run("Static.Grid.Show,0,1");
  EXPECT_TRUE(grid.IsDead());
  EXPECT_EQ(grid.m_Drift, 1);
  Run("Static.Grid.SetColor,1,0,1,0");
  EXPECT_EQ(grid.m_Vertices[7].diffuse, 0xFF00FF00u);
  Run("Static.HexaSkyBox.SetAngleOfView,0.25");
  EXPECT_FLOAT_EQ(hexa.m_AngleOfView, 0.25f);
}

TEST_F(BackdropCommandTest, SyncObjectsTakeOnlyTheTwoCameraNames) {
  EXPECT_EQ(sky->m_pFollowedCamera, &mainCamera);
  Run("SkyBox.SetSyncObject,FakeCamera");
  EXPECT_EQ(sky->m_pFollowedCamera, &backgroundCamera);
  // A name that matches neither camera leaves the pointer as it was; even "NULL" does not clear
  // it. The background camera is chosen first so that a fall back to the main camera would show.
  Run("SkyBox.SetSyncObject,NULL");
  EXPECT_EQ(sky->m_pFollowedCamera, &backgroundCamera);
  Run("Skybox.SetSyncObject,Camera");
  EXPECT_EQ(sky->m_pFollowedCamera, &mainCamera);

  EXPECT_EQ(flare->m_pSyncObject, &mainCamera);
  Run("LensFlare.SetSyncObject,FakeCamera");
  EXPECT_EQ(flare->m_pSyncObject, &backgroundCamera);
  Run("LensFlare.SetSyncObject,Nobody");
  EXPECT_EQ(flare->m_pSyncObject, &backgroundCamera);
  Run("LensFlare.SetLightSourceWidth,6.5");
  EXPECT_FLOAT_EQ(flare->m_LightSourceWidth, 6.5f);
  // Setup puts back the defaults, a width of 1 and the main camera. Both were changed above, so
  // the checks can see it.
  flare->Setup();
  EXPECT_FLOAT_EQ(flare->m_LightSourceWidth, 1.0f);
  EXPECT_EQ(flare->m_pSyncObject, &mainCamera);
}

TEST_F(BackdropCommandTest, SkyBoxResetWithAFaceMissingIsCautioned) {
  // This fixture loads no face pictures, so the reset finds them missing and must only log a
  // caution.
  Run("SkyBox.Reset");
  EXPECT_TRUE(Logged("Caution: Skybox Resource Missing"));
}

}  // namespace
