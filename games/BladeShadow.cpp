/*
 * Times a blade swing and works out where the blade points during it. StartSlash starts the ending
 * countdown that serves as the swing and refills the combo window; the update paths run that
 * window down, and GetBladeVector turns the share of the ending left into an angle.
 */
#include "games/BladeShadow.h"

#include "core/Frames.h"
#include "games/Player.h"
#include "render/RectangleShadow.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"

namespace {

// A swing lasts 0.15 s.
const int32_t kSwingFrames = Frames(0.15f);

}  // namespace

CBladeShadow::CBladeShadow(CPlayer* owner) : m_Owner(owner) { Kill(); }

CBladeShadow::~CBladeShadow() = default;

void CBladeShadow::CountWindow() {
  // The reset happens once, on the step from 1 to 0; a window already at 0 is left alone.
  if (m_WindowCountdown > 0 && --m_WindowCountdown == 0) {
    m_ComboStep = -1;
    m_Kind = -1;
  }
}

void CBladeShadow::OnUpdate() {
  CObject::OnUpdate();
  CountWindow();
}

int32_t CBladeShadow::Update() {
  if (!IsDead()) return CObject::Update();
  // The base update is skipped while dead, so the age and the window are stepped by hand.
  ++m_Age;
  CountWindow();
  return m_State;
}

int32_t CBladeShadow::StartSlash(int32_t kind, int32_t colorMode) {
  if (g_pRectangleShadow) g_pRectangleShadow->SetColorMode(colorMode);
  if (kind == -1) {
    // Steps go from -1 to 3, so the fifth call in a row is refused until the window runs out.
    if (m_ComboStep >= 3) return 1;
    End(kSwingFrames, 0);
    m_WindowCountdown = m_WindowLength;
    ++m_ComboStep;
    return 0;
  }
  m_Kind = kind;
  End(kSwingFrames, 0);
  m_WindowCountdown = m_WindowLength;
  return 0;
}

void CBladeShadow::GetBladeVector(d3dx::Vector3& out) {
  const float p = 1.0f - EndingShare();
  d3dx::Vector3 v(0.0f, 0.0f, 1.5f);
  switch (m_Kind) {
    // The angle goes from -0.75 at p = 0 to 0.25 at p = 1. Kind 1 is the same sweep mirrored, and
    // kinds 2 and 3 are such a pair too.
    case 0: RotateVectorY(v, p - 0.75f); break;
    case 1: RotateVectorY(v, 0.75f - p); break;
    case 2: RotateVectorY(v, p - 0.25f); break;
    case 3: RotateVectorY(v, 0.25f - p); break;
    case 4: RotateVectorY(v, 1.8f * p + 0.75f); break;
    case -1: {
      const d3dx::Vector3 zero;
      d3dx::Matrix roll;
      switch (m_ComboStep) {
        case 0: RotateVectorY(v, 0.85f * p - 0.65f); break;
        case 1:
        case 2:
          RotateVectorX(v, 1.2f * p - 0.65f);
          BuildNestedTransformMatrix(roll, zero, zero, d3dx::Vector3(0.0f, 0.0f, m_ComboStep == 1 ? -0.1f : 0.2f),
                                     zero);
          v = d3dx::Vec3TransformCoord(v, roll);
          break;
        case 3: RotateVectorY(v, -1.5f * p + 0.75f); break;
        default: break;
      }
      break;
    }
    default: break;
  }
  if (CPlayer* owner = m_Owner.Get()) {
    d3dx::Matrix m;
    if (owner->IsEulerMode()) {
      BuildRotationTranslationMatrix(m, owner->m_Rotation.x, owner->m_Rotation.y, owner->m_Rotation.z,
                                     owner->m_Position.x, owner->m_Position.y, owner->m_Position.z);
    } else if (g_pRenderContext) {
      g_pRenderContext->BuildOrientationMatrix(m, *owner->GetDirection(), owner->GetWorldPosition());
    } else {
      m = d3dx::MatrixIdentity();
    }
    // Without the translation row the vector is only turned, so the result stays relative to the
    // owner's position.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    v = d3dx::Vec3TransformCoord(v, m);
  }
  out = v;
}
