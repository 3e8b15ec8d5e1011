/*
 * Checks the vector, matrix, quaternion and plane functions against results that can be worked out
 * by hand, and against each other where two routes should give the same matrix. Together the cases
 * pin down the conventions callers depend on: row vectors, a left-handed frame, screen y growing
 * downwards and depth from 0 to 1. Inverse operations are checked by going there and back.
 */
#include "platform/d3dx/Math.h"

#include <gtest/gtest.h>

namespace {

using namespace d3dx;

// The tolerance is absolute and applies to each component separately, so larger coordinates need a
// larger eps.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, RowVectorsAndLeftHandedRotations) {
  // A quarter turn about y takes +z to +x in a left-handed frame.
  ExpectNear(Vec3TransformCoord({0, 0, 1}, MatrixRotationY(kPi / 2)), {1, 0, 0});
  ExpectNear(Vec3TransformCoord({0, 1, 0}, MatrixRotationX(kPi / 2)), {0, 0, 1});
  ExpectNear(Vec3TransformCoord({1, 0, 0}, MatrixRotationZ(kPi / 2)), {0, 1, 0});
  // Row vectors: the left matrix applies first.
  Matrix m = MatrixRotationY(kPi / 2) * MatrixTranslation(10, 0, 0);
  // Rotation takes (0, 0, 1) to (1, 0, 0), then the translation adds 10. The other order would
  // give (1, 0, -10).
  ExpectNear(Vec3TransformCoord({0, 0, 1}, m), {11, 0, 0});
  // A normal ignores the translation, so only the rotation shows.
  ExpectNear(Vec3TransformNormal({0, 0, 1}, m), {1, 0, 0});
  // The axis form and the quaternion form agree with the plain rotations.
  Matrix axis = MatrixRotationAxis({0, 2, 0}, 0.7f);
  Matrix quat = MatrixRotationQuaternion(QuaternionRotationAxis({0, 1, 0}, 0.7f));
  Matrix yaw = MatrixRotationYawPitchRoll(0.7f, 0, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The axis passed in has length 2, so this match also shows that the axis form normalises
      // it.
      EXPECT_NEAR(axis(r, c), MatrixRotationY(0.7f)(r, c), 1e-6f);
      EXPECT_NEAR(quat(r, c), axis(r, c), 1e-6f);
      EXPECT_NEAR(yaw(r, c), axis(r, c), 1e-6f);
    }
  // Three different nonzero angles make the order of yaw, pitch and roll matter, which the
  // yaw-only case above cannot show.
  Matrix ypr = MatrixRotationYawPitchRoll(0.3f, 0.2f, 0.1f);
  Matrix ypq = MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(0.3f, 0.2f, 0.1f));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ypr(r, c), ypq(r, c), 1e-6f);
}

TEST(Math, ZeroVectorNormalisesToZero) {
  // Compared exactly: dividing by the zero length would give NaN, which equals nothing.
  EXPECT_EQ(Vec3Normalize({0, 0, 0}), Vector3(0, 0, 0));
  EXPECT_EQ(Vec2Normalize({0, 0}), Vector2(0, 0));
  ExpectNear(Vec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
}

TEST(Math, ViewProjectionAndBack) {
  // The eye is at z = -10, so the near plane at distance 1 lies at z = -9 and the far plane at
  // distance 100 at z = 90.
  Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  Matrix proj = MatrixPerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1.0f, 100.0f);
  ViewportDesc vp{0, 0, 640, 480, 0, 1};
  // The looked-at point is the centre of the screen; depth runs 0 at the
  // near plane to 1 at the far plane.
  Vector3 centre = Vec3Project({0, 0, 0}, vp, proj, view, Matrix());
  // Depth is replaced by 0 here because this check concerns only the screen position.
  ExpectNear({centre.x, centre.y, 0}, {320, 240, 0}, 1e-3f);
  EXPECT_NEAR(Vec3Project({0, 0, -9}, vp, proj, view, Matrix()).z, 0.0f, 1e-5f);
  EXPECT_NEAR(Vec3Project({0, 0, 90}, vp, proj, view, Matrix()).z, 1.0f, 1e-5f);
  // Up on screen is smaller y.
  EXPECT_LT(Vec3Project({0, 1, 0}, vp, proj, view, Matrix()).y, 240.0f);
  Vector3 p{1.5f, -2.0f, 3.0f};
  // Unproject must get the same viewport and matrices as Project to return the point. The
  // tolerance is looser because rounding errors build up over both trips.
  ExpectNear(Vec3Unproject(Vec3Project(p, vp, proj, view, Matrix()), vp, proj, view, Matrix()), p, 1e-3f);
}

TEST(Math, InverseHermiteAndPlanes) {
  Matrix m = MatrixScaling(2, 3, 4) * MatrixRotationYawPitchRoll(0.4f, 0.5f, 0.6f) * MatrixTranslation(1, 2, 3);
  Matrix id = m * MatrixInverse(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  // Scaling x by 0 loses that coordinate, so no inverse exists and the call reports false.
  Matrix singular = MatrixScaling(0, 1, 1);
  Matrix out;
  EXPECT_FALSE(MatrixInverse(out, nullptr, singular));

  Vector3 a{0, 0, 0}, b{10, 0, 0}, t{0, 0, 0};
  // With both tangents zero the curve starts at a, ends at b and passes their midpoint, x = 5, at
  // 0.5.
  ExpectNear(Vec3Hermite(a, t, b, t, 0.0f), a);
  ExpectNear(Vec3Hermite(a, t, b, t, 1.0f), b);
  ExpectNear(Vec3Hermite(a, t, b, t, 0.5f), {5, 0, 0});

  Plane ground = PlaneFromPointNormal({0, 2, 0}, {0, 1, 0});
  // The plane is y = 2, so a point at y = 7 lies 5 in front of it.
  EXPECT_FLOAT_EQ(PlaneDotCoord(ground, {5, 7, 1}), 5.0f);
  Vector3 hit;
  ASSERT_TRUE(PlaneIntersectLine(hit, ground, {1, 10, 1}, {1, 0, 1}));
  ExpectNear(hit, {1, 2, 1});
  // This line runs parallel to the plane at y = 5 and never meets it.
  EXPECT_FALSE(PlaneIntersectLine(hit, ground, {0, 5, 0}, {1, 5, 0}));
  // Mirroring in y = 2 takes y = 5 to 2 * 2 - 5 = -1 and leaves x and z alone.
  ExpectNear(Vec3TransformCoord({3, 5, 1}, MatrixReflect(ground)), {3, -1, 1});
}

}  // namespace
