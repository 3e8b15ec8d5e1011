// The ground ray of the third-person game: one triangle as a table of rays,
// then whole meshes under the transform they are drawn with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3dx/Mesh.h"
#include "platform/d3dx/MeshLoader.h"
#include "render/MeshRayTest.h"
#include "tests/support/TempFolder.h"

namespace {

using d3dx::Vector3;

TEST(MeshRayTest, OneTriangleAsATableOfRays) {
  // The triangle (0,0,0), (0,0,2), (2,0,0) lies in the floor plane y = 0.
  const Vector3 a(0, 0, 0), b(0, 0, 2), c(2, 0, 0);
  const Vector3 down(0, -1, 0);
  const struct {
    const char* what;
    Vector3 origin, direction;
    bool hit;
    float t;
  } cases[] = {
      {"straight down inside", {0.5f, 3, 0.5f}, down, true, 3.0f},
      {"from below, going up: both sides count", {0.5f, -1, 0.5f}, {0, 1, 0}, true, 1.0f},
      {"on a corner", {0, 1, 0}, down, true, 1.0f},
      {"on the long edge", {1, 1, 1}, down, true, 1.0f},
      {"just past the long edge", {1.01f, 1, 1.01f}, down, false, 0},
      {"outside beside it", {-0.1f, 1, 0.5f}, down, false, 0},
      {"behind the origin", {0.5f, -1, 0.5f}, down, false, 0},
      {"origin on the plane", {0.5f, 0, 0.5f}, down, true, 0.0f},
      {"parallel to the plane", {0.5f, 1, 0.5f}, {1, 0, 0}, false, 0},
      {"slanted, twice as long", {0.5f, 1, 0.5f}, {0, -0.5f, 0}, true, 2.0f},
  };
  for (const auto& k : cases) {
    float t = -1.0f;
    EXPECT_EQ(IntersectRayTriangle(k.origin, k.direction, a, b, c, &t), k.hit) << k.what;
    if (k.hit) { EXPECT_NEAR(t, k.t, 1e-5f) << k.what; }
  }
  // A triangle without area is never hit.
  EXPECT_FALSE(IntersectRayTriangle({0.5f, 1, 0}, down, a, c, Vector3(1, 0, 0), nullptr));
}

// A mesh of two floors, y = 0 (the square 0..4) and y = 1 (the square 1..2).
d3dx::Mesh* TwoFloors() {
  d3dx::Mesh* mesh = nullptr;
  const uint32_t fvf = 0x002;  // positions only
  EXPECT_EQ(d3dx::Mesh::CreateFVF(4, 8, d3dx::kMesh32Bit, fvf, nullptr, &mesh), gfx::kOk);
  uint8_t* v = nullptr;
  mesh->LockVertexBuffer(0, &v);
  const float p[8][3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {1, 1, 1}, {1, 1, 2}, {2, 1, 2}, {2, 1, 1}};
  std::memcpy(v, p, sizeof p);
  mesh->UnlockVertexBuffer();
  uint32_t* i = nullptr;
  mesh->LockIndexBuffer(0, &i);
  const uint32_t faces[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  std::memcpy(i, faces, sizeof faces);
  mesh->UnlockIndexBuffer();
  return mesh;
}

TEST(MeshRayTest, TheNearestFaceOfAMeshCountsWhereTheMeshIsDrawn) {
  d3dx::Mesh* mesh = TwoFloors();
  ASSERT_NE(mesh, nullptr);
  const Vector3 down(0, -1, 0);
  const d3dx::Matrix identity = d3dx::MatrixIdentity();
  float t = 0.0f;
  ASSERT_TRUE(IntersectRayMesh(*mesh, identity, {1.5f, 5, 1.5f}, down, &t));
  EXPECT_FLOAT_EQ(t, 4.0f) << "the upper floor is nearer";
  ASSERT_TRUE(IntersectRayMesh(*mesh, identity, {3, 5, 3}, down, &t));
  EXPECT_FLOAT_EQ(t, 5.0f);
  EXPECT_FALSE(IntersectRayMesh(*mesh, identity, {5, 5, 3}, down, &t));
  // Drawn 0.5 down, as the game draws its world.
  const d3dx::Matrix lowered = d3dx::MatrixTranslation(0, -0.5f, 0);
  ASSERT_TRUE(IntersectRayMesh(*mesh, lowered, {3, 5, 3}, down, &t));
  EXPECT_FLOAT_EQ(t, 5.5f);
  // A face naming a vertex beyond the mesh is skipped, not read.
  uint32_t* i = nullptr;
  mesh->LockIndexBuffer(0, &i);
  i[6] = 99;
  mesh->UnlockIndexBuffer();
  ASSERT_TRUE(IntersectRayMesh(*mesh, identity, {1.2f, 5, 1.5f}, down, &t));
  EXPECT_FLOAT_EQ(t, 5.0f) << "the one upper triangle left is not under (1.2, 1.5)";
  mesh->Release();
}

TEST(MeshRayTest, TheSampleYardHasFloorUnderTheStartAndTheStairAboveIt) {
  const std::string x = kelvo_test::SampleFile("resource/stage/yard/mesh/yard.x");
  ASSERT_FALSE(x.empty());
  d3dx::Mesh* mesh = nullptr;
  std::string error;
  ASSERT_EQ(d3dx::LoadMeshFromXInMemory(x.data(), x.size(), d3dx::kMeshManaged, nullptr, nullptr, nullptr, nullptr,
                                        &mesh, &error),
            gfx::kOk)
      << error;
  const d3dx::Matrix drawn = d3dx::MatrixTranslation(0, -0.5f, 0);
  const Vector3 down(0, -1, 0);
  float t = 0.0f;
  // The start: 5.5 above the porch floor at y = 1.
  ASSERT_TRUE(IntersectRayMesh(*mesh, drawn, {0, 5.5f, -2}, down, &t));
  EXPECT_NEAR(t, 4.5f, 1e-4f);
  // The first stair step (x = 10, z = 2) is 0.45 high.
  ASSERT_TRUE(IntersectRayMesh(*mesh, drawn, {10, 5, 2}, down, &t));
  EXPECT_NEAR(t, 5.0f - 1.45f, 1e-4f);
  mesh->Release();
}

}  // namespace
