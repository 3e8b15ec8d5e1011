/*
 * Draws an actor's mesh in the main, shadow, depth-edge, reflection and glare passes. Each pass
 * sets the world transform, takes a record from Params, changes what differs and hands it to
 * Submit, which turns it into the mesh's own request. OnUpdate advances the motion time that most
 * of these records carry.
 */
#include "render/SimpleMesh.h"

#include "core/Engine.h"
#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"

namespace {

// Puts the value in all four components of the register; without a render context or device it
// does nothing.
void GlareConstant(uint32_t reg, float v) {
  if (g_pRenderContext && g_pRenderContext->m_pDevice) {
    const float c[4] = {v, v, v, v};
    g_pRenderContext->m_pDevice->SetVertexShaderConstantF(reg, c, 1);
  }
}

}  // namespace

CSimpleMesh::CSimpleMesh() { CSimpleMesh::Reset(); }

CSimpleMesh::~CSimpleMesh() = default;

// m_Name and m_FrustumCull are not touched, so they keep their values across a reset.
void CSimpleMesh::Reset() {
  m_ZMode = 1;
  m_BlendKind = 4;
  m_CullMode = 1;
  m_ShaderKind = 5;
  m_DepthEdgeKind = 15;
  m_MotionTime = 0.0;
  m_pSyncObject = nullptr;
  m_AlphaFromFade = 0;
  m_TextureAlpha = 0;
  m_Alpha = 1.0f;
  m_MotionSpeed = 1.0;
  m_GlareFadeScale = 1.0f;
  m_GlareOnly = 0;
  m_GlareIntensity = 0.0f;
  m_ReflectionRatio = 0.0f;
  m_pMesh = nullptr;
  m_MotionPlaying = 1;
}

void CSimpleMesh::Setup(int32_t kind, const d3dx::Vector3& position, CMesh* mesh) {
  m_ShaderKind = kind;
  MoveTo(position, 0);
  m_pMesh = mesh;
}

void CSimpleMesh::SetMotion(const MotionRequest& request) {
  if (!m_pMesh) return;
  if (MeshMotion* motion = m_pMesh->FindMotion(request.name)) {
    // Asking for the set that already plays does not restart it; only a change of set rewinds the
    // time. Playing flag and speed are taken either way, even when the name is not found.
    if (motion->set != m_pMesh->m_CurrentSet) {
      m_pMesh->SetCurrentMotion(motion->set, motion->loop != 0, request.loop != 0);
      m_MotionTime = 0.0;
    }
  }
  // Only the low byte counts: 256 would give 0 and stop the motion.
  m_MotionPlaying = static_cast<uint8_t>(request.playing & 0xFF);
  m_MotionSpeed = request.speed;
}

void CSimpleMesh::OnUpdate() {
  CObject::OnUpdate();
  // At speed 1.0 each update adds 0.02, so 50 updates advance the motion by 1.0.
  if (m_MotionPlaying) m_MotionTime += m_MotionSpeed * 0.02;
}

void CSimpleMesh::SetWorldTransform() {
  if (m_pSyncObject) {
    m_pSyncObject->SetWorldTransform();
    return;
  }
  CObject::SetWorldTransform();
}

float CSimpleMesh::FadeRatio() const {
  // The length test prevents a division by zero. A count of 15 with a length of 60 gives 0.25.
  if (m_State == OBJECT_ENDING && m_FadeLength != 0)
    return static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength);
  return 1.0f;
}

MeshDrawParams CSimpleMesh::Params(int32_t kind) const {
  MeshDrawParams p;
  p.kind = kind;
  p.states.blend = m_BlendKind;
  p.states.z = m_ZMode;
  p.states.cull = m_CullMode;
  p.time = m_MotionTime;
  return p;
}

void CSimpleMesh::Submit(const MeshDrawParams& p) {
  if (!m_pMesh) return;
  MeshDrawRequest r;
  r.mode = p.kind;
  r.distance = p.extra;
  r.alpha = p.alpha;
  r.blend = p.states.blend;
  r.z = p.states.z;
  r.cull = p.states.cull;
  r.fogStart = p.fogStart;
  r.fogEnd = p.fogEnd;
  r.time = p.time;
  r.cullPosition = p.position ? &p.position->x : nullptr;
  r.address = p.word0;
  r.environmentRatio = p.reflectionRatio;
  r.extra1 = p.word3;
  r.extra2 = p.textureAlpha;
  r.constantScale = p.scale;
  m_pMesh->Render(r);
}

void CSimpleMesh::Draw() {
  if (!m_pMesh || IsDead()) return;
  const bool glareOn = g_pBitmapControler && g_pBitmapControler->m_GlareState == 1;
  // While the glare state is 1, a glare-only mesh is left out of this pass; otherwise it is drawn
  // here with kind 5 in place of its own.
  if (glareOn && m_GlareOnly) return;
  // The ratio is stored, not just used here: DrawDepthEdge tests m_Alpha and so sees the value of
  // the latest Draw.
  if (m_AlphaFromFade) m_Alpha = FadeRatio();
  SetWorldTransform();
  MeshDrawParams p = Params(m_GlareOnly ? 5 : m_ShaderKind);
  p.alpha = m_Alpha;
  if (g_pEngine) {
    p.fogStart = g_pEngine->m_BGController.m_FogNear;
    p.fogEnd = g_pEngine->m_BGController.m_FogFar;
  }
  p.reflectionRatio = m_ReflectionRatio;
  p.textureAlpha = m_TextureAlpha;
  p.position = m_FrustumCull ? GetWorldPosition() : nullptr;
  Submit(p);
}

void CSimpleMesh::DrawShadowMap() {
  if (!m_pMesh || IsDead()) return;
  SetWorldTransform();
  MeshDrawParams p = Params(11);
  p.states.mipFilter = 1;
  p.position = GetWorldPosition();
  Submit(p);
}

void CSimpleMesh::DrawDepthEdge() {
  // An actor fainter than 0.6 gets no depth edge.
  if (!m_pMesh || m_Alpha < 0.6f) return;
  SetWorldTransform();
  MeshDrawParams p = Params(m_DepthEdgeKind);
  p.states.blend = 4;
  p.position = GetWorldPosition();
  Submit(p);
}

void CSimpleMesh::DrawReflection() {
  if (!m_pMesh || IsDead()) return;
  // Mirrored at the water plane, cut at the water line.
  d3dx::Plane water;
  CEMBMWater::GetWaterPlane(water);
  // Must be paired with EndReflection below; the early return stands before it, so the pair is not
  // broken.
  CEMBMWater::BeginReflection();
  SetWorldTransformWith(water);
  MeshDrawParams p = Params(m_ShaderKind);
  // Mirroring reverses the winding of the triangles, so this pass uses cull mode 2 whatever
  // m_CullMode holds.
  p.states.cull = 2;
  p.time = 0.0;
  p.extra = CurrentCamera ? CurrentCamera->GetDistanceTo(this) : 0.0f;
  p.reflectionRatio = m_ReflectionRatio;
  p.position = &m_Position;
  Submit(p);
  CEMBMWater::EndReflection();
}

void CSimpleMesh::DrawGlare() {
  if (!m_pMesh) return;
  SetWorldTransform();
  MeshDrawParams p = Params(m_ShaderKind == 17 ? 17 : 16);
  // The constants are set before Submit so that they are in place when the mesh draws.
  GlareConstant(40, m_GlareIntensity);
  if (m_ShaderKind == 17) {
    const float c = FadeRatio();
    // Up to 0.7 the ratio is used as it is; above that it is boosted without a jump. 0.8 gives 0.8
    // x (0.1 x 3.333 x 2 + 1) = about 1.33, and 1.0 gives about 3.
    const float m = c <= 0.7f ? c : c * ((c - 0.7f) * 3.3333333f * 2.0f + 1.0f);
    GlareConstant(43, m * m_GlareFadeScale);
  }
  p.position = GetWorldPosition();
  Submit(p);
}
