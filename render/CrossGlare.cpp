/*
 * Rebuilds a small star on the CPU at each update and draws it from memory, facing the camera, in
 * the glare pass. Start sets place, spin, size and fade length; OnUpdate then turns the fade into
 * m_Scale and the scale into vertices. DrawGlare only reads the result.
 */
#include "render/CrossGlare.h"

#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "sound/PlaySound.h"

// Size and scale are still 0, so every point falls on the origin, but the array holds defined
// values before the first update.
CCrossGlare::CCrossGlare() { BuildVertices(); }

CCrossGlare::~CCrossGlare() = default;

void CCrossGlare::Start(float x, float y, float z, float size, int32_t frames) {
  MoveTo(x, y, z, 0);
  End(frames, 0);
  RotateTo(0.0f, 0.0f, 0.0f, 0);
  // The call before this one snaps the angle to 0, so a restarted star turns from the beginning.
  // With 60 frames the turn takes 48.
  RotateTo(0.0f, 0.0f, 0.5f, static_cast<int32_t>(0.8f * static_cast<float>(frames)));
  m_Size = size;
  PlaySoundByName("beam_charge", *GetWorldPosition());
}

void CCrossGlare::OnUpdate() {
  CObject::OnUpdate();
  // The scale must come before the vertices, which are built from it; the other way round the star
  // would lag one update behind its fade.
  UpdateScale();
  BuildVertices();
}

void CCrossGlare::UpdateScale() {
  if (m_State == OBJECT_ALIVE) {
    m_Scale = 1.0f;
  } else if (m_State == OBJECT_ENDING) {
    // A fade of length 0 counts as complete, which avoids a division by zero and gives scale 0.
    // With length 60, counts 15, 30 and 45 give 0.5, 1 and 0.5.
    const float x =
        m_FadeLength != 0 ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength) : 1.0f;
    m_Scale = x <= 0.5f ? 2.0f * x : 1.0f - (x - 0.5f) * 2.0f;
  }
}

void CCrossGlare::BuildVertices() {
  const float c = m_Size * m_Scale;
  // For c = 10 the core reaches 0.1 from the centre, the vertical spikes 5 and the horizontal ones
  // 1.
  const float d = 0.01f * c;
  const float points[kVertexCount][2] = {
      {-d, d},         {d, d},  {-d, -d},           // core 1
      {-d, -d},        {d, d},  {d, -d},            // core 2
      {-d, d},         {0, 0.5f * c}, {d, d},       // top spike
      {-d, -d},        {d, -d}, {0, -0.5f * c},     // bottom spike
      {-0.1f * c, 0},  {-d, d}, {-d, -d},           // left spike
      {d, d},          {0.1f * c, 0}, {d, -d},      // right spike
  };
  for (int i = 0; i < kVertexCount; ++i)
    m_Vertices[i] = Vertex3D{points[i][0], points[i][1], 0.0f, 0.0f, 0.0f, 0.0f, kColor, 0.0f, 0.0f};
}

void CCrossGlare::DrawTriangles() {
  CBitmapControler* bc = g_pBitmapControler;
  if (gfx::Device* device = bc ? bc->GetDevice() : nullptr)
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, kVertexCount / 3, m_Vertices, sizeof(Vertex3D));
}

void CCrossGlare::DrawGlare() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  SetBillboardTransform(0.0f, 0.0f, m_Rotation.z, 0.0f, 0.0f, 0.0f);
  bc->ApplyRenderState(RenderStateBlock());
  bc->SetVertexFormat(0);
  bc->SetShaders(nullptr, nullptr);
  bc->SetTextureStage(0, nullptr, 1, 1);
  // Vertex colours as they are: no lighting for the fixed-function draw.
  bc->SetLighting(0);
  DrawTriangles();
  // Lighting goes back on for the draws that follow.
  bc->SetLighting(1);
}
