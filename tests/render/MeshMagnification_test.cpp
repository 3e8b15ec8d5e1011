// The bound on the texels a pixel's step crosses on a mesh: never below
// what the view really gives (checked against rays through pixel centres
// across the screen), low enough for the lake's sky box to count as only
// magnified, and no bound where the projection or a face gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/Mesh.h"
#include "render/MeshMagnification.h"

namespace {

using d3dx::Vector3;

struct SkyVertex {
  float x, y, z, u, v;
};

// A cube of side 200 around the origin seen from inside, one subset per
// face, each face's picture over it from (0, 0) to (1, 1), as the sample's
// sky box.
d3dx::Mesh* SkyCube() {
  d3dx::Mesh* mesh = nullptr;
  const uint32_t fvf = 0x002 | 0x100;  // positions, one set of coordinates
  EXPECT_EQ(d3dx::Mesh::CreateFVF(12, 24, d3dx::kMesh32Bit, fvf, nullptr, &mesh), gfx::kOk);
  if (!mesh) return nullptr;
  SkyVertex vertices[24];
  uint32_t indices[36], attributes[12];
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const float side = face % 2 ? -100.0f : 100.0f;
    for (int k = 0; k < 4; ++k) {
      const float a = (k == 1 || k == 2) ? 100.0f : -100.0f, b = k >= 2 ? -100.0f : 100.0f;
      float p[3];
      p[axis] = side, p[(axis + 1) % 3] = a * side / 100.0f, p[(axis + 2) % 3] = b;
      vertices[4 * face + k] = SkyVertex{p[0], p[1], p[2], (k == 1 || k == 2) ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f};
    }
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) indices[6 * face + k] = uint32_t(4 * face) + quad[k];
    attributes[2 * face] = attributes[2 * face + 1] = uint32_t(face);
  }
  uint8_t* v = nullptr;
  mesh->LockVertexBuffer(0, &v);
  std::memcpy(v, vertices, sizeof vertices);
  mesh->UnlockVertexBuffer();
  uint32_t* i = nullptr;
  mesh->LockIndexBuffer(0, &i);
  std::memcpy(i, indices, sizeof indices);
  mesh->UnlockIndexBuffer();
  uint32_t* a = nullptr;
  mesh->LockAttributeBuffer(0, &a);
  std::memcpy(a, attributes, sizeof attributes);
  mesh->UnlockAttributeBuffer();
  return mesh;
}

// The largest step in texels between neighbouring pixel centres on the
// subset's triangles, from rays through every fourth pixel (the
// neighbour's ray meets the plane of the same triangle, as the driver's
// differences do).
float MeasuredTexelsPerPixel(const d3dx::Mesh& mesh, uint32_t subset, const d3dx::Matrix& view,
                             const d3dx::Matrix& projection, int width, int height, float texels) {
  const auto* vertices = reinterpret_cast<const SkyVertex*>(mesh.Vertices());
  auto ray = [&](float px, float py) {
    const float x = (px + 0.5f) / float(width) * 2.0f - 1.0f, y = 1.0f - (py + 0.5f) / float(height) * 2.0f;
    return Vector3(x / projection.m[0][0], y / projection.m[1][1], 1.0f);
  };
  float most = 0.0f;
  for (uint32_t face = 0; face < mesh.GetNumFaces(); ++face) {
    if (mesh.Attributes()[face] != subset) continue;
    Vector3 p[3];
    float u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      const SkyVertex& s = vertices[mesh.Indices()[3 * face + k]];
      p[k] = d3dx::Vec3TransformCoord(Vector3(s.x, s.y, s.z), view);
      u[k] = s.u * texels, v[k] = s.v * texels;
    }
    const Vector3 e1 = p[1] - p[0], e2 = p[2] - p[0], n = d3dx::Vec3Cross(e1, e2);
    // Where a ray meets the plane, as barycentric weights of p1 and p2.
    auto meet = [&](const Vector3& d, float& b1, float& b2) {
      const float t = d3dx::Vec3Dot(n, p[0]) / d3dx::Vec3Dot(n, d);
      const Vector3 q = d * t - p[0];
      const float n2 = d3dx::Vec3LengthSq(n);
      b1 = d3dx::Vec3Dot(d3dx::Vec3Cross(q, e2), n) / n2;
      b2 = d3dx::Vec3Dot(d3dx::Vec3Cross(e1, q), n) / n2;
      return t > 0.0f;
    };
    auto texel = [&](float b1, float b2, float& s, float& t) {
      s = u[0] + b1 * (u[1] - u[0]) + b2 * (u[2] - u[0]);
      t = v[0] + b1 * (v[1] - v[0]) + b2 * (v[2] - v[0]);
    };
    for (int py = 0; py < height; py += 4)
      for (int px = 0; px < width; px += 4) {
        float b1, b2;
        if (!meet(ray(float(px), float(py)), b1, b2) || b1 < 0 || b2 < 0 || b1 + b2 > 1) continue;
        float s0, t0;
        texel(b1, b2, s0, t0);
        for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}}) {
          float c1, c2, s1, t1;
          if (!meet(ray(float(px) + dx, float(py) + dy), c1, c2)) continue;
          texel(c1, c2, s1, t1);
          most = std::max(most, std::hypot(s1 - s0, t1 - t0));
        }
      }
  }
  return most;
}

TEST(MeshMagnification, TheBoundHoldsAcrossTheScreenAndTellsTheLakesSkyMagnified) {
  d3dx::Mesh* mesh = SkyCube();
  ASSERT_NE(mesh, nullptr);
  struct Case {
    const char* name;
    Vector3 direction;
    float fov;
    int width, height;  // the viewport
    enum { kMagnified, kMinified, kEither } expected;  // below half a texel a pixel on every face, above one
  } cases[] = {
      // The lake's camera: 0.94 radians from the bottom to the top of the
      // screen, a little down onto the water.
      {"the lake's camera", {0, -1.5f, 12}, 0.9436f, 640, 480, Case::kMagnified},
      {"the lake's camera turned, a side face aslant", {5, -1.5f, 12}, 0.9436f, 640, 480, Case::kEither},
      {"a narrow angle into a corner of the cube", {1, 1, 1}, 0.3f, 640, 480, Case::kMagnified},
      {"the lake's reflection in 256 x 256", {0, 1.5f, 12}, 0.9436f, 256, 256, Case::kEither},
      {"a wide angle", {0.3f, 0.2f, 1}, 2.4f, 640, 480, Case::kMinified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const d3dx::Matrix view = d3dx::MatrixLookAtLH({0, 0, 0}, c.direction, {0, 1, 0});
    const d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(c.fov, 4.0f / 3.0f, 0.1f, 1000.0f);
    const gfx::Viewport viewport{0, 0, uint32_t(c.width), uint32_t(c.height), 0.0f, 1.0f};
    float largest = 0.0f;
    for (uint32_t face = 0; face < 6; ++face) {
      const float bound = MaxTexelsPerPixel(*mesh, face, view, projection, viewport, 256, 256);
      const float measured = MeasuredTexelsPerPixel(*mesh, face, view, projection, c.width, c.height, 256.0f);
      EXPECT_GE(bound, measured) << "face " << face;
      largest = std::max(largest, bound);
    }
    if (c.expected == Case::kMagnified) {
      EXPECT_LE(largest, 0.5f);
    }
    if (c.expected == Case::kMinified) {
      EXPECT_GT(largest, 1.0f);
    }
  }
  mesh->Release();
}

TEST(MeshMagnification, NoBoundWithoutAPlainPerspectiveAndNoneNeededBehindTheEye) {
  d3dx::Mesh* mesh = SkyCube();
  ASSERT_NE(mesh, nullptr);
  const gfx::Viewport viewport{0, 0, 640, 480, 0.0f, 1.0f};
  const d3dx::Matrix view = d3dx::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(MaxTexelsPerPixel(*mesh, 4, view, d3dx::MatrixOrthoLH(4, 3, 0.1f, 1000.0f), viewport, 256, 256), inf);
  const d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(0.3f, 4.0f / 3.0f, 0.1f, 1000.0f);
  // A face behind the eye is never seen: nothing is read from it.
  EXPECT_EQ(MaxTexelsPerPixel(*mesh, 5, view, projection, viewport, 256, 256), 0.0f);
  mesh->Release();
}

}  // namespace
