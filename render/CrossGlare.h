#pragma once
#include <cstdint>

#include "core/Object.h"
#include "render/VertexRecords.h"

// A glare-only star: a small square with a long vertical and a short
// horizontal pair of spikes, bluish, that swells and fades over its life
// while it turns a quarter turn. It draws only in the glare pass, so what
// shows is its bloom; it plays "beam_charge" where it starts.
class CCrossGlare : public CObject {
 public:
  static constexpr int kVertexCount = 18;
  static constexpr uint32_t kColor = 0xFF7F7FFFu;

  CCrossGlare();
  ~CCrossGlare() override;

  void OnUpdate() override;
  void DrawGlare() override;
  void Draw() override {}

  // 1 while alive; while ending a pulse rising 0 -> 1 over the first half of
  // the fade and falling back to 0 over the second.
  virtual void UpdateScale();
  virtual void DrawTriangles();
  virtual void BuildVertices();
  // At the point, ending over the frames, turning a quarter turn about z
  // over 0.8 of them.
  virtual void Start(float x, float y, float z, float size, int32_t frames);

  const Vertex3D* Vertices() const { return m_Vertices; }

  Vertex3D m_Vertices[kVertexCount];
  float m_Scale = 0.0f;
  float m_Size = 0.0f;
};
