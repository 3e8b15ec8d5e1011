/*
 * Turns and measures vectors for the arena code, multiplying the callers' angles by pi before a
 * matrix is built. Zero vectors are caught by exact comparison with a squared length of 0, so a
 * missing axis or direction ends in a fixed result.
 */
#include "games/ArenaMath.h"

#include <numbers>

namespace arena {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

d3dx::Vector3 TurnY(const d3dx::Vector3& v, float angle) {
  return d3dx::Vec3TransformNormal(v, d3dx::MatrixRotationY(angle * kPi));
}

d3dx::Vector3 TurnAbout(const d3dx::Vector3& v, const d3dx::Vector3& axis, float angle) {
  if (d3dx::Vec3LengthSq(axis) == 0.0f) return v;
  return d3dx::Vec3TransformNormal(v, d3dx::MatrixRotationAxis(axis, angle * kPi));
}

d3dx::Vector3 TurnIntoFrame(const d3dx::Vector3& v, const d3dx::Vector3& direction) {
  d3dx::Vector3 z = d3dx::Vec3Normalize(direction);
  // With a zero direction the frame becomes x (1,0,0), y (0,1,0), z (0,0,1), so v comes back
  // unchanged.
  if (d3dx::Vec3LengthSq(z) == 0.0f) z = {0.0f, 0.0f, 1.0f};
  d3dx::Vector3 x = d3dx::Vec3Normalize(d3dx::Vec3Cross({0.0f, 1.0f, 0.0f}, z));
  // Straight up or down: any horizontal right axis will do.
  if (d3dx::Vec3LengthSq(x) == 0.0f) x = {1.0f, 0.0f, 0.0f};
  const d3dx::Vector3 y = d3dx::Vec3Cross(z, x);
  return x * v.x + y * v.y + z * v.z;
}

d3dx::Vector3 DirectionTo(const d3dx::Vector3& from, const d3dx::Vector3& to) {
  return d3dx::Vec3Normalize(to - from);
}

float Distance(const d3dx::Vector3& a, const d3dx::Vector3& b) { return d3dx::Vec3Length(b - a); }

}  // namespace arena
