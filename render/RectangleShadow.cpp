/*
 * Keeps a queue of point pairs and draws them as one fading triangle strip. AddSegment appends a
 * pair, Update ages the pairs and erases the spent ones, and Draw turns each into two neighbouring
 * vertices of a fixed array before a single draw call.
 */
#include "render/RectangleShadow.h"

#include <algorithm>
#include <deque>

#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/EffectResources.h"
#include "render/RenderStateBlock.h"

CRectangleShadow* g_pRectangleShadow = nullptr;

CRectangleShadow::CRectangleShadow() {
  // Draw rewrites position and colour only, so the normal (0, 0, -1) and the texture coordinates
  // stay as set here.
  for (Vertex3D& v : m_Vertices) v = Vertex3D{0, 0, 0, 0, 0, -1, 0, 0, 0};
}

CRectangleShadow::~CRectangleShadow() = default;

void CRectangleShadow::Reset() { CObject::Reset(); }

void CRectangleShadow::AddSegment(const d3dx::Vector3& a, const d3dx::Vector3& b) {
  auto s = std::make_unique<ShadowSegment>();
  s->a = a;
  s->b = b;
  m_Segments.push_back(std::move(s));
}

void CRectangleShadow::Clear() { m_Segments.clear(); }

int32_t CRectangleShadow::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  // Ageing does not depend on the object's state. A segment starting at 15 goes on the fifteenth
  // call.
  for (const std::unique_ptr<ShadowSegment>& segment : m_Segments) --segment->lifeLeft;
  std::erase_if(m_Segments, [](const std::unique_ptr<ShadowSegment>& segment) { return segment->lifeLeft <= 0; });
  return m_State;
}

uint32_t CRectangleShadow::SegmentColor(int32_t mode, float g) {
  // Truncates. For g = 0.5, mode 0 gives red 51, green 63 and blue 127.
  const auto byte = [](float v) { return static_cast<uint32_t>(v) & 0xFFu; };
  const uint32_t h = byte(g * g * 0.8f * 255.0f);
  uint32_t r = 0, gr = 0, b = 0;
  if (mode == 0) {
    r = h;
    gr = byte(g * g * 255.0f);
    b = byte(g * 255.0f);
  } else if (mode == 1) {
    r = byte(g * 255.0f);
    gr = byte(g * 255.0f);
    b = h;
  }
  return r << 16 | gr << 8 | b;
}

void CRectangleShadow::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc || m_Segments.size() < 2) return;
  RenderStateBlock states;
  states.blend = 1;
  states.z = 0;
  states.cull = 0;
  bc->ApplyRenderState(states);
  bc->SetTextureStage(0, nullptr, 1, 1);
  SetDeviceWorldTransform(d3dx::MatrixIdentity());
  bc->SetShaderMatrices();

  // Bounds the array writes: the last index is 2 * 63 + 1 = 127 of 128 vertices.
  const size_t n = std::min(m_Segments.size(), static_cast<size_t>(kMaxSegments));
  for (size_t i = 0; i < n; ++i) {
    const ShadowSegment& s = *m_Segments[i];
    const float g = s.lifeTotal != 0 ? static_cast<float>(s.lifeLeft) / static_cast<float>(s.lifeTotal) : 1.0f;
    const uint32_t color = SegmentColor(m_ColorMode, g);
    Vertex3D& va = m_Vertices[2 * i];
    Vertex3D& vb = m_Vertices[2 * i + 1];
    va.x = s.a.x, va.y = s.a.y, va.z = s.a.z, va.diffuse = color;
    vb.x = s.b.x, vb.y = s.b.y, vb.z = s.b.z, vb.diffuse = color;
  }
  bc->SetVertexFormat(0);
  bc->SetShaders(bc->Shaders().VertexShader(VS_NOOP), nullptr);
  SetUnitVertexScale();
  // Each segment after the first adds two triangles: 3 segments make 6 vertices and 4 triangles.
  if (gfx::Device* device = bc->GetDevice())
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, static_cast<uint32_t>(2 * n - 2), m_Vertices,
                            sizeof(Vertex3D));
}
