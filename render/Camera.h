#pragma once
#include <cstdint>

#include "core/Object.h"
#include "platform/d3dx/Math.h"
#include "render/Tilt.h"

// One side of a camera's view volume: three points on it and its unit
// normal, which points into the volume.
struct FrustumPlane {
  d3dx::Vector3 p0, p1, p2;
  d3dx::Vector3 normal;
};

// The lens settings every camera shares.
struct CameraLens {
  // Taken by every camera's projection; -1 lets each camera keep its own.
  float aspectRatio = 4.0f / 3.0f;
  // The renderer's clip distances: a camera's own after Reset, and the
  // depth range of every view volume.
  float nearClip = 0.1f;
  float farClip = 1000.0f;
};

extern CameraLens g_CameraLens;

// A scene object that turns its position, target and up vector into the
// device's view and projection each frame, with an optional side sway
// (libration) on top. It keeps the six planes of its view volume for
// culling, and a jiggle (a CTilt) that commands start and stop; the jiggle
// is updated but does not move the view.
//
// Fields of view are vertical, in units of pi (0.5 is a quarter turn).
class CCamera : public CObject {
 public:
  CCamera();
  ~CCamera() override;

  // The object's update; then, while the device exists, the jiggle's update
  // and, with auto update on, UpdateView.
  void OnUpdate() override;
  // CObject::Reset, then: at (0, 0, -10) looking along +z with up (0, 1, 0),
  // all motion stopped; field of view 0.5, the shared aspect and clip
  // distances; auto head update on, auto update off, no sync camera, no
  // libration, identity view.
  void Reset() override;

  // The camera step of a frame that is not late (a late frame does nothing):
  // copy the sync camera, swing the libration, set the device's view and
  // projection, rebuild the view volume when the view or the lens changed,
  // and become CurrentCamera. (CObjectBase::Update, by contrast, is the
  // object's life and motion step.)
  void UpdateView();

  // Field of view (-1 keeps it); the aspect follows the shared one unless
  // that is -1; the projection is rebuilt and set.
  void SetAngleOfView(float fov);
  // Each value -1 keeps the current one; the projection is rebuilt and set.
  void SetProjection(float fov, float aspect, float farClip, float nearClip);
  // Rebuilds the projection from the fields and sets it on the device.
  void ApplyProjection();
  float GetFov() const { return m_Fov; }
  // Starts the sway: swing start and swing velocity := value.
  void SetLibration(float value);
  // Copies this camera's object state, lens and auto head update into the
  // other camera.
  void CopySettings(CCamera* other);
  // Distance between the two world positions; 0 for no object.
  float GetDistanceTo(CObject* object);
  // False when the sphere lies wholly outside one of the six planes.
  bool IsSphereVisible(const d3dx::Vector3& centre, float radius) const;
  // The six planes from the corners of the virtual screen at the near and
  // far depth, through this camera's field of view, the shared aspect and
  // the shared clip distances, and the device's view.
  void UpdateFrustum();

  void SetAutoHeadUpdate(bool on) { m_AutoHeadUpdate = on ? 1 : 0; }
  void SetAutoUpdate(bool on) { m_AutoUpdate = on ? 1 : 0; }
  // The camera copied at the start of each UpdateView; null for none.
  void SetSyncCamera(CCamera* camera) { m_pSyncCamera = camera; }

  const d3dx::Matrix& GetView() const { return m_View; }
  const d3dx::Matrix& GetProjection() const { return m_Projection; }
  const FrustumPlane* GetFrustum() const { return m_Frustum; }

  // The planes in the order top, right, bottom, left, near, far.
  enum { kPlaneCount = 6 };

  uint8_t m_AutoHeadUpdate = 1;      // the sway moves along axes derived from the look direction
  CCamera* m_pSyncCamera = nullptr;  // not owned
  CTilt m_Jiggle;
  FrustumPlane m_Frustum[kPlaneCount];
  int32_t m_SwingDirection = 0;      // 1 while the swing accelerates upward
  float m_SwingValue = 0.0f;
  float m_SwingStart = 0.0f;
  float m_SwingVelocity = 0.0f;
  uint8_t m_Libration = 0;
  float m_SwayX = 0.0f;              // along the right axis
  float m_SwayY = 0.0f;              // along the head axis
  uint8_t m_AutoUpdate = 0;
  float m_Far = 1000.0f;
  float m_Near = 0.1f;
  float m_Aspect = 4.0f / 3.0f;
  float m_Fov = 0.5f;
  d3dx::Matrix m_Projection;
  d3dx::Matrix m_View;
  d3dx::Vector3 m_ListenerFront;     // handed to the 3D sound listener

 private:
  // What the view volume is built from besides the view: field of view,
  // aspect, near, far, virtual width and height.
  void GetFrustumLens(float out[6]) const;
  // The same, as the view volume was last built.
  float m_FrustumLens[6] = {};
};

// The camera whose UpdateView ran last (null before the first); billboards,
// the lens flare and the sound listener read it.
extern CCamera* CurrentCamera;

// The engine's three cameras, created at start-up: the main camera
// ("Camera"), the background camera ("FakeCamera", "Camera[1]",
// "Camera[BG]") and the light camera of the shadow pass. Owned by the
// engine object.
extern CCamera* g_pMainCamera;
extern CCamera* g_pBackgroundCamera;
extern CCamera* g_pLightCamera;
