/*
 * Turns a camera's position, target and lens into the device's view and projection, and derives
 * from them the planes that IsSphereVisible culls against. UpdateView drives this in a fixed
 * order: synced settings, sway, view, projection, then the view volume, which reads the view back
 * from the device. Lens changes are checked by IsUsableLens before they are stored, and
 * g_CameraLens overrides each camera's own aspect unless it is -1 or unusable.
 */
#include "render/Camera.h"

#include <cmath>
#include <cstring>

#include "core/RenderHelpers.h"
#include "core/ScreenMetrics.h"
#include "foundation/StdUtils.h"
#include "render/RenderContext.h"

CameraLens g_CameraLens;
CCamera* CurrentCamera = nullptr;
CCamera* g_pMainCamera = nullptr;
CCamera* g_pBackgroundCamera = nullptr;
CCamera* g_pLightCamera = nullptr;

namespace {

// The reference up direction of the sway axes.
const d3dx::Vector3 kUp(0.0f, 1.0f, 0.0f);

bool IsFinite(float v) { return std::isfinite(v); }

// A lens whose projection is finite and shows the scene upright: a field of
// view above nothing and below a half turn, some width and some depth.
bool IsUsableLens(float fov, float aspect, float nearClip, float farClip) {
  if (!IsFinite(fov) || !IsFinite(aspect) || !IsFinite(nearClip) || !IsFinite(farClip)) return false;
  // BuildProjection divides by the sine of the half angle, which is 0 at fov 0; at fov 1 the
  // cotangent falls to 0 and the picture would have no scale.
  if (!(fov > 0.0f && fov < 1.0f)) return false;
  // Both are divisors in BuildProjection: the aspect itself, and far minus near.
  return aspect != 0.0f && nearClip != farClip;
}

// The shared aspect when it is set (not -1) and usable, else the fallback.
float SharedAspectOr(float fallback) {
  const float shared = g_CameraLens.aspectRatio;
  if (shared == -1.0f || !IsFinite(shared) || shared == 0.0f) return fallback;
  return shared;
}

// The left-handed perspective projection with a vertical field of view of
// fov x pi.
d3dx::Matrix BuildProjection(float fov, float aspect, float nearClip, float farClip) {
  const float half = fov * d3dx::kPi * 0.5f;
  // The cotangent of half the angle: fov 0.5 gives c = 1, and an aspect of 4/3 then gives a
  // horizontal scale of 0.75.
  const float c = std::cos(half) / std::sin(half);
  d3dx::Matrix m;
  m.m[0][0] = c / aspect;
  m.m[1][1] = c;
  // With w taken from view z, this term and m[3][2] map the near distance to depth 0 and the far
  // distance to depth 1.
  m.m[2][2] = farClip / (farClip - nearClip);
  m.m[2][3] = 1.0f;
  m.m[3][2] = -nearClip * farClip / (farClip - nearClip);
  m.m[3][3] = 0.0f;
  return m;
}

bool IsLateFrame() { return g_pRenderContext && g_pRenderContext->m_LateFrame; }
bool HasDevice() { return g_pRenderContext && g_pRenderContext->m_pDevice; }

}  // namespace

CCamera::CCamera() { CCamera::Reset(); }

CCamera::~CCamera() {
  // Billboards and other readers of CurrentCamera would otherwise keep a pointer to a deleted
  // camera.
  if (CurrentCamera == this) CurrentCamera = nullptr;
}

void CCamera::Reset() {
  CObject::Reset();
  MoveTo(0.0f, 0.0f, -10.0f, 0);
  SetUpVector(0.0f, 1.0f, 0.0f, 0);
  SetVelocity(0.0f, 0.0f, 0.0f, 0);
  RotateTo(0.0f, 0.0f, 0.0f, 0);
  SetAngularVelocity(d3dx::Vector3(), 0);
  const d3dx::Vector3 still;
  SetUpVectorVelocity(&still);

  m_AutoHeadUpdate = 1;
  m_pSyncCamera = nullptr;
  m_SwingDirection = 0;
  m_SwingValue = 0.0f;
  m_SwingStart = 0.0f;
  m_SwingVelocity = 0.0f;
  m_Libration = 0;
  m_SwayX = m_SwayY = 0.0f;
  m_AutoUpdate = 0;
  m_Far = g_CameraLens.farClip;
  m_Near = g_CameraLens.nearClip;
  m_Aspect = SharedAspectOr(m_Aspect);
  m_Fov = 0.5f;
  // The field of view is set before this test because the test includes it. On failure both clip
  // distances are replaced together, so they stay a matching pair.
  if (!IsUsableLens(m_Fov, m_Aspect, m_Near, m_Far)) {
    GetStdUtils().Report("CCamera::Reset - Invalid Clip Range");
    m_Near = 0.1f;
    m_Far = 1000.0f;
  }
  // Only the matrix is rebuilt here; the device gets it at the next ApplyProjection.
  m_Projection = BuildProjection(m_Fov, m_Aspect, m_Near, m_Far);
  m_View = d3dx::Matrix();
  m_ListenerFront = d3dx::Vector3();
}

void CCamera::OnUpdate() {
  CObject::OnUpdate();
  if (!HasDevice()) return;
  m_Jiggle.Update();
  if (m_AutoUpdate) UpdateView();
}

void CCamera::UpdateView() {
  if (IsLateFrame()) return;

  // 1. Another camera's settings.
  if (m_pSyncCamera) m_pSyncCamera->CopySettings(this);

  // 2. The sway: a swing that is kicked back each time it crosses zero.
  if (m_Libration) {
    // The pull is 0.01 a step, upward in direction 1 and downward otherwise; reaching zero flips
    // it and kicks by 0.05 against the old pull. After Reset and SetLibration(0.1), the first step
    // lowers the velocity to 0.09, finds the value at 0, kicks to 0.14 and moves the value to
    // 0.14.
    if (m_SwingDirection == 1) {
      m_SwingVelocity += 0.01f;
      if (m_SwingValue >= 0.0f) {
        m_SwingDirection = 0;
        m_SwingVelocity -= 0.05f;
      }
    } else {
      m_SwingVelocity -= 0.01f;
      if (m_SwingValue <= 0.0f) {
        m_SwingDirection = 1;
        m_SwingVelocity += 0.05f;
      }
    }
    m_SwingValue += m_SwingVelocity;
    m_SwayX = m_SwingValue + m_SwingVelocity;
    m_SwayY = 0.0f;
  }

  // 3. The view on the device before this camera's.
  const d3dx::Matrix previousView = GetDeviceViewTransform();

  // 4. Eye and look point.
  const bool lookAtPoint = m_TargetMode == TARGET_POINT;
  // Local copies, so the sway is added afresh each frame and never builds up in m_Position or
  // m_Target. Outside TARGET_POINT mode m_Target is an offset from the position.
  d3dx::Vector3 eye = m_Position;
  d3dx::Vector3 look = lookAtPoint ? m_Target : m_Position + m_Target;

  // 5, 6. The sway moves both along the right and head axes of the look
  // direction; without auto head update there are no axes and no sway.
  if (m_AutoHeadUpdate) {
    const d3dx::Vector3 forward = d3dx::Vec3Normalize(lookAtPoint ? look - m_Position : m_Target);
    // Looking along +z, the negated cross product gives right = (1, 0, 0), and head comes out as
    // (0, 1, 0).
    const d3dx::Vector3 right = d3dx::Vec3Normalize(-d3dx::Vec3Cross(forward, kUp));
    const d3dx::Vector3 head = d3dx::Vec3Normalize(d3dx::Vec3Cross(forward, right));
    const d3dx::Vector3 sway = right * m_SwayX + head * m_SwayY;
    // Moving eye and look point by the same amount shifts the view sideways without turning it.
    eye += sway;
    look += sway;
  }

  // 7. The view.
  m_View = d3dx::MatrixLookAtLH(eye, look, m_UpVector);
  // This has to come before UpdateFrustum, which reads the device's view and not m_View.
  SetDeviceViewTransform(m_View);

  // 8. The projection, with the shared aspect.
  m_Aspect = SharedAspectOr(m_Aspect);
  ApplyProjection();

  // 9. The view volume, when the view or the lens it was built with changed.
  float lens[6];
  GetFrustumLens(lens);
  // The old view is the device's, so a camera taking over from one with a different view rebuilds
  // its planes even if it has not moved itself. m_FrustumLens starts as zeros, which makes the
  // first pass build them.
  if (std::memcmp(&m_View, &previousView, sizeof(m_View)) != 0 ||
      std::memcmp(lens, m_FrustumLens, sizeof(lens)) != 0)
    UpdateFrustum();

  // 10.
  CurrentCamera = this;
}

void CCamera::SetAngleOfView(float fov) {
  if (fov != -1.0f) {
    // A refused value leaves m_Fov as it was, and the projection is still applied below.
    if (IsUsableLens(fov, m_Aspect, m_Near, m_Far))
      m_Fov = fov;
    else
      GetStdUtils().Report("CCamera::SetAngleOfView - Invalid Field of View");
  }
  m_Aspect = SharedAspectOr(m_Aspect);
  ApplyProjection();
}

void CCamera::SetProjection(float fov, float aspect, float farClip, float nearClip) {
  const float newFov = fov != -1.0f ? fov : m_Fov;
  const float newAspect = aspect != -1.0f ? aspect : m_Aspect;
  const float newFar = farClip != -1.0f ? farClip : m_Far;
  const float newNear = nearClip != -1.0f ? nearClip : m_Near;
  // The four values are taken together or not at all. SetProjection(-1, -1, 500, -1) changes just
  // the far distance. A new aspect lasts only until the next UpdateView while a usable shared
  // aspect is set.
  if (IsUsableLens(newFov, newAspect, newNear, newFar)) {
    m_Fov = newFov;
    m_Aspect = newAspect;
    m_Far = newFar;
    m_Near = newNear;
  } else {
    GetStdUtils().Report("CCamera::SetProjection - Invalid Lens");
  }
  ApplyProjection();
}

void CCamera::ApplyProjection() {
  m_Projection = BuildProjection(m_Fov, m_Aspect, m_Near, m_Far);
  SetDeviceProjectionTransform(m_Projection);
}

// The swing's value and direction are left alone, so a call during a sway changes its speed from
// where it stands.
void CCamera::SetLibration(float value) {
  m_Libration = 1;
  m_SwingStart = value;
  m_SwingVelocity = value;
}

void CCamera::CopySettings(CCamera* other) {
  // The self test covers a camera that is set as its own sync camera. The matrices are not copied
  // here; UpdateView rebuilds them after the copy.
  if (!other || other == this) return;
  CopyTo(other);
  other->m_Fov = m_Fov;
  other->m_Aspect = m_Aspect;
  other->m_Near = m_Near;
  other->m_Far = m_Far;
  other->m_AutoHeadUpdate = m_AutoHeadUpdate;
}

float CCamera::GetDistanceTo(CObject* object) {
  if (!object) return 0.0f;
  const d3dx::Vector3 own = *GetWorldPosition();
  return d3dx::Vec3Length(*object->GetWorldPosition() - own);
}

bool CCamera::IsSphereVisible(const d3dx::Vector3& centre, float radius) const {
  for (const FrustumPlane& plane : m_Frustum) {
    // The signed distance from the plane, positive inside. With radius 2, d = -1.5 still counts as
    // visible and d = -2 does not. A sphere near a corner can pass all six tests and yet lie
    // outside.
    const float d = d3dx::Vec3Dot(centre - plane.p0, plane.normal);
    if (d < 0.0f && -d >= radius) return false;
  }
  return true;
}

void CCamera::GetFrustumLens(float out[6]) const {
  out[0] = m_Fov;
  out[1] = SharedAspectOr(m_Aspect);
  out[2] = g_CameraLens.nearClip;
  out[3] = g_CameraLens.farClip;
  out[4] = static_cast<float>(g_ScreenMetrics.virtualWidth);
  out[5] = static_cast<float>(g_ScreenMetrics.virtualHeight);
}

void CCamera::UpdateFrustum() {
  // Stored first, so that UpdateView can tell later whether the lens has changed since this build.
  GetFrustumLens(m_FrustumLens);
  const float aspect = m_FrustumLens[1];
  float nearClip = m_FrustumLens[2];
  float farClip = m_FrustumLens[3];
  // Unusable shared clip distances are replaced by this camera's own.
  if (!IsUsableLens(m_Fov, aspect, nearClip, farClip)) {
    nearClip = m_Near;
    farClip = m_Far;
  }

  const d3dx::Matrix projection = BuildProjection(m_Fov, aspect, nearClip, farClip);
  const d3dx::Matrix& view = GetDeviceViewTransform();
  const d3dx::Matrix world;
  d3dx::ViewportDesc viewport;
  viewport.width = m_FrustumLens[4];
  viewport.height = m_FrustumLens[5];

  // Corners top-left, top-right, bottom-left, bottom-right at depth 0, then 1.
  d3dx::Vector3 corner[2][4];
  for (int depth = 0; depth < 2; ++depth) {
    const d3dx::Vector3 screen[4] = {{0.0f, 0.0f, static_cast<float>(depth)},
                                     {viewport.width, 0.0f, static_cast<float>(depth)},
                                     {0.0f, viewport.height, static_cast<float>(depth)},
                                     {viewport.width, viewport.height, static_cast<float>(depth)}};
    // The world matrix is identity, so the corners come out in world space, where IsSphereVisible
    // tests its spheres.
    for (int i = 0; i < 4; ++i) corner[depth][i] = d3dx::Vec3Unproject(screen[i], viewport, projection, view, world);
  }
  enum { TL, TR, BL, BR };
  const d3dx::Vector3* nearC = corner[0];
  const d3dx::Vector3* farC = corner[1];
  // The order of the three points decides which way the normal faces. For the near plane, right to
  // left crossed with top to bottom gives +z in view space, into the volume; swapping two points
  // would turn the test in IsSphereVisible around.
  const d3dx::Vector3 points[kPlaneCount][3] = {
      {farC[TR], farC[TL], nearC[TR]},   // top
      {farC[TR], nearC[TR], farC[BR]},   // right
      {farC[BL], farC[BR], nearC[BL]},   // bottom
      {nearC[TL], farC[TL], nearC[BL]},  // left
      {nearC[TR], nearC[TL], nearC[BR]}, // near
      {farC[TL], farC[TR], farC[BL]},    // far
  };
  for (int i = 0; i < kPlaneCount; ++i) {
    FrustumPlane& plane = m_Frustum[i];
    plane.p0 = points[i][0];
    plane.p1 = points[i][1];
    plane.p2 = points[i][2];
    plane.normal = d3dx::Vec3Normalize(d3dx::Vec3Cross(plane.p1 - plane.p0, plane.p2 - plane.p0));
  }
}
