/*
 * Creates spark particles, owns them in a list and runs their whole frame from OnUpdate. Add turns
 * a direction into a velocity and passes it to Create, which sets up the particle and hands it to
 * the list. Drawing happens inside the update, so the device state is set there too.
 */
#include "render/LineParticles.h"

#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/RenderStateBlock.h"

CLineParticles* g_pLineParticles = nullptr;

CLineParticles::CLineParticles() = default;
CLineParticles::~CLineParticles() = default;

void CLineParticles::Clear() { m_Particles.Clear(); }

CLineParticle* CLineParticles::Add(const d3dx::Vector3& position, const d3dx::Vector3& direction, float a, float b,
                                   float, float, float red, float green, float blue, int32_t life) {
  d3dx::Vector3 velocity;
  if (g_pRenderContext)
    g_pRenderContext->JitterDirection(velocity, direction, a, b, 0.5f);
  else
    velocity = d3dx::Vec3Normalize(direction) * 0.5f;
  return Create(position, velocity, 0.0f, red, green, blue, life);
}

CLineParticle* CLineParticles::Create(const d3dx::Vector3& position, const d3dx::Vector3& velocity, float,
                                      float red, float green, float blue, int32_t life) {
  auto* p = new CLineParticle();
  p->MoveTo(position, 0);
  p->SetVelocity(&velocity);
  p->m_Red = red;
  p->m_Green = green;
  p->m_Blue = blue;
  p->End(life, 0);
  // The list owns the particle from here on, so a caller must not delete the returned pointer or
  // keep it beyond the particle's life or a Clear.
  return m_Particles.Add(p);
}

void CLineParticles::OnUpdate() {
  CObject::OnUpdate();
  // State and transform are set once for the whole list; the identity matrix is needed because the
  // beams' end points are world positions.
  if (CBitmapControler* bc = g_pBitmapControler) {
    RenderStateBlock states;
    states.blend = 0;
    states.z = 1;
    states.cull = 0;
    bc->ApplyRenderState(states);
    SetDeviceWorldTransform(d3dx::MatrixIdentity());
  }
  // Drawn, then updated; one dead after its update goes with this walk.
  m_Particles.ForEach([](CLineParticle* p) { p->Render(); });
  // Reaping comes after the drawing walk, so a particle is still drawn in the frame in which it
  // dies.
  m_Particles.UpdateAndReap();
}
