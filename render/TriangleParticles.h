#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "platform/d3dx/Math.h"
#include "render/VertexRecords.h"

namespace gfx {
class BaseTexture;
class PixelShader;
class VertexShader;
}  // namespace gfx

// One spark of the triangle particles.
struct TriangleParticle {
  d3dx::Vector3 position;
  d3dx::Vector3 velocity;
  int32_t life = 0;
  int32_t initialLife = 0;
  float damping = 0.0f;
  float size = 0.0f;
  uint8_t dead = 0;
};

// The one spark system: small additive camera-facing glow quads that fly
// from a point, slow down, shrink and vanish. Updated in the scene step,
// drawn in the glare pass and among the late objects; a level change
// clears it. Random draws come from EngineRandom in the order each spawner
// states; at most the 512 oldest particles are drawn.
class CTriangleParticles : public CObject {
 public:
  static constexpr int kMaxQuads = 512;
  // The most particles one call adds; a larger count is cut to it, with a
  // log line.
  static constexpr int32_t kMaxBurst = 4096;

  CTriangleParticles();
  ~CTriangleParticles() override;

  void OnUpdate() override;
  void Draw() override;
  void DrawGlare() override;

  void AddParticle(const d3dx::Vector3& position, const d3dx::Vector3& velocity, int32_t life, float damping,
                   float size);
  // Random directions, speeds (r + 0.5) x speed, damping 0.95.
  void AddScattered(const d3dx::Vector3& position, int32_t count, float speed, int32_t life, float size);
  // (0, 0, 1) x speed x (r + 0.5) turned by three random angles in [0, 2)
  // about x, y and z; damping 1.
  void AddBurst(const d3dx::Vector3& position, int32_t count, int32_t life, float size, float speed);
  // Along the direction with a length in [speed, 3 x speed], turned about y
  // and z within +-spread / 2 (units of pi); damping 0.95.
  void AddDirectedBurst(const d3dx::Vector3& position, const d3dx::Vector3& direction, int32_t count, float speed,
                        int32_t life, float size, float spread);
  // Deletes every particle (a level change).
  void Clear();
  size_t GetCount() const { return m_Particles.size(); }
  // The vertices the last draw wrote (6 per quad).
  const Vertex3D* Vertices() const { return m_Vertices; }

  std::vector<std::unique_ptr<TriangleParticle>> m_Particles;

 private:
  // The count a spawner makes: cut to kMaxBurst (and reported) when larger.
  static int32_t BurstCount(int32_t count, const char* spawner);
  // Writes the quads and draws them with these shaders.
  void DrawWith(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader);

  Vertex3D m_Vertices[kMaxQuads * 6];
};

// The one instance, created and deleted by the engine object.
extern CTriangleParticles* g_pTriangleParticles;
