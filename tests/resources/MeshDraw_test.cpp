// Drawing meshes on the recording device: the shaders and states of the
// draw modes, culling and the frame counters, the state reset, motion
// time limits, crossfades and skinning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "platform/gfx/record/RecordResources.h"
#include "render/BuiltinShaders.h"
#include "render/Camera.h"
#include "resources/MeshHierarchy.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/resources/MeshTestSupport.h"

namespace {

using gfx::record::LabelOf;
using kelvo_test::MeshFixture;

// Fixture for draws with the sample shaders present. The frame counters start at zero and no
// camera is current, so a test that checks culling sets its own; the previous camera comes back
// afterwards. Cube gives a plain mesh of kind 0 with two materials, Skinned a hierarchy of kind 1.
class MeshDraw : public ::testing::Test {
 protected:
  MeshDraw() : f(true) {}
  void SetUp() override {
    ASSERT_TRUE(f.ok());
    ASSERT_NE(f.r.renderer->Shaders().VertexShader(VS_NORMAL), nullptr) << "the sample shaders are needed";
    // Entry 0 counts meshes drawn, entry 1 meshes culled.
    g_FrameStatistics[0] = g_FrameStatistics[1] = 0;
    previousCamera_ = CurrentCamera;
    CurrentCamera = nullptr;
  }
  void TearDown() override { CurrentCamera = previousCamera_; }

  CMesh* Cube() { return f.Load("cube", xtest::kCubeText); }
  CMesh* Skinned(const std::string& name = "actor", const std::string& file = xtest::SkinnedModel(false)) {
    return f.Load(name, file);
  }
  void Draw(CMesh* m, int32_t mode, int32_t address = 0, double time = 0.0, const float* cull = nullptr) {
    MeshDrawRequest q;
    q.mode = mode;
    q.address = address;
    q.time = time;
    q.cullPosition = cull;
    m->Render(q);
  }
  d3dx::Vector4 VertexConstant(uint32_t reg) {
    float v[4] = {};
    f.device().GetVertexShaderConstantF(reg, v, 1);
    return d3dx::Vector4{v[0], v[1], v[2], v[3]};
  }
  // Slot -1 stands for no shader and gives "null", the text the device records for a draw with
  // none bound, so the tables can compare both as strings.
  std::string VS(int32_t slot) { return slot < 0 ? "null" : LabelOf(f.r.renderer->Shaders().VertexShader(slot)); }
  std::string PS(int32_t slot) { return slot < 0 ? "null" : LabelOf(f.r.renderer->Shaders().PixelShader(slot)); }
  // Reads a track of the animation controller. It follows m_pHierarchy without a check, so it is
  // for Skinned meshes only.
  d3dx::TrackDesc Track(CMesh* m, uint32_t t) {
    d3dx::TrackDesc d;
    m->m_pHierarchy->m_pController->GetTrackDesc(t, &d);
    return d;
  }

  MeshFixture f;
  CCamera* previousCamera_ = nullptr;
};

TEST_F(MeshDraw, EachModeBindsItsShaders) {
  CMesh* m = Cube();
  ASSERT_EQ(m->m_Kind, 0);
  struct Case {
    int32_t mode;
    int32_t address;
    int32_t vs, ps;
  } cases[] = {
      {0, 0, -1, PS_NOOP_COPYV0T0},
      {1, 0, VS_WIREFRAME, -1},
      {4, 0, VS_STEALTH, -1},
      {5, 0, VS_TOON_DEPTH, PS_NOOP_COPYV0T0T1},
      {6, 0, VS_NORMAL, -1},
      {7, 0, VS_NOLIGHT, PS_NOOP_COPYV0T0T1},
      {8, 0, VS_TOONBORDER, -1},
      {11, 0, VS_SHADOWBUFFER, PS_SHADOWBUFFER},
      {14, 0, VS_NOOP, PS_NOOP},
      {15, 0, VS_EDGEBUFFER, PS_NOOP_COPYV0A},
      {16, 0, VS_GLAREBUFFER, PS_GLAREBUFFER},
      {16, 1, VS_ALLZERO, -1},
      {17, 0, VS_GLAREBUFFER_BEAM, PS_GLAREBUFFER},
      {19, 0, VS_ALLZERO, PS_NOOP_COPYV0A},
      {21, 0, VS_NOLIGHT_SHADOWMAP, PS_NOOP_COPYV0T0T1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " address " + std::to_string(c.address));
    // Clearing first makes Draws()[0] the first draw of this case and keeps the count of two free
    // of earlier cases.
    f.device().ClearCalls();
    Draw(m, c.mode, c.address);
    ASSERT_EQ(f.device().Draws().size(), 2u);  // one per material
    EXPECT_EQ(f.device().Draws()[0].vertexShader, VS(c.vs));
    EXPECT_EQ(f.device().Draws()[0].pixelShader, PS(c.ps));
    EXPECT_EQ(m->m_DrawMode, c.mode);
  }
}

// The texture of each stage at the n-th draw call (from 1) since the call
// log was cleared, every stage empty before.
std::vector<std::string> StagesAtDraw(const gfx::record::RecordDevice& d, int n) {
  // Replays the call log: each SetTexture updates its stage, and the state at the n-th draw is the
  // answer. Starting from "null" is right only if no texture was bound when the log was cleared,
  // which holds between draws because each one unbinds its textures.
  std::vector<std::string> stages(4, "null");
  int draws = 0;
  for (const std::string& c : d.Calls()) {
    if (c.rfind("SetTexture(", 0) == 0) {
      const size_t comma = c.find(", ");
      const size_t stage = std::stoul(c.substr(11, comma - 11));
      // For "SetTexture(1, wood)" the comma is at 12, the stage is the text from 11 up to it, and
      // the label starts at 14. Taking size - comma - 3 = 4 characters leaves off the closing
      // bracket. Stages from 4 up are ignored.
      if (stage < stages.size()) stages[stage] = c.substr(comma + 2, c.size() - comma - 3);
    } else if (c.rfind("DrawIndexedPrimitive", 0) == 0 && ++draws == n) {
      return stages;
    }
  }
  // Fewer than n draws give an empty list, which equals no expected row of four, so a missing draw
  // fails the comparison.
  return {};
}

TEST_F(MeshDraw, MaterialTexturesGoToTheStagesOfTheMode) {
  const std::string wood = LabelOf(f.AddTexture("wood")->m_pTexture);
  const std::string woodNormal = LabelOf(f.AddTexture("woodnormal")->m_pTexture);
  const std::string white = LabelOf(f.AddTexture("white")->m_pTexture);
  const std::string black = LabelOf(f.AddTexture("black")->m_pTexture);
  const std::string toon = LabelOf(f.AddTexture("toon")->m_pTexture);
  // The order is textures, then the common binding, then the mesh, so every texture is registered
  // before anything that may look it up.
  f.controller->BindCommonResources();
  CMesh* m = Cube();
  // Material 0 "stone" has no texture (the dummy), material 1 names wood.
  ASSERT_EQ(m->m_MaterialCount, 2);
  const std::string none = "null";
  struct Case {
    int32_t mode;
    std::vector<std::string> stone, wood;  // stages 0-3 at each material's draw
  } cases[] = {
      {6, {none, none, none, none}, {wood, none, none, none}},
      {2, {none, none, none, none}, {wood, none, none, none}},
      {0, {none, none, none, none}, {wood, none, none, none}},  // "white" replaced by the material's
      {1, {none, none, none, none}, {none, none, none, none}},
      {5, {toon, white, none, none}, {toon, wood, none, none}},
      {7, {toon, white, none, none}, {toon, wood, none, none}},
      {14, {white, white, none, none}, {white, wood, none, none}},
      {21, {toon, white, none, white}, {toon, wood, none, white}},
      {10, {none, none, toon, none}, {wood, woodNormal, toon, none}},
      {16, {black, none, none, none}, {wood, none, none, none}},
      {8, {none, none, none, none}, {none, none, none, none}},
  };
  // The first draw is stone's and the second wood's. In mode 7 stage 0 keeps toon for both while
  // stage 1 goes from white to wood; in mode 16 black on stage 0 gives way to wood. Mode 10 also
  // puts "woodnormal" on stage 1 for the material that names wood.
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    f.device().ClearCalls();
    Draw(m, c.mode);
    EXPECT_EQ(StagesAtDraw(f.device(), 1), c.stone);
    EXPECT_EQ(StagesAtDraw(f.device(), 2), c.wood);
  }
}

TEST_F(MeshDraw, ModesSetTheirStatesAndConstants) {
  CMesh* m = Cube();
  CBitmapControler& r = *f.r.renderer;
  struct Case {
    int32_t mode, address, blend;
    int32_t expectBlend, expectZ, expectCull, expectFill;
  } cases[] = {
      {1, 0, 4, 0, 1, 1, 1},   // wireframe, blending off
      {5, 0, 0, 4, 1, 1, 0},   // toon: opaque
      {5, 1, 0, 0, 0, 1, 0},   // toon with address 1: blend and Z off
      {7, 0, 1, 4, 1, 1, 0},
      {8, 0, 0, 4, 2, 2, 0},   // border: Z test only, clockwise
      {11, 0, 0, 4, 1, 2, 0},
      {16, 0, 1, 1, 1, 1, 0},  // glare keeps the request's blend
      {2, 0, 3, 3, 1, 1, 0},   // no row: the request's states
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " address " + std::to_string(c.address));
    // ApplyDrawMode is called directly because Render puts the states back at its end and would
    // leave nothing to compare. Mode 2 passes 3, 1, 1, 0 and must come out with the same four
    // values.
    EXPECT_EQ(m->ApplyDrawMode(c.mode, c.blend, 1, 1, 0, 0, 0, 0, 0.5f, c.address, 2.0f), 1);
    EXPECT_EQ(r.m_BlendMode, c.expectBlend);
    EXPECT_EQ(r.m_ZMode, c.expectZ);
    EXPECT_EQ(r.m_CullMode, c.expectCull);
    EXPECT_EQ(r.m_FillMode, c.expectFill);
    // Scale and alpha constants: alpha only while blending.
    EXPECT_EQ(VertexConstant(47).x, 2.0f);
    EXPECT_EQ(VertexConstant(47).w, 1.0f);
    // The effective blend mode decides, not the requested one: the wireframe case asks for blend
    // 4, the mode turns it into 0, and the alpha of 0.5 is replaced by 1.
    EXPECT_EQ(VertexConstant(48).x, c.expectBlend != 0 ? 0.5f : 1.0f);
  }
  m->ApplyDrawMode(1, 0, 1, 1, 0, 0, 0, 0, 0.25f, 0, 1.0f);
  EXPECT_EQ(VertexConstant(32).y, 1.0f);
  // Unlike register 48, this one carries the alpha even with blending off.
  EXPECT_EQ(VertexConstant(32).w, 0.25f);
  m->ApplyDrawMode(8, 0, 1, 1, 0, 0, 0, 0, 1.0f, 0, 1.0f);
  // The border offsets grow with the mesh: a bounding radius of 10 would give 0.15 here and -0.002
  // in z.
  EXPECT_FLOAT_EQ(VertexConstant(46).x, m->m_Bounds.sphere.radius * 0.015f);
  EXPECT_FLOAT_EQ(VertexConstant(46).z, m->m_Bounds.sphere.radius * -0.0002f);
  m->ApplyDrawMode(6, 0, 1, 1, 0, 0, 0, 0, 1.0f, 0, 1.0f);
  EXPECT_EQ(VertexConstant(42).w, 0.75f);
}

TEST_F(MeshDraw, EveryDrawPutsTheStatesBackAndUnbindsTextures) {
  CMesh* m = Cube();
  CBitmapControler& r = *f.r.renderer;
  for (int32_t mode = 0; mode <= 21; ++mode) {
    if (mode == 18 || mode == 20) continue;  // these draw nothing here
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Something to undo.
    r.SetFog(1.0f, 5.0f);
    // Fog and shade mode are set again on every pass, since the draw before has just cleared them.
    // The other states are disturbed by the modes themselves, such as the fill mode by 1 or the Z
    // and cull modes by 8.
    r.SetShadeMode(1);
    Draw(m, mode, 0);
    EXPECT_EQ(r.m_BlendMode, 0);
    EXPECT_EQ(r.m_ZMode, 1);
    EXPECT_EQ(r.m_CullMode, 1);
    EXPECT_EQ(r.m_FillMode, 0);
    EXPECT_EQ(r.m_FogStart, 0.0f);
    EXPECT_EQ(r.m_FogEnd, 0.0f);
    EXPECT_EQ(r.m_ShadeMode, 0);
    EXPECT_EQ(r.m_MipFilter, 1);
    for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(f.device().BoundTexture(s), nullptr) << "stage " << s;
  }
}

TEST_F(MeshDraw, CountersCulledAndSkippedDraws) {
  CMesh* m = Cube();
  CCamera camera;
  camera.Reset();  // at (0, 0, -10) looking along +z
  camera.UpdateView();
  CurrentCamera = &camera;
  const float behind[3] = {0, 0, -100}, ahead[3] = {0, 0, 10};

  f.device().SetTransform(gfx::TransformState::World, d3dx::MatrixTranslation(0, 0, -100));
  // Cleared after the transform is set, so that the log holds only what the culled draw itself
  // does, which must be nothing.
  f.device().ClearCalls();
  Draw(m, 6, 0, 0.0, behind);
  EXPECT_EQ(g_FrameStatistics[1], 1);
  EXPECT_EQ(g_FrameStatistics[0], 0);
  // The message indexes the call list, which works because gtest evaluates it only when the check
  // fails and the list has an entry.
  EXPECT_TRUE(f.device().Calls().empty()) << f.device().Calls()[0];

  f.device().SetTransform(gfx::TransformState::World, d3dx::MatrixTranslation(0, 0, 10));
  Draw(m, 6, 0, 0.0, ahead);
  EXPECT_EQ(g_FrameStatistics[0], 1);
  // Skip, and the shadow-only mode without shadows: nothing at all.
  f.device().ClearCalls();
  // Neither counter may move for these two: they are not drawn and not culled either.
  Draw(m, 18);
  Draw(m, 20);
  EXPECT_EQ(g_FrameStatistics[0], 1);
  EXPECT_TRUE(f.device().Calls().empty());
  // The next draw goes on normally.
  Draw(m, 6);
  EXPECT_EQ(g_FrameStatistics[0], 2);
  EXPECT_EQ(g_FrameStatistics[1], 1);
  // The log was last cleared before modes 18 and 20, so two draws in total, one per material, all
  // belong to the mode 6 draw.
  EXPECT_EQ(f.device().Draws().size(), 2u);
  // A late frame draws and counts nothing.
  f.r.context.m_LateFrame = true;
  Draw(m, 6);
  f.r.context.m_LateFrame = false;
  EXPECT_EQ(g_FrameStatistics[0], 2);
}

// The bounding sphere is tested where the draw puts the mesh: a mesh that
// lies to one side of its origin (a level's world) is drawn while any of it
// is in view, wherever its origin is, and a turned or scaled one is tested
// turned and scaled.
TEST_F(MeshDraw, CullingPlacesTheBoundingSphereByTheWorldTransform) {
  CMesh* m = Cube();
  CCamera camera;
  camera.Reset();  // at (0, 0, -10) looking along +z
  camera.UpdateView();
  CurrentCamera = &camera;
  const MeshBounds saved = m->m_Bounds;
  // The camera stands at z -10. The yard's centre lands at 60 - 30 = 30, in view, or at 60 - 150 =
  // -90, where a radius of 50 reaches only -40. The half turn moves the centre to -60, reaching no
  // further than -10. Scaling by 4 makes the small sphere reach -13 + 4 = -9, past the camera,
  // while unscaled it ends at -12.
  struct Case {
    const char* name;
    float sphere[4];  // centre x, y, z and radius
    d3dx::Matrix world;
    bool drawn;
  } cases[] = {
      {"a yard ahead, its origin behind the camera", {0, 0, 60, 50}, d3dx::MatrixTranslation(0, -0.5f, -30), true},
      {"the same yard behind", {0, 0, 60, 50}, d3dx::MatrixTranslation(0, -0.5f, -150), false},
      {"turned a half turn, its body behind", {0, 0, 60, 50}, d3dx::MatrixRotationY(d3dx::kPi), false},
      {"scaled up, it reaches into view", {0, 0, 0, 1},
       d3dx::MatrixMultiply(d3dx::MatrixScaling(4, 4, 4), d3dx::MatrixTranslation(0, 0, -13)), true},
      {"unscaled, the same sphere is behind", {0, 0, 0, 1}, d3dx::MatrixTranslation(0, 0, -13), false},
  };
  // The same position goes into every request. It lies in front of the camera, so if it decided
  // the outcome, the three cases expected to be culled would be drawn.
  const float anywhere[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundingSphere& sphere = m->m_Bounds.sphere;
    sphere.x = c.sphere[0], sphere.y = c.sphere[1], sphere.z = c.sphere[2], sphere.radius = c.sphere[3];
    f.device().SetTransform(gfx::TransformState::World, c.world);
    g_FrameStatistics[0] = g_FrameStatistics[1] = 0;
    Draw(m, 6, 0, 0.0, anywhere);
    EXPECT_EQ(g_FrameStatistics[0], c.drawn ? 1 : 0);
    EXPECT_EQ(g_FrameStatistics[1], c.drawn ? 0 : 1);
  }
  m->m_Bounds = saved;
}

TEST(MeshDrawWithoutShaders, AMissingShaderStillDrawsAndCounts) {
  MeshFixture f;
  ASSERT_TRUE(f.ok());
  // Reset by hand, because a plain TEST does not run the fixture's SetUp.
  g_FrameStatistics[0] = 0;
  CMesh* m = f.Load("cube", xtest::kCubeText);
  // The return value tells whether the mode's shaders were there: 0 for mode 6, whose vertex
  // shader is missing, and 1 for mode 2. Render does not stop on it, as the mode 5 draw below
  // shows with both materials drawn.
  EXPECT_EQ(m->ApplyDrawMode(6, 4, 1, 1, 0, 0, 0, 0, 1, 0, 1), 0);
  EXPECT_EQ(m->ApplyDrawMode(2, 4, 1, 1, 0, 0, 0, 0, 1, 0, 1), 1);
  f.device().ClearCalls();
  MeshDrawRequest q;
  q.mode = 5;
  m->Render(q);
  EXPECT_EQ(g_FrameStatistics[0], 1);
  EXPECT_EQ(f.device().Draws().size(), 2u);
}

TEST_F(MeshDraw, AHierarchyIsPosedAtTheTimeCutToItsMotionLength) {
  CMesh* m = Skinned();
  ASSERT_EQ(m->m_Kind, 1);
  // Time 4.0 is cut to the length of 2.5. A length of 0 means no limit, so the same time then
  // arrives unchanged.
  m->m_MotionLength = 2.5;
  Draw(m, 6, 0, 4.0);
  EXPECT_DOUBLE_EQ(Track(m, 0).position, 2.5);
  m->m_MotionLength = 0.0;
  Draw(m, 6, 0, 4.0);
  EXPECT_DOUBLE_EQ(Track(m, 0).position, 4.0);
  // The caller's world transform survives the draw.
  const d3dx::Matrix world = d3dx::MatrixTranslation(3, 4, 5);
  f.device().SetTransform(gfx::TransformState::World, world);
  Draw(m, 6, 0, 1.0);
  d3dx::Matrix after;
  f.device().GetTransform(gfx::TransformState::World, after);
  EXPECT_TRUE(after == world);
}

TEST_F(MeshDraw, ACrossfadeRunsAHundredStepsAndEndsInTheNextDraw) {
  CMesh* m = Skinned();
  ASSERT_EQ(m->m_Kind, 1);
  MeshHierarchy& h = *m->m_pHierarchy;
  // The first draw shows set 0 at once, though the crossfade flag is set.
  Draw(m, 6);
  EXPECT_TRUE(Track(m, 0).enable);
  EXPECT_EQ(Track(m, 0).weight, 1.0f);
  // A negative m_Weight means no crossfade is running. The first draw has no earlier motion to
  // fade from, so track 0 gets full weight at once.
  EXPECT_LT(h.m_Weight, 0.0f);

  m->SetCurrentMotion(1, true, true);
  Draw(m, 6);  // the switching draw
  // The switching draw already takes the first step of 0.01, shared out so that both weights add
  // up to 1.
  EXPECT_FLOAT_EQ(Track(m, 0).weight, 0.99f);
  EXPECT_FLOAT_EQ(Track(m, 1).weight, 0.01f);
  EXPECT_TRUE(Track(m, 0).enable && Track(m, 1).enable);
  for (int i = 2; i <= 100; ++i) Draw(m, 6);
  // Adding 0.01f a hundred times gives slightly less than 1 in float, so the fade is still running
  // after the hundredth draw and takes one more to end.
  EXPECT_NEAR(h.m_Weight, 0.9999993f, 1e-7f);
  EXPECT_NEAR(Track(m, 0).weight, 0.0000007f, 1e-7f);
  Draw(m, 6);  // the 101st ends it
  EXPECT_LT(h.m_Weight, 0.0f);
  EXPECT_FALSE(Track(m, 0).enable);
  EXPECT_EQ(Track(m, 0).weight, 0.0f);
  EXPECT_TRUE(Track(m, 1).enable);
  EXPECT_EQ(Track(m, 1).weight, 1.0f);
}

TEST_F(MeshDraw, ASwitchWithoutCrossfadeContinuesTheRunningOne) {
  CMesh* m = Skinned();
  MeshHierarchy& h = *m->m_pHierarchy;
  Draw(m, 6);
  m->SetCurrentMotion(1, true, true);
  for (int i = 0; i < 10; ++i) Draw(m, 6);
  const float w = h.m_Weight;
  // Ten steps give about 0.1. The check makes sure a crossfade is really under way before the next
  // switch.
  ASSERT_GT(w, 0.09f);
  m->SetCurrentMotion(0, true, false);
  Draw(m, 6);
  EXPECT_EQ(h.m_PreviousSet, 1);
  // The new motion takes over the running weight, here about 0.11, instead of starting at 1. The
  // set it replaces is switched off at once rather than faded out.
  EXPECT_FLOAT_EQ(Track(m, 0).weight, w + 0.01f);
  EXPECT_FALSE(Track(m, 1).enable);
}

TEST_F(MeshDraw, AMotionOnASetTheModelLacksStillDraws) {
  CMesh* m = Skinned();
  // One index past the model's sets and one below zero. The skinned model has a single draw, so a
  // count of 1 means it was drawn whole.
  for (int32_t set : {7, -1}) {
    m->SetCurrentMotion(set, false, true);
    f.device().ClearCalls();
    Draw(m, 6, 0, 1.0);
    EXPECT_EQ(f.device().Draws().size(), 1u) << set;
  }
}

TEST_F(MeshDraw, SkinningPosesTheDrawnVertices) {
  CMesh* m = Skinned();
  MeshHierarchy& h = *m->m_pHierarchy;
  ASSERT_EQ(h.m_Containers.size(), 1u);
  MeshContainer* c = h.m_Containers[0];
  ASSERT_NE(c->skinInfo, nullptr);
  // Set 0 is "Idle": Bone1 moves one unit along x over half a second (and
  // loops), with the lower vertices at weight 1.
  Draw(m, 6, 0, 0.25);
  // Skinning writes into meshData.mesh and reads from source, which keeps the unposed vertices.
  // Comparing the two at the same index gives the movement alone.
  const d3dx::Mesh* drawn = c->meshData.mesh;
  const uint32_t stride = drawn->GetNumBytesPerVertex();
  bool movedBottom = false;
  for (uint32_t v = 0; v < drawn->GetNumVertices(); ++v) {
    const float* p = reinterpret_cast<const float*>(drawn->Vertices() + v * stride);
    const float* s = reinterpret_cast<const float*>(c->source->Vertices() + v * stride);
    // Height 0 picks the lower vertices, which follow Bone1 fully. At 0.25 of the half second the
    // bone has gone half of its one unit, hence 0.5. movedBottom keeps the loop from passing when
    // no vertex matches.
    if (s[1] == 0.0f) {
      EXPECT_FLOAT_EQ(p[0], s[0] + 0.5f) << v;
      movedBottom = true;
    }
  }
  EXPECT_TRUE(movedBottom);
}

TEST_F(MeshDraw, APassInThePoseTheMeshHoldsLeavesItsVerticesAsTheyAre) {
  CMesh* m = Skinned();
  MeshContainer* c = m->m_pHierarchy->m_Containers[0];
  d3dx::Mesh* drawn = c->meshData.mesh;
  const uint32_t stride = drawn->GetNumBytesPerVertex();
  uint32_t lower = 0;
  // Both lambdas capture lower by reference, so they are meaningful only after the loop below has
  // found the vertex.
  auto movedX = [&] { return reinterpret_cast<const float*>(drawn->Vertices() + lower * stride)[0]; };
  auto markMovedX = [&](float value) {
    uint8_t* bytes = nullptr;
    // A failed ASSERT here leaves only the lambda, not the test, and needs it to return void.
    ASSERT_TRUE(gfx::Succeeded(drawn->LockVertexBuffer(0, &bytes)));
    reinterpret_cast<float*>(bytes + lower * stride)[0] = value;
    drawn->UnlockVertexBuffer();
  };
  // A lower vertex, which Bone1 moves along x.
  while (lower < drawn->GetNumVertices() &&
         reinterpret_cast<const float*>(c->source->Vertices() + lower * stride)[1] != 0.0f)
    ++lower;
  ASSERT_LT(lower, drawn->GetNumVertices());
  Draw(m, 6, 0, 0.25);
  const float posed = movedX();
  // A mark in the drawn vertices stays through a second pass at the same
  // time (an edge pass): the pose was not skinned again. It still draws.
  markMovedX(-99.0f);
  f.device().ClearCalls();
  Draw(m, 15, 0, 0.25);
  EXPECT_EQ(movedX(), -99.0f);
  EXPECT_EQ(f.device().Draws().size(), 1u);
  // Another pose is skinned, and so is the first one again after it.
  Draw(m, 6, 0, 0.1);
  // The new time must overwrite the mark and give a different x from the first pose.
  EXPECT_NE(movedX(), -99.0f);
  EXPECT_NE(movedX(), posed);
  Draw(m, 6, 0, 0.25);
  // Exact equality is intended: skinning starts from the source vertices each time, so the same
  // time gives the same value, with nothing left over from the pose in between.
  EXPECT_EQ(movedX(), posed);
}

TEST_F(MeshDraw, ABoneThatNamesNoFrameIsDrawnWithTheIdentity) {
  std::string file = xtest::SkinnedModel(false);
  const size_t at = file.find("\"Bone2\";");
  ASSERT_NE(at, std::string::npos);
  // The quoted form with its semicolon matches a reference to the bone, since frame names stand
  // unquoted in the X text format. Both strings have 8 characters, so the rest of the file keeps
  // its place.
  file.replace(at, 8, "\"Ghost\";");
  CMesh* m = Skinned("ghost", file);
  ASSERT_EQ(m->m_Kind, 1);
  MeshContainer* c = m->m_pHierarchy->m_Containers[0];
  ASSERT_EQ(c->bones.size(), 2u);
  // The bone without a frame gets a pointer to an identity matrix instead of null, so every entry
  // can be dereferenced. The log has to name the missing bone, because the draw itself goes on.
  for (const d3dx::Matrix* b : c->bones) ASSERT_NE(b, nullptr);
  EXPECT_TRUE(d3dx::MatrixIsIdentity(*c->bones[1]));
  Draw(m, 6, 0, 0.25);
  EXPECT_NE(f.r.Log().find("Ghost"), std::string::npos);
}

}  // namespace
