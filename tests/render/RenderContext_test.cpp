// The render context's helper operations and the free helpers beside it.
#include "render/RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gfx/record/RecordDevice.h"
#include "platform/d3dx/Mesh.h"
#include "render/RenderHelpers.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;
using d3dx::Vector3;

// Compares component by component. The default tolerance only absorbs float rounding from sines
// and cosines; the projection round trip further down passes a wider one.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RenderHelpers, ResolutionSuffixes) {
  // A suffix counts only with its underscore and only at the very end: "640" and "title_640x"
  // fail, while a bare "_640" passes. The width must also be a known one, so "title_1280" is
  // refused.
  struct Case {
    const char* name;
    bool suffix;
  } cases[] = {{"title_1024", true}, {"title_640", true}, {"a_800", true},   {"_640", true},
               {"title_1280", false}, {"title_64", false}, {"640", false}, {"abc", false},
               {"", false},           {"title_640x", false}, {"Title_1024", true}};
  for (const Case& c : cases) EXPECT_EQ(CRenderContext::HasResolutionSuffix(c.name), c.suffix) << c.name;

  EXPECT_EQ(GetResolutionIDCount(), 3);
  std::string s = "kept";
  // The id picks the candidate: 0 gives the width passed in, 1 the fixed 1024, 2 no suffix. The
  // string is replaced and not appended to, which is why "kept" is gone after the first call.
  GetResolutionSuffixFromID(s, 0, 800);
  EXPECT_EQ(s, "_800");
  GetResolutionSuffixFromID(s, 1, 800);
  EXPECT_EQ(s, "_1024");
  GetResolutionSuffixFromID(s, 2, 800);
  EXPECT_EQ(s, "");
}

TEST(RenderHelpersDeathTest, AnUnknownResolutionIdEndsTheProgram) {
  kelvo_test::TempGameFolder folder;
  CStdUtils log;
  std::string s = "kept";
  // Valid ids end at 2, so 3 is the first bad one. EXPECT_EXIT runs the call in a child process,
  // and the parent can check the message afterwards because the log is a file on disk.
  EXPECT_EXIT(GetResolutionSuffixFromID(s, 3, 800), ::testing::ExitedWithCode(3), "");
  EXPECT_NE(folder.Read("kelvolog.html").find("Assert: GetResolutionSuffixFromID / Invalid ID<br>\n"),
            std::string::npos);
}

// In these helpers 1.0 means half a turn and 0.5 a quarter turn. Passing radians would compile and
// turn by the wrong amount.
TEST(RenderHelpers, RotationsTakeAnglesInUnitsOfPi) {
  d3dx::Matrix m;
  BuildRotationTranslationMatrix(m, 0, 0, 0, 1, 2, 3);
  EXPECT_TRUE(m == d3dx::MatrixTranslation(1, 2, 3));
  // Half a turn about y, then the translation.
  BuildRotationTranslationMatrix(m, 0, 1.0f, 0, 10, 0, 0);
  // The half turn takes (0, 0, 1) to (0, 0, -1), and only then is 10 added to x. Translating first
  // would swing the offset round to -10.
  ExpectNear(d3dx::Vec3TransformCoord({0, 0, 1}, m), {10, 0, -1});
  // Rotations in the order x, y, z: a quarter turn about x then about y.
  BuildRotationTranslationMatrix(m, 0.5f, 0.5f, 0, 0, 0, 0);
  // The order shows in the result: about x first, (0, 1, 0) goes to (0, 0, 1) and then about y to
  // (1, 0, 0). With y first it would end at (0, 0, 1).
  ExpectNear(d3dx::Vec3TransformCoord({0, 1, 0}, m), {1, 0, 0});

  Vector3 v{0, 0, 1};
  RotateVectorY(v, 0.5f);
  ExpectNear(v, {1, 0, 0});
  v = {0, 1, 0};
  RotateVectorXYZ(v, 0.5f, 0.5f, 0);
  ExpectNear(v, {1, 0, 0});
  v = {1, 0, 0};
  RotateVectorAxis(v, {0, 0, 1}, 0.5f);
  ExpectNear(v, {0, 1, 0});
  d3dx::Vector2 p{1, 0};
  RotateVector2D(p, 1.0f);
  EXPECT_NEAR(p.x, -1, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);

  // The nested transform: the local frame first, then the parent.
  BuildNestedTransformMatrix(m, {0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}, {0, 5, 0});
  // The origin is moved to (1, 0, 0) in the local frame, the parent's quarter turn about y takes
  // that to (0, 0, -1), and the parent's translation lifts it by 5.
  ExpectNear(d3dx::Vec3TransformCoord({0, 0, 0}, m), {0, 5, -1});
}

// A zero vector has no direction, and dividing by its length would give NaN. The helpers must hand
// back zero instead, so that callers can pass unset directions.
TEST(RenderHelpers, ZeroVectorsStayZero) {
  Vector3 z{0, 0, 0};
  EXPECT_TRUE(IsZeroVector(NormalizeScale(z, 5)));
  CRenderContext context;
  Vector3 z2{0, 0, 0};
  EXPECT_TRUE(IsZeroVector(context.NormalizeScale(z2, 5)));
  // Starts out non-zero so that the check proves the output is written even when the direction is
  // zero, not merely left alone.
  Vector3 out{1, 1, 1};
  context.JitterDirection(out, {0, 0, 0}, 0.5f, 0.5f, 3);
  EXPECT_TRUE(IsZeroVector(out));
  Vector3 v{3, 0, 4};
  // The length of (3, 0, 4) is 5, so scaling to 10 doubles each component.
  ExpectNear(NormalizeScale(v, 10), {6, 0, 8});
  d3dx::Vector4 w{0, 3, 4, 7};
  // Only x, y and z count towards the length: 3 and 4 give 5, hence z = 4 / 5. The 7 in w is
  // ignored and replaced by 1.
  NormalizeScale4(w, 1);
  EXPECT_FLOAT_EQ(w.w, 1);
  EXPECT_FLOAT_EQ(w.z, 0.8f);
  d3dx::Vector4 n;
  // The last argument asks for negation, which covers w as well as the three coordinates.
  CopyVector4(n, {1, -2, 3, -4}, true);
  EXPECT_TRUE(n == d3dx::Vector4(-1, 2, -3, 4));
  EXPECT_TRUE(ToDirection4({1, 2, 3}) == d3dx::Vector4(1, 2, 3, 0));
}

TEST(RenderHelpers, RandomDirectionsAndJitterStayWithinTheirSpread) {
  int draws = 0;
  // Replaces the random source with a fixed cycle of five values, so the expected direction can be
  // worked out by hand. The lambda holds a reference to the local counter.
  SetDirectionRandom([&draws] {
    static const double kValues[] = {0.0, 1.0, 0.25, 0.75, 0.5};
    return kValues[draws++ % 5];
  });
  Vector3 r;
  // Each draw is shifted by -0.5 to centre it on zero: 0.0 becomes z = -0.5, 1.0 becomes y = 0.5
  // and 0.25 becomes x = -0.25. The result is then normalised and scaled to length 2.
  RandomDirection(r, 2);
  // Draws for z, y, x in this order: 0.0, 1.0, 0.25.
  ExpectNear(r, d3dx::Vec3Normalize({-0.25f, 0.5f, -0.5f}) * 2.0f);
  CRenderContext context;
  const Vector3 forward{0, 0, 1};
  for (int i = 0; i < 20; ++i) {
    Vector3 out;
    context.JitterDirection(out, forward, 0.2f, 0.1f, 4);
    // Jitter changes the direction only; the length is the last argument whatever the draws were.
    EXPECT_NEAR(d3dx::Vec3Length(out), 4, 1e-4);
    // Within 0.1 + 0.05 half-turns of the forward direction.
    float angle = std::acos(d3dx::Vec3Dot(d3dx::Vec3Normalize(out), forward));
    // The spreads 0.2 and 0.1 are full widths, so a draw deviates by at most half of each. The two
    // halves add up to 0.15 of pi, about 0.47 radians, plus a little slack for rounding.
    EXPECT_LE(angle, (0.1f + 0.05f) * 3.1415927f + 1e-4f);
  }
  // Must happen before the test returns: the installed lambda refers to a local variable, and a
  // later draw through it would touch a dead one.
  SetDirectionRandom(nullptr);
}

TEST(RenderHelpers, OrientationRowsAreRightUpForward) {
  CRenderContext context;
  d3dx::Matrix m;
  Vector3 at{1, 2, 3};
  // The direction has length 5, yet the rows come out as unit vectors, so callers need not
  // normalise. The position goes into the fourth row, as row-vector matrices expect.
  context.BuildOrientationMatrix(m, {0, 0, 5}, &at);
  ExpectNear({m.m[0][0], m.m[0][1], m.m[0][2]}, {1, 0, 0});
  ExpectNear({m.m[1][0], m.m[1][1], m.m[1][2]}, {0, 1, 0});
  ExpectNear({m.m[2][0], m.m[2][1], m.m[2][2]}, {0, 0, 1});
  ExpectNear({m.m[3][0], m.m[3][1], m.m[3][2]}, at);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[0][3], 0.0f);
  // A null position means the origin. Right is up cross forward: (0, 1, 0) x (1, 0, 0) = (0, 0,
  // -1), the left-handed arrangement.
  context.BuildOrientationMatrix(m, {1, 0, 0}, nullptr);
  ExpectNear({m.m[0][0], m.m[0][1], m.m[0][2]}, {0, 0, -1});
  ExpectNear({m.m[3][0], m.m[3][1], m.m[3][2]}, {0, 0, 0});
  Vector3 up, right;
  context.GetAxesFromDirection(up, right, {1, 0, 0});
  ExpectNear(right, {0, 0, -1});
  ExpectNear(up, {0, 1, 0});
}

TEST(RenderHelpers, QuadVerticesAndBounds) {
  Vertex3D q[4];
  std::memset(q, 0, sizeof q);
  q[0].diffuse = 0x12345678;
  // The quad is centred on the origin, so width 4 and height 2 give corners at 2 and 1 either
  // side. Vertex 0 is top left and vertex 3 takes the second texture corner. The diffuse colour
  // set beforehand must survive.
  SetQuadVertices(q, 4, 2, 99, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(q[0].x, -2.0f);
  EXPECT_EQ(q[0].y, 1.0f);
  EXPECT_EQ(q[1].x, 2.0f);
  EXPECT_EQ(q[2].y, -1.0f);
  EXPECT_EQ(q[3].u, 0.3f);
  EXPECT_EQ(q[3].v, 0.4f);
  EXPECT_EQ(q[1].v, 0.2f);
  EXPECT_EQ(q[0].diffuse, 0x12345678u);

  BoundingBox a, b;
  a.minX = -1, a.maxX = 1, a.sizeX = 2;
  b.minX = -3, b.maxY = 5;
  // Merging widens the limits only. The box now runs from -3 to 1, but sizeX still holds the old
  // 2, so code that needs sizes after a merge cannot rely on that field.
  a.Merge(b);
  EXPECT_EQ(a.minX, -3);
  EXPECT_EQ(a.maxX, 1);
  EXPECT_EQ(a.maxY, 5);
  EXPECT_EQ(a.sizeX, 2);
  MeshBounds mb;
  mb.box.minX = 0, mb.box.minY = 0, mb.box.minZ = 0;
  mb.box.maxX = 2, mb.box.maxY = 4, mb.box.maxZ = 4;
  // The sphere is built from the box alone: centre (1, 2, 2) and half the diagonal as radius,
  // sqrt(1 + 4 + 4) = 3.
  mb.UpdateSphere();
  EXPECT_EQ(mb.sphere.y, 2);
  EXPECT_FLOAT_EQ(mb.sphere.radius, 3);
}

// A mesh of two triangles sharing the edge (1)-(2), in a plain layout with
// positions and texture coordinates only (and `extra` unused vertices).
d3dx::Mesh* TwoTriangles(uint32_t extra = 0) {
  // The caller owns the returned mesh and has to release it; null means that creation failed.
  d3dx::Mesh* m = nullptr;
  if (gfx::Failed(d3dx::Mesh::CreateFVF(2, 4 + extra, d3dx::kMeshManaged, gfx::kFvfXyz | gfx::FvfTex(1), nullptr, &m)))
    return nullptr;
  // Each row is x, y, z, u, v: 20 bytes, exactly the stride of the layout requested above, so one
  // copy fills all four vertices. Extra vertices follow them and no face refers to them.
  const float v[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
  uint8_t* bytes = nullptr;
  m->LockVertexBuffer(0, &bytes);
  std::memcpy(bytes, v, sizeof v);
  m->UnlockVertexBuffer();
  uint32_t* idx = nullptr;
  m->LockIndexBuffer(0, &idx);
  // Both faces are wound the same way, so the shared edge runs 2 to 1 in the first and 1 to 2 in
  // the second. The adjacency and normal checks depend on this winding.
  const uint32_t faces[6] = {0, 2, 1, 1, 2, 3};
  std::memcpy(idx, faces, sizeof faces);
  m->UnlockIndexBuffer();
  uint32_t* attr = nullptr;
  m->LockAttributeBuffer(0, &attr);
  // The attributes are in descending order, so that sorting by attribute has to swap the two
  // faces.
  attr[0] = 1, attr[1] = 0;
  m->UnlockAttributeBuffer();
  return m;
}

// Views the raw vertex bytes as T. Nothing checks the match, so T must have the mesh's stride:
// Vertex3D for 36 bytes, TangentVertex for 80.
template <class T>
const T* VerticesOf(const d3dx::Mesh* m) {
  return reinterpret_cast<const T*>(m->Vertices());
}

TEST(RenderContextMesh, AdjustFvfWhitensMeshesWithoutColoursAndKeepsOthers) {
  CRenderContext context;
  d3dx::Mesh* mesh = TwoTriangles();
  ASSERT_NE(mesh, nullptr);
  context.AdjustFVF(mesh, false);
  ASSERT_EQ(mesh->GetNumBytesPerVertex(), 36u);
  // 338 is 0x152: position (0x2), normal (0x10), diffuse (0x40) and one texture set (0x100), which
  // take 12 + 12 + 4 + 8 = 36 bytes.
  EXPECT_EQ(mesh->GetFVF(), 338u);
  const Vertex3D* v = VerticesOf<Vertex3D>(mesh);
  // The filled-in colour is white with zero alpha, not opaque white.
  EXPECT_EQ(v[3].diffuse, 0x00FFFFFFu);
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[2].y, 1.0f);
  // Normals recomputed: the faces are wound towards -z.
  EXPECT_NEAR(v[0].nz, -1.0f, 1e-6);

  // A mesh with colours keeps them, into the tangent layout.
  d3dx::Mesh* tangent = nullptr;
  context.AdjustFVFCopy(mesh, tangent, true);
  ASSERT_NE(tangent, nullptr);
  EXPECT_EQ(tangent->GetNumBytesPerVertex(), 80u);
  uint8_t* bytes = nullptr;
  mesh->LockVertexBuffer(0, &bytes);
  // Written after the first copy was made, so a second copy is needed to see whether an existing
  // colour is carried over.
  reinterpret_cast<Vertex3D*>(bytes)[1].diffuse = 0xFF102030;
  mesh->UnlockVertexBuffer();
  d3dx::Mesh* again = nullptr;
  context.AdjustFVFCopy(mesh, again, true);
  const TangentVertex* t = VerticesOf<TangentVertex>(again);
  EXPECT_EQ(t[1].diffuse, 0xFF102030u);
  EXPECT_EQ(t[1].u0, 1.0f);
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 36u);  // the copy leaves the source
  // Both copies are meshes of their own, so each needs its own release beside the source's.
  tangent->Release();
  again->Release();
  mesh->Release();
}

TEST(RenderContextMesh, BoundsUseTheBoxCentreAndTheFarthestVertex) {
  CRenderContext context;
  d3dx::Mesh* m = TwoTriangles();
  // Move vertex 3 out to (4, 1, 0).
  float four = 4;
  // x is the first float of a vertex, so overwriting four bytes at three strides in moves vertex 3
  // along x and leaves y and z alone.
  uint8_t* bytes = nullptr;
  m->LockVertexBuffer(0, &bytes);
  std::memcpy(bytes + 3 * m->GetNumBytesPerVertex(), &four, 4);
  m->UnlockVertexBuffer();
  MeshBounds b;
  // The box is now 4 by 1 and flat, with its centre at (2, 0.5, 0). Vertex 3 at (4, 1, 0) lies 2
  // and 0.5 away from it, hence the radius sqrt(4.25).
  context.ComputeMeshBounds(b, *m, 0);
  EXPECT_EQ(b.box.maxX, 4);
  EXPECT_EQ(b.box.sizeX, 4);
  EXPECT_EQ(b.box.halfY, 0.5f);
  EXPECT_EQ(b.sphere.x, 2);
  EXPECT_EQ(b.sphere.y, 0.5f);
  EXPECT_FLOAT_EQ(b.sphere.radius, std::sqrt(4.0f + 0.25f));
  m->Release();
}

TEST(RenderContextMesh, AdjacencyAndOptimisation) {
  d3dx::Mesh* m = TwoTriangles(1);  // one unused vertex
  // The array has three entries per face, one for each edge, holding the neighbouring face or
  // 0xFFFFFFFF at an open edge. Entry 3 is therefore the first edge of face 1. The caller frees it
  // with delete[].
  uint32_t* adjacency = GenerateMeshAdjacency(m);
  ASSERT_NE(adjacency, nullptr);
  // Face 0 (0, 2, 1): its edge 2 -> 1 is face 1's edge 1 -> 2.
  EXPECT_EQ(adjacency[0], 0xFFFFFFFFu);
  EXPECT_EQ(adjacency[1], 1u);
  EXPECT_EQ(adjacency[3], 0u);
  delete[] adjacency;
  EXPECT_EQ(GenerateMeshAdjacency(nullptr), nullptr);
  // Attribute sort moves face 1 (attribute 0) first; compaction drops the
  // unused vertex.
  ASSERT_TRUE(OptimizeMesh(m, 0));
  EXPECT_EQ(m->Attributes()[0], 0u);
  EXPECT_EQ(m->Attributes()[1], 1u);
  EXPECT_EQ(m->GetNumVertices(), 4u);
  m->Release();
  EXPECT_FALSE(OptimizeMesh(nullptr, 0));
}

class RenderContextDevice : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, so device state never leaks between them. A failed assertion
  // here also keeps the test body from running without a device.
  void SetUp() override { ASSERT_TRUE(r.Create()); }
  RecordRenderer r;
};

TEST_F(RenderContextDevice, LensOfMinusOneReadsTheDeviceProjection) {
  CRenderContext& c = r.context;
  const d3dx::Matrix device = d3dx::MatrixPerspectiveFovLH(0.9f, 1.25f, 2.0f, 50.0f);
  r.device().SetTransform(gfx::TransformState::Projection, device);
  TransformMatrices m;
  // With -1 for both lens and aspect the device's own matrix is returned and the near and far
  // values are ignored: 1 and 100 are passed, but the matrix has 2 and 50.
  c.GetTransformMatrices(m, -1, -1, 1, 100);
  EXPECT_TRUE(m.projection == device);
  EXPECT_TRUE(d3dx::MatrixIsIdentity(m.world));
  // -1 for the lens alone is no special value: it is multiplied by pi like any other angle.
  c.GetTransformMatrices(m, -1, 1.0f, 1, 100);
  EXPECT_TRUE(m.projection == d3dx::MatrixPerspectiveFovLH(-3.1415927f, 1.0f, 1, 100));
  c.GetTransformMatrices(m, 0.25f, 1.0f, 1, 100);
  EXPECT_TRUE(m.projection == d3dx::MatrixPerspectiveFovLH(0.25f * 3.1415927f, 1.0f, 1, 100));
}

TEST_F(RenderContextDevice, ProjectionToTheScreenAndBack) {
  CRenderContext& c = r.context;
  const gfx::Viewport vp{0, 0, 640, 480, 0, 1};
  Vector3 s;
  c.ProjectPoint(&s, {0, 0, 10}, 0.5f, 4.0f / 3.0f, 1, 100, vp);
  EXPECT_NEAR(s.x, 320, 1e-3);
  EXPECT_NEAR(s.y, 240, 1e-3);
  Vector3 back;
  // s.z carries the depth from the projection, and without it the distance could not be recovered.
  // Lens, aspect, planes and viewport must be the same as on the way out.
  c.UnprojectFromScreen(&back, s, 0.5f, 4.0f / 3.0f, 1, 100, vp);
  ExpectNear(back, {0, 0, 10}, 1e-3f);
  TransformMatrices m;
  c.GetTransformMatrices(m, 0.5f, 4.0f / 3.0f, 1, 100);
  d3dx::Vector2 p;
  c.ProjectToScreen(p, {0, 0, 10}, m, vp);
  EXPECT_NEAR(p.x, 320, 1e-3);

  // Edges of the rectangle are inside; depth 1.0 (on the far plane) is not.
  const gfx::Rect edge{320, 240, 400, 300};
  // The point lands on (320, 240), which is the rectangle's top left corner.
  EXPECT_TRUE(c.IsPointInScreenRect({0, 0, 10}, &edge, 0.5f, 4.0f / 3.0f, 1, 100, vp, 0));
  const gfx::Rect left{0, 0, 319, 480};
  EXPECT_FALSE(c.IsPointInScreenRect({0, 0, 10}, &left, 0.5f, 4.0f / 3.0f, 1, 100, vp, 0));
  // With near 1 and far 2 a point at 2 projects to a depth of exactly 1.
  const gfx::Rect all{0, 0, 640, 480};
  EXPECT_FALSE(c.IsPointInScreenRect({0, 0, 2}, &all, 0.5f, 4.0f / 3.0f, 1, 2, vp, 0));
  // Depth is far / (far - near) * (1 - near / z): at 1.5 that is 2 * (1 - 1 / 1.5), about 0.67,
  // and so still in range.
  EXPECT_TRUE(c.IsPointInScreenRect({0, 0, 1.5f}, &all, 0.5f, 4.0f / 3.0f, 1, 2, vp, 0));
}

TEST_F(RenderContextDevice, PresentParameters) {
  gfx::PresentParameters pp;
  r.driver->displayMode.format = gfx::Format::R5G6B5;
  // In a window the requested X8R8G8B8 gives way to the display mode's format, set to R5G6B5 above
  // so that the two differ.
  GetPresentParameters(pp, 800, 600, gfx::Format::X8R8G8B8, true, 0, false);
  EXPECT_TRUE(pp.windowed);
  EXPECT_EQ(pp.backBufferFormat, gfx::Format::R5G6B5);  // the desktop's
  EXPECT_EQ(pp.presentationInterval, gfx::kPresentIntervalImmediate);
  EXPECT_EQ(pp.autoDepthStencilFormat, gfx::Format::D24S8);
  EXPECT_TRUE(pp.enableAutoDepthStencil);
  EXPECT_EQ(pp.flags, gfx::kPresentFlagLockableBackBuffer);
  EXPECT_EQ(pp.swapEffect, gfx::kSwapEffectDiscard);
  GetPresentParameters(pp, 800, 600, gfx::Format::R5G6B5, true, 0, true);
  EXPECT_FALSE(pp.windowed);
  EXPECT_EQ(pp.backBufferFormat, gfx::Format::R5G6B5);
  EXPECT_EQ(pp.fullScreenRefreshRateInHz, 60u);
  EXPECT_EQ(pp.presentationInterval, gfx::kPresentIntervalOne);
  // The fifth argument false leaves rate and interval to the driver: 0 and the default, where true
  // gave 60 Hz and one interval in full screen.
  GetPresentParameters(pp, 800, 600, gfx::Format::X8R8G8B8, false, 0, true);
  EXPECT_EQ(pp.fullScreenRefreshRateInHz, 0u);
  EXPECT_EQ(pp.presentationInterval, gfx::kPresentIntervalDefault);
  // A driver that refuses D24S8 gets D16 instead, which has no stencil bits.
  r.driver->supports = [](uint32_t, gfx::ResourceType, gfx::Format f) { return f != gfx::Format::D24S8; };
  GetPresentParameters(pp, 800, 600, gfx::Format::X8R8G8B8, false, 0, true);
  EXPECT_EQ(pp.autoDepthStencilFormat, gfx::Format::D16);
}

TEST_F(RenderContextDevice, SizesAndTransforms) {
  CRenderContext& c = r.context;
  // The height is three quarters of the width, 800 to 600. The view is centred between two margins
  // of 175, leaving 800 - 350 = 450. The second argument sets the virtual width only.
  c.SetSizes(800, 1024);
  EXPECT_EQ(c.m_RenderHeight, 600);
  EXPECT_EQ(c.m_SideMargin, 175);
  EXPECT_EQ(c.m_ViewViewport.x, 175u);
  EXPECT_EQ(c.m_ViewViewport.width, 450u);
  EXPECT_EQ(c.m_RenderViewport.height, 600u);
  EXPECT_EQ(c.m_VirtualViewport.width, 1024u);
  c.SetWorldTransform(d3dx::MatrixTranslation(1, 2, 3));
  d3dx::Matrix w;
  r.device().GetTransform(gfx::TransformState::World, w);
  EXPECT_TRUE(w == d3dx::MatrixTranslation(1, 2, 3));
  c.ResetWorldTransform();
  r.device().GetTransform(gfx::TransformState::World, w);
  EXPECT_TRUE(d3dx::MatrixIsIdentity(w));
  float rgb[3] = {1.5f, -0.5f, 0.5f};
  CRenderContext::ClampColor(rgb);
  // Only the upper end is limited: 1.5 becomes 1, while -0.5 passes through.
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(rgb[1], -0.5f);
  c.SetPixelShaderConstant(2, 1, 2, 3, 4);
  float pc[4];
  // The count is in registers, not floats: one register fills all four elements of pc.
  r.device().GetPixelShaderConstantF(2, pc, 1);
  EXPECT_EQ(pc[3], 4.0f);
}

TEST(RenderContextDeathTest, DeviceHelpersWithoutADeviceEndTheProgram) {
  kelvo_test::TempGameFolder folder;
  CStdUtils log;
  CRenderContext context;
  EXPECT_EXIT(context.ResetWorldTransform(), ::testing::ExitedWithCode(3), "");
  EXPECT_NE(folder.Read("kelvolog.html").find("Assert: Device is NULL<br>\n"), std::string::npos);
  // GetPresentParameters takes its context from this global. It points at a local here, so it has
  // to be cleared again before the test ends.
  g_pRenderContext = &context;
  gfx::PresentParameters pp;
  EXPECT_EXIT(GetPresentParameters(pp, 640, 480, gfx::Format::X8R8G8B8, true, 0, false),
              ::testing::ExitedWithCode(3), "");
  EXPECT_NE(folder.Read("kelvolog.html").find("Assert: GetD3D is NULL<br>\n"), std::string::npos);
  // The context still has no device, yet the message is about the rectangle, so the null check
  // comes before anything that would need one.
  EXPECT_EXIT(context.IsPointInScreenRect({0, 0, 0}, nullptr, 0.5f, 1, 1, 10, gfx::Viewport{}, 0),
              ::testing::ExitedWithCode(3), "");
  EXPECT_NE(folder.Read("kelvolog.html").find("Assert: rect is null<br>\n"), std::string::npos);
  g_pRenderContext = nullptr;
}

}  // namespace
