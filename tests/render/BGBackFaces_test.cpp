// The materials of a cell's mesh that turn their backs to an eye, and the
// views that keep the faces' turn on the screen.
#include "render/BGBackFaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/Mesh.h"

namespace {

using Corner = std::array<float, 3>;

// A box of 10 x 10 x 10 over y = 0 as quads facing outwards (clockwise
// seen from outside), material 0 .. 5 for the sides -z, +x, +z, -x, +y, -y;
// with `flat`, a seventh material of one face without area.
d3dx::Mesh* Box(bool flat) {
  const float x0 = -5, y0 = 0, z0 = -5, x1 = 5, y1 = 10, z1 = 5;
  const std::vector<std::array<Corner, 4>> quads = {
      {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}}, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
      {{{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}}, {{{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}},
      {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}}, {{{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}}},
  };
  // Two triangles for each of the six quads, and a thirteenth for the face without area.
  const uint32_t faces = 12 + (flat ? 1 : 0);
  d3dx::Mesh* mesh = nullptr;
  // 24 vertices are four for each quad, none shared between sides. A position alone takes 12
  // bytes, so a quad fills the 48 bytes copied below, and the 32-bit option is what lets the
  // indices be written as uint32_t.
  EXPECT_EQ(d3dx::Mesh::CreateFVF(faces, 24, d3dx::kMesh32Bit, gfx::kFvfXyz, nullptr, &mesh), gfx::kOk);
  uint8_t* v = nullptr;
  uint32_t* index = nullptr;
  uint32_t* attribute = nullptr;
  mesh->LockVertexBuffer(0, &v);
  mesh->LockIndexBuffer(0, &index);
  mesh->LockAttributeBuffer(0, &attribute);
  std::vector<d3dx::AttributeRange> table;
  for (uint32_t q = 0; q < 6; ++q) {
    std::memcpy(v + q * 48, quads[q].data(), 48);
    // Both triangles start at the quad's first corner and keep its winding, so they face the same
    // way. Quad 2 has b = 8 and gives 8, 9, 10 and 8, 10, 11.
    const uint32_t b = q * 4, tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(index + q * 6, tri, sizeof tri);
    attribute[q * 2] = attribute[q * 2 + 1] = q;
    // Material q owns the two faces from q * 2; the vertex range spans the whole buffer.
    table.push_back({q, q * 2, 2, 0, 24});
  }
  if (flat) {
    // Corner 1 twice makes a triangle with no normal, so it faces neither way. Its indices follow
    // the 12 * 3 = 36 of the box.
    const uint32_t tri[3] = {0, 1, 1};
    std::memcpy(index + 36, tri, sizeof tri);
    attribute[12] = 6;
    table.push_back({6, 12, 1, 0, 24});
  }
  mesh->UnlockAttributeBuffer();
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  mesh->SetAttributeTable(table.data(), uint32_t(table.size()));
  return mesh;
}

// Bit n stands for material n, in the order of the quads.
constexpr uint32_t kSouth = 1, kEast = 2, kNorth = 4, kWest = 8, kTop = 16, kBottom = 32;

TEST(BGBackFaces, AMaterialIsLeftOutOnlyWhereEachOfItsFacesTurnsClearlyAway) {
  d3dx::Mesh* box = Box(true);
  struct Case {
    std::string what;
    d3dx::Vector3 eye;
    int32_t materials;
    uint32_t turned;
  };
  // The seventh material would be bit 64, which no case expects: a face without area never counts
  // as turned away. The top counts as turned from 5 below its plane, but not from 0.01 below, so a
  // narrow margin keeps it drawn.
  const Case cases[] = {
      {"inside", {0, 5, 0}, 7, kSouth | kEast | kNorth | kWest | kTop | kBottom},
      {"east of it", {20, 5, 0}, 7, kSouth | kNorth | kWest | kTop | kBottom},
      {"north-east, above", {20, 15, 20}, 7, kSouth | kWest | kBottom},
      {"just above its top's plane", {20, 10.05f, 0}, 7, kSouth | kNorth | kWest | kBottom},
      {"a hair below its top's plane", {20, 9.99f, 0}, 7, kSouth | kNorth | kWest | kBottom},
      {"in its top's plane", {20, 10, 0}, 7, kSouth | kNorth | kWest | kBottom},
      {"inside, three materials asked", {0, 5, 0}, 3, kSouth | kEast | kNorth},
  };
  for (const Case& c : cases) EXPECT_EQ(BackFacingMaterials(*box, c.materials, c.eye), c.turned) << c.what;
  box->Release();

  // Without a table, the faces of each attribute.
  d3dx::Mesh* plain = Box(false);
  // The attribute buffer still holds each face's material, so the answer must equal the one for
  // "east of it" above.
  plain->SetAttributeTable(nullptr, 0);
  EXPECT_EQ(BackFacingMaterials(*plain, 6, {20, 5, 0}), kSouth | kNorth | kWest | kTop | kBottom);
  plain->Release();
}

TEST(BGBackFaces, OnlyAnUnmirroredViewAndAPlainPerspectiveKeepTheTurn) {
  const d3dx::Matrix view = d3dx::MatrixLookAtLH({1, 2, 3}, {4, 0, 9}, {0, 1, 0});
  const d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 0.1f, 1000.0f);
  EXPECT_TRUE(ViewKeepsFaceTurn(view, projection));
  // Negating one axis reverses the winding of every triangle on the screen.
  EXPECT_FALSE(ViewKeepsFaceTurn(d3dx::MatrixScaling(-1, 1, 1) * view, projection)) << "a mirror";
  d3dx::Matrix offCentre = projection;
  // Divided by w = z, this term shifts the picture sideways by 0.25. No axis is reversed, yet the
  // answer expected is still no.
  offCentre.m[2][0] = 0.25f;
  EXPECT_FALSE(ViewKeepsFaceTurn(view, offCentre)) << "an off-centre projection";
  d3dx::Matrix flipped = projection;
  flipped.m[1][1] = -flipped.m[1][1];
  EXPECT_FALSE(ViewKeepsFaceTurn(view, flipped)) << "y upside down";
  // The identity leaves w at 1, so nothing converges on an eye point.
  EXPECT_FALSE(ViewKeepsFaceTurn(view, d3dx::MatrixIdentity())) << "no perspective";
}

}  // namespace
