/*
 * Simulates short-lived sparks and draws them as camera-facing quads. The three spawners cap their
 * count, draw random velocities and pass each spark to AddParticle, which appends it to
 * m_Particles. OnUpdate removes the sparks that died one update earlier, then moves and ages the
 * rest. Draw and DrawGlare share DrawWith, which rewrites the quad positions in one vertex buffer
 * and differs between them only in the shaders. Since appending and erasing both keep the order,
 * the front of the list holds the oldest sparks.
 */
#include "render/TriangleParticles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/RenderHelpers.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/FlareQuads.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/RenderStateBlock.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CTriangleParticles* g_pTriangleParticles = nullptr;

namespace {

float Random() { return static_cast<float>(EngineRandom.GetReal()); }

// Texture corners of the six vertices of a quad.
const float kQuadU[6] = {0, 1, 0, 0, 1, 1};
// Paired with kQuadU this gives two triangles, (0,0) (1,0) (0,1) and (0,1) (1,0) (1,1). The order
// has to match the corners FlareQuadCorners writes, as both are indexed by the same k.
const float kQuadV[6] = {0, 0, 1, 1, 0, 1};

}  // namespace

// Normal, colour and texture corners are written here once; DrawWith later changes x, y and z
// alone.
CTriangleParticles::CTriangleParticles() {
  for (int q = 0; q < kMaxQuads; ++q) {
    for (int k = 0; k < 6; ++k) {
      Vertex3D& v = m_Vertices[q * 6 + k];
      v = Vertex3D{0, 0, 0, 0, 0, -1, 0xFFFF77FFu, kQuadU[k], kQuadV[k]};
    }
  }
}

CTriangleParticles::~CTriangleParticles() = default;

void CTriangleParticles::Clear() { m_Particles.clear(); }

void CTriangleParticles::AddParticle(const d3dx::Vector3& position, const d3dx::Vector3& velocity, int32_t life,
                                     float damping, float size) {
  auto p = std::make_unique<TriangleParticle>();
  p->position = position;
  p->velocity = velocity;
  p->life = life;
  // Kept beside the running life because the drawn size is the ratio of the two.
  p->initialLife = life;
  p->damping = damping;
  p->size = size;
  m_Particles.push_back(std::move(p));
}

// Zero and negative counts pass through unchanged, and the spawners' loops then add nothing.
int32_t CTriangleParticles::BurstCount(int32_t count, const char* spawner) {
  if (count <= kMaxBurst) return count;
  const std::string message = std::string(spawner) + " - Count Too Large, Cut To " + std::to_string(kMaxBurst);
  GetStdUtils().Report(message.c_str(), std::to_string(count).c_str());
  return kMaxBurst;
}

void CTriangleParticles::AddScattered(const d3dx::Vector3& position, int32_t count, float speed, int32_t life,
                                      float size) {
  count = BurstCount(count, "CTriangleParticles::AddScattered");
  for (int32_t i = 0; i < count; ++i) {
    // Separate statements fix the order of the draws; C++ leaves the order of evaluation of
    // function arguments open, which would let the random sequence vary between compilers.
    const float r1 = Random();
    const float r2 = Random();
    const float r3 = Random();
    d3dx::Vector3 v = d3dx::Vec3Normalize(d3dx::Vector3(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f));
    // This fourth draw sets the speed: with speed 10 and a draw of 0.25 it is 7.5.
    v *= (Random() + 0.5f) * speed;
    AddParticle(position, v, life, 0.95f, size);
  }
}

void CTriangleParticles::AddBurst(const d3dx::Vector3& position, int32_t count, int32_t life, float size,
                                  float speed) {
  count = BurstCount(count, "CTriangleParticles::AddBurst");
  for (int32_t i = 0; i < count; ++i) {
    // The speed is drawn before the three angles, unlike in AddScattered, where it comes last.
    d3dx::Vector3 v(0.0f, 0.0f, speed * (Random() + 0.5f));
    const float a = Random() * 2.0f;
    const float b = Random() * 2.0f;
    const float c = Random() * 2.0f;
    RotateVectorXYZ(v, a, b, c);
    AddParticle(position, v, life, 1.0f, size);
  }
}

void CTriangleParticles::AddDirectedBurst(const d3dx::Vector3& position, const d3dx::Vector3& direction,
                                          int32_t count, float speed, int32_t life, float size, float spread) {
  count = BurstCount(count, "CTriangleParticles::AddDirectedBurst");
  for (int32_t i = 0; i < count; ++i) {
    d3dx::Vector3 v = direction;
    // With speed 10 and a draw of 0.25 the length is 10 + 5 = 15.
    NormalizeScale(v, speed + Random() * 2.0f * speed);
    // Centred on zero: a spread of 0.5 and a draw of 0.25 give 0.125 - 0.25 = -0.125.
    const float b = Random() * spread - spread / 2.0f;
    const float c = Random() * spread - spread / 2.0f;
    RotateVectorXYZ(v, 0.0f, b, c);
    AddParticle(position, v, life, 0.95f, size);
  }
}

void CTriangleParticles::OnUpdate() {
  CObject::OnUpdate();
  // The ones flagged at the last update go first, in one pass; a flagged
  // particle is still drawn in the frame it died.
  std::erase_if(m_Particles, [](const std::unique_ptr<TriangleParticle>& p) { return p->dead != 0; });
  for (const std::unique_ptr<TriangleParticle>& particle : m_Particles) {
    TriangleParticle& p = *particle;
    // The move uses the velocity from before damping: at 10 with damping 0.95 the spark moves 10
    // now and 9.5 next time.
    p.position += p.velocity;
    if (--p.life <= 0) p.dead = 1;
    p.velocity *= p.damping;
  }
}

void CTriangleParticles::Draw() { DrawWith(nullptr, nullptr); }

void CTriangleParticles::DrawGlare() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  DrawWith(bc->Shaders().VertexShader(VS_GLAREBUFFER), bc->Shaders().PixelShader(PS_GLAREBUFFER));
}

void CTriangleParticles::DrawWith(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader) {
  CBitmapControler* bc = g_pBitmapControler;
  // Bounds the writes to m_Vertices; sparks past the limit still age and move up as older ones are
  // erased.
  const size_t n = std::min(m_Particles.size(), static_cast<size_t>(kMaxQuads));
  if (!bc || n == 0) return;

  const d3dx::Vector3 eye = CurrentCamera ? *CurrentCamera->GetWorldPosition() : d3dx::Vector3();
  const d3dx::Vector3 up = g_pRenderContext ? g_pRenderContext->m_UpVector : d3dx::Vector3(0, 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const TriangleParticle& p = *m_Particles[i];
    // Size falls linearly with life: a spark of life 4 and size 2 is drawn at 1.5 after one update
    // and at 0 after the fourth. The test avoids dividing by an initial life of 0.
    const float s = p.initialLife != 0 ? static_cast<float>(p.life) / static_cast<float>(p.initialLife) * p.size
                                       : 0.0f;
    d3dx::Vector3 corners[6];
    FlareQuadCorners(eye, up, p.position, s, corners);
    for (int k = 0; k < 6; ++k) {
      Vertex3D& v = m_Vertices[i * 6 + k];
      const d3dx::Vector3& at = corners[k];
      v.x = at.x;
      v.y = at.y;
      v.z = at.z;
    }
  }

  DrawFlareQuads(m_Vertices, static_cast<uint32_t>(n), vertexShader, pixelShader);
}
