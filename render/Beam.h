#pragma once
#include <cstdint>

#include "games/Player.h"
#include "render/VertexRecords.h"

// A game unit drawn as a straight beam of light: two crossed textured quads
// of its width from its position to a fixed length along its direction, or
// to the end point its target points give. At an end point it also draws
// four short sparks in random directions or, when the beam was sent back,
// one continuation along the second target vector.
class CBeam : public CPlayer {
 public:
  CBeam();
  ~CBeam() override;

  void Draw() override;
  // CPlayer::Reset; width, length and spark flag 0, spark directions zero.
  void Reset() override;
  // CPlayer::SetTargetPoints, then sparks (one time in two) or the
  // continuation, with four spark directions within a quarter turn of the
  // unit's direction.
  void SetTargetPoints(const d3dx::Vector3& first, const d3dx::Vector3& second) override;

  // At once at `from`, looking along `target`; the full width and the
  // length without an end point. A spark flashes where the beam starts.
  void Start(const d3dx::Vector3& from, const d3dx::Vector3& target, float width, float length);

  // The two quads, x-z plane then y-z plane, from z 0 to `length` with half
  // extent `half`, opaque white.
  static void BuildQuads(Vertex3D quadA[4], Vertex3D quadB[4], float half, float length);
  // One quad of a beam in the states Draw draws it in (see
  // WarmUpEffectDraws).
  static void WarmUpDraw();

  int32_t m_SparkFlag = 0;
  d3dx::Vector3 m_SparkDirections[4];
  float m_Length = 0.0f;
  float m_Width = 0.0f;
  float m_HalfWidth = 0.0f;
  float m_CoreWidth = 0.0f;
  Vertex3D m_QuadA[4] = {};
  Vertex3D m_QuadB[4] = {};

 private:
  // Blending, depth, texture, shaders and vertex format of Draw.
  static void ApplyDrawStates();
  void DrawQuads();
};
