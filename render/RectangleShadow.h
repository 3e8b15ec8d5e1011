#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "core/Object.h"
#include "render/VertexRecords.h"

// One segment of a blade trail: its two end points and its life.
struct ShadowSegment {
  d3dx::Vector3 a;
  d3dx::Vector3 b;
  int32_t lifeLeft = 15;
  int32_t lifeTotal = 15;
};

// The fading ribbon behind a moving pair of points (the units' blade
// trail): each frame a unit adds a segment; every live segment is drawn in
// one additive strip whose colour fades as the segments age. Segments live
// 15 frames; at most the 64 oldest are drawn.
class CRectangleShadow : public CObject {
 public:
  static constexpr int32_t kSegmentLife = 15;
  static constexpr int kMaxSegments = 64;

  CRectangleShadow();
  ~CRectangleShadow() override;

  int32_t Update() override;
  void Draw() override;
  void Reset() override;

  void AddSegment(const d3dx::Vector3& a, const d3dx::Vector3& b);
  void Clear();
  // 0 warm (red towards white), 1 cold (blue towards white), other black.
  void SetColorMode(int32_t mode) { m_ColorMode = mode; }
  int32_t GetColorMode() const { return m_ColorMode; }
  size_t GetCount() const { return m_Segments.size(); }
  const Vertex3D* Vertices() const { return m_Vertices; }
  // The colour of a segment with that life fraction in the mode.
  static uint32_t SegmentColor(int32_t mode, float g);

 private:
  Vertex3D m_Vertices[kMaxSegments * 2];
  std::deque<std::unique_ptr<ShadowSegment>> m_Segments;  // oldest first
  int32_t m_ColorMode = 0;
};

// The one instance, created and deleted by the engine object.
extern CRectangleShadow* g_pRectangleShadow;
