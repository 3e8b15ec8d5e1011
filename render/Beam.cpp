/*
 * Draws a beam as two crossed quads built along local z and placed by the unit's own position and
 * direction. Start sets the widths and the free length. Once target points are set, Draw aims at
 * the first one and stretches the beam to it, then refills the same two vertex arrays for the
 * sparks or the continuation at that point. This moves the unit itself, so Draw puts its position
 * and aim back at the end.
 */
#include "render/Beam.h"

#include "foundation/Random.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/RenderStateBlock.h"
#include "render/TriangleParticles.h"
#include "resources/CommonResources.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

namespace {

// The continuation and the sparks are this long.
constexpr float kEndLength = 100.0f;

}  // namespace

CBeam::CBeam() { CBeam::Reset(); }

CBeam::~CBeam() = default;

void CBeam::Reset() {
  CPlayer::Reset();
  m_Width = m_Length = 0.0f;
  m_SparkFlag = 0;
  for (d3dx::Vector3& d : m_SparkDirections) d = g_ZeroVector;
}

void CBeam::Start(const d3dx::Vector3& from, const d3dx::Vector3& target, float width, float length) {
  MoveTo(from, 0);
  SetTarget(target, 0);
  m_Length = length;
  m_Width = width;
  m_HalfWidth = width * 0.5f;
  // Used as a half extent, like m_HalfWidth: a width of 8 gives a half width of 4 and a core of 1,
  // so a spark is 2 across, a quarter of the beam.
  m_CoreWidth = width * 0.125f;
  // A spark where the beam starts.
  if (g_pTriangleParticles) g_pTriangleParticles->AddParticle(*GetWorldPosition(), g_ZeroVector, 45, 0.0f, 0.5f);
}

void CBeam::SetTargetPoints(const d3dx::Vector3& first, const d3dx::Vector3& second) {
  CPlayer::SetTargetPoints(first, second);
  m_SparkFlag = EngineRandom.GetInt(2) != 0 ? 1 : 0;
  // A random value of 0.5 gives no turn and 0 gives -0.25. The directions are drawn even when the
  // flag chose the continuation, so a call takes the same count of random values either way.
  for (d3dx::Vector3& d : m_SparkDirections) {
    d = *GetDirection();
    const float r1 = static_cast<float>(EngineRandom.GetReal());
    const float r2 = static_cast<float>(EngineRandom.GetReal());
    RotateVectorXYZ(d, 0.0f, r1 * 0.5f - 0.25f, r2 * 0.5f - 0.25f);
  }
}

void CBeam::BuildQuads(Vertex3D quadA[4], Vertex3D quadB[4], float half, float length) {
  CRenderContext::SetVertex3D(&quadA[0], -half, 0, length, 1, 1, 1, 1, 0, 0);
  CRenderContext::SetVertex3D(&quadA[1], half, 0, length, 1, 1, 1, 1, 1, 0);
  CRenderContext::SetVertex3D(&quadA[2], -half, 0, 0, 1, 1, 1, 1, 0, 1);
  CRenderContext::SetVertex3D(&quadA[3], half, 0, 0, 1, 1, 1, 1, 1, 1);
  CRenderContext::SetVertex3D(&quadB[0], 0, -half, length, 1, 1, 1, 1, 0, 0);
  CRenderContext::SetVertex3D(&quadB[1], 0, half, length, 1, 1, 1, 1, 1, 0);
  CRenderContext::SetVertex3D(&quadB[2], 0, -half, 0, 1, 1, 1, 1, 0, 1);
  CRenderContext::SetVertex3D(&quadB[3], 0, half, 0, 1, 1, 1, 1, 1, 1);
}

// Uses the unit's position and direction of this moment, so the caller moves and aims the unit
// first and has checked the renderer pointer.
void CBeam::DrawQuads() {
  SetWorldTransform();
  gfx::Device* device = g_pBitmapControler->GetDevice();
  if (!device) return;
  device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, m_QuadA, sizeof(Vertex3D));
  device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, m_QuadB, sizeof(Vertex3D));
}

void CBeam::ApplyDrawStates() {
  CBitmapControler* bc = g_pBitmapControler;
  RenderStateBlock block;
  block.blend = 1;
  block.z = 2;
  bc->ApplyRenderState(block);
  CTexture* texture = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("ray_nohead") : nullptr;
  bc->SetTexture(texture ? texture->GetTexture() : nullptr, 1, 1);
  bc->SetShaders(nullptr, nullptr);
  bc->SetVertexFormat(0);
}

void CBeam::WarmUpDraw() {
  gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
  if (!device) return;
  ApplyDrawStates();
  Vertex3D quadA[4], quadB[4];
  BuildQuads(quadA, quadB, 0.5f, 1.0f);
  device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quadA, sizeof(Vertex3D));
}

void CBeam::Draw() {
  if (!g_pBitmapControler) return;
  ApplyDrawStates();

  const float s = EndingShare();
  float length = m_Length;
  if (m_TargetPointsSet) {
    // One vector gives both aim and length: from (0, 0, 0) to (0, 3, 4) the beam is 5 long.
    const d3dx::Vector3 from = *GetWorldPosition();
    SetTarget(m_FirstTarget - from, 0);
    length = d3dx::Vec3Length(m_FirstTarget - from);
  }
  BuildQuads(m_QuadA, m_QuadB, s * m_HalfWidth, length);
  DrawQuads();
  if (!m_TargetPointsSet) return;

  const d3dx::Vector3 position = m_Position;
  const d3dx::Vector3 direction = *GetDirection();
  BuildQuads(m_QuadA, m_QuadB, s * (m_SparkFlag == 1 ? m_CoreWidth : m_HalfWidth), kEndLength);
  if (m_SparkFlag == 1) {
    for (const d3dx::Vector3& spark : m_SparkDirections) {
      MoveTo(m_FirstTarget, 0);
      SetTarget(spark, 0);
      DrawQuads();
    }
  } else {
    MoveTo(m_FirstTarget, 0);
    SetTarget(m_SecondTarget, 0);
    DrawQuads();
  }
  // The end pieces were drawn by moving the unit to the end point; left there, the next Draw would
  // start the beam from its own end.
  MoveTo(position, 0);
  SetTarget(direction, 0);
}
