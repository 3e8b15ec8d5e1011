// How a unit is drawn: its model in every pass, the lock-on square, the
// blocking box, the aim line of a waiting skill, its gauge and lock marker.
#include "games/Player.h"
#include "games/Skill2.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/RenderStateBlock.h"
#include "render/SimpleMesh.h"
#include "resources/CommonResources.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "ui/ProgressBar.h"

namespace {

// The colour of the wire box around a blocking unit.
constexpr uint32_t kBlockBoxColor = 119;
constexpr float kAimLineLength = 512.0f;
// The gauge hangs this far below the unit's screen position.
constexpr int32_t kGaugeDrop = 32;
constexpr int32_t kMarkerSize = 128;

void DrawBlockBox(CBitmapControler& bc) {
  bc.DrawBoundingBox(d3dx::Vector3(-1, -1, -1), d3dx::Vector3(1, 1, 1), kBlockBoxColor);
}

void DrawAimLine(CBitmapControler& bc, const d3dx::Vector3& from, const d3dx::Vector3& to) {
  bc.DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z, 0.75f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

void CPlayer::WarmUpDrawsAfterModel() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  DrawBlockBox(*bc);
  DrawAimLine(*bc, d3dx::Vector3(0, 0, 0), d3dx::Vector3(0, 0, kAimLineLength));
  // The box of a unit whose model drew nothing, after another's aim line,
  // and after another's draw by the fixed stages.
  DrawBlockBox(*bc);
  bc->SetShaders(nullptr, nullptr);
  DrawBlockBox(*bc);
}

void CPlayer::WarmUpSkillGauge(const char* caption) {
  // As SetGaugeMode makes the gauge and StartSkill opens it.
  std::unique_ptr<CProgressBar> gauge = MakeGauge();
  gauge->SetRange(0, 1, nullptr, caption, nullptr);
  gauge->Render2D();
  if (g_pResourceController)
    DrawLockMarker(g_pResourceController->GetCommonResources().Texture("lockedmarker_red"), 0.0f, 0.0f);
}

void CPlayer::Draw() {
  if (m_pModel) CopyTo(m_pModel.get());
  if (!m_pParameter) return;
  m_LockonSquare.Render2D();
  UpdateMesh();
  if (m_pModel) m_pModel->Render();
  CBitmapControler* bc = g_pBitmapControler;
  if (bc && m_Stance.IsBlocking()) {
    SetWorldTransformOffset(static_cast<float>(m_Age) * 0.001f, static_cast<float>(m_Age) * 0.0013f, 0.0f, 0.0f, 0.0f,
                            0.0f);
    DrawBlockBox(*bc);
  }
  CRenderContext* rc = g_pRenderContext;
  if (rc && rc->m_pDevice) {
    const float fov = g_pMainCamera ? g_pMainCamera->GetFov() : 0.5f;
    rc->GetTransformMatrices(m_TransformMatrices, fov, g_UnitAspect, g_UnitNearClip, g_UnitFarClip);
  }
  if (m_SkillCountdown != 0 && m_pSkill && bc && rc && rc->m_pDevice) {
    CPlayer* target = m_pSkill->GetTargetUnit();
    const d3dx::Vector3 aim = target ? *target->GetWorldPosition() : m_pSkill->GetTargetPoint();
    const d3dx::Vector3 from = *GetWorldPosition();
    const d3dx::Vector3 to = from + d3dx::Vec3Normalize(aim - from) * kAimLineLength;
    rc->ResetWorldTransform();
    DrawAimLine(*bc, from, to);
  }
  if (m_pGauge) {
    m_pGauge->Update();
    if (m_GaugeMode == 1) {
      const d3dx::Vector2 at = ScreenPosition();
      m_pGauge->m_Rect.m_X = static_cast<int32_t>(at.x) - m_pGauge->m_Rect.m_Width / 2;
      m_pGauge->m_Rect.m_Y = static_cast<int32_t>(at.y) + kGaugeDrop;
    }
  }
}

void CPlayer::Draw2D() {
  if (m_pGauge) m_pGauge->Render2D();
  if (m_LockMarkerFrames > 0 && m_LockMarkerFlag) {
    CTexture* marker =
        g_pResourceController ? g_pResourceController->GetCommonResources().Texture("lockedmarker_red") : nullptr;
    if (marker) {
      const d3dx::Vector2 at = ScreenPosition();
      DrawLockMarker(marker, at.x, at.y);
    }
    --m_LockMarkerFrames;
  }
}

void CPlayer::DrawLockMarker(CTexture* marker, float x, float y) {
  if (!marker) return;
  marker->Draw2DWithOptions(0, static_cast<int32_t>(x) - kMarkerSize / 2, static_cast<int32_t>(y) - kMarkerSize / 2,
                            kMarkerSize, kMarkerSize, nullptr, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0);
}

void CPlayer::DrawSoftShadow() {
  if (m_pModel) m_pModel->RenderSoftShadow();
}

void CPlayer::DrawShadowMap() {
  if (m_pModel) m_pModel->RenderShadowMap();
}

void CPlayer::DrawDepthEdge() {
  if (m_pModel) m_pModel->RenderDepthEdge();
}

void CPlayer::DrawGlare() {
  if (m_pModel) m_pModel->RenderGlare();
}

void CPlayer::DrawCollisionOutline() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc || !m_pParameter) return;
  SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  DrawCollisionSquare(m_pParameter->m_SphereCollisionDiameter);
}

void CPlayer::DrawCollisionSquare(float diameter) {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  bc->SetTexture(nullptr, 1, 1);
  // The vertex colour as it is: no shader of the model's pass stays bound.
  bc->SetShaders(nullptr, nullptr);
  RenderStateBlock block;  // alpha, Z test and write, counter-clockwise, solid, no fog, Gouraud, linear mips
  bc->ApplyRenderState(block);
  bc->DrawRectOutline3D(diameter, diameter, 1.0f, 0.0f, 1.0f, 0.0f);
}
