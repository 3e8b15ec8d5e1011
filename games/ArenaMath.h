#pragma once
#include "platform/d3dx/Math.h"

// Vector helpers of the arena shooter. Angles are in units of pi.
namespace arena {

// v turned about the vertical axis.
d3dx::Vector3 TurnY(const d3dx::Vector3& v, float angle);
// v turned about an axis.
d3dx::Vector3 TurnAbout(const d3dx::Vector3& v, const d3dx::Vector3& axis, float angle);
// v given in the frame that looks along `direction` with the world up
// (x right, y up, z forward), in world axes.
d3dx::Vector3 TurnIntoFrame(const d3dx::Vector3& v, const d3dx::Vector3& direction);
// The normalised direction from `from` to `to`.
d3dx::Vector3 DirectionTo(const d3dx::Vector3& from, const d3dx::Vector3& to);
float Distance(const d3dx::Vector3& a, const d3dx::Vector3& b);

}  // namespace arena
