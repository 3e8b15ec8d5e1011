/*
 * Keeps a destroyed unit's model on screen for a limited time. Setup gives the mesh, place and
 * velocity to an owned model and calls End at once, so the wreck's whole life is its ending phase.
 * OnUpdate then moves the model and adjusts its velocity and heading for the next frame, Draw
 * scales its alpha by the share of the ending, and Kill may leave a bomb where the model stands.
 */
#include "games/PlayerCrushed.h"

#include "foundation/Random.h"
#include "render/Bombs.h"
#include "render/RenderHelpers.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"

namespace {

constexpr float kSinkSpeed = -0.2f;
// Sideways speed falls to about 40% after 60 frames (0.985 to the power 60).
constexpr float kDrag = 0.985f;
// A full turn takes 400 frames.
constexpr float kSpinStep = 0.005f;  // units of pi per frame
constexpr float kAlpha = 0.5f;

}  // namespace

CPlayerCrushed::CPlayerCrushed()
    : m_pParameter(std::make_unique<CPlayerParameterConst>()), m_pModel(std::make_unique<CSimpleMesh>()) {}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
CPlayerCrushed::~CPlayerCrushed() {
  m_pParameter.reset();
  m_pModel.reset();
}

void CPlayerCrushed::Setup(CMesh* mesh, const d3dx::Vector3& position, const d3dx::Vector3& target,
                           const d3dx::Vector3& velocity, int32_t life, uint8_t sink, uint8_t bomb, uint8_t fade,
                           CPlayerParameterConst* record, uint8_t spin, uint8_t randomLife) {
  if (!m_pModel) return;
  m_pModel->m_pMesh = mesh;
  m_pModel->MoveTo(position, 0);
  m_pModel->SetTarget(target, 0);
  m_pModel->SetVelocity(&velocity);
  m_Sink = sink;
  m_Bomb = bomb;
  m_Fade = fade;
  m_Spin = spin;
  m_RandomLife = randomLife;
  if (record) CPlayerParameterConst::CopyTo(record, m_pParameter.get());
  int32_t frames = life;
  if (randomLife) {
    const float r = static_cast<float>(EngineRandom.GetReal());
    frames = static_cast<int32_t>((r + 0.5f) * static_cast<float>(life));
  }
  End(frames, 0);
  m_pModel->m_MotionSpeed = 0.0;
}

void CPlayerCrushed::Kill() {
  m_State = OBJECT_DEAD;
  if (m_Bomb && g_pBombs && m_pModel) {
    const float diameter = m_pParameter ? m_pParameter->m_DyingBombDiameter : 0.0f;
    g_pBombs->AddBomb(m_pModel->m_Position, &m_pModel->m_Impulse, diameter);
  }
}

void CPlayerCrushed::OnUpdate() {
  CObject::OnUpdate();
  if (!m_pModel) return;
  m_pModel->Update();
  if (m_Sink) {
    const d3dx::Vector3 v = m_pModel->m_Velocity;
    // The model has already moved this frame, so this takes effect on the next one. The vertical
    // speed is replaced, not added to: an upward velocity from Setup lasts for a single update.
    m_pModel->SetVelocity(d3dx::Vector3(v.x * kDrag, kSinkSpeed, v.z * kDrag), 0);
  }
  if (m_Spin) {
    d3dx::Vector3 t;
    m_pModel->GetTargetVector(t);
    RotateVectorY(t, kSpinStep);
    m_pModel->SetTarget(t, 0);
  }
}

void CPlayerCrushed::Draw() {
  if (!m_pModel) return;
  m_pModel->m_ShaderKind = 1;
  if (m_State != OBJECT_ENDING) return;
  m_pModel->m_Alpha = m_Fade ? kAlpha * EndingShare() : kAlpha;
  m_pModel->Render();
}
