// "Camera" (the main camera), "FakeCamera", "Camera[1]" and "Camera[BG]"
// (the background camera), and "Light" (the renderer's scene light): their
// places, aims, lenses and sway set by commands.
#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"

namespace {

using Statement = CommandStatement;

// Only the exact name "Camera" is the main camera.
CCamera* CameraOf(const Statement& s) { return s.Component(0) == "Camera" ? g_pMainCamera : g_pBackgroundCamera; }
// Arguments count from 1, and the three numbers always come first, so a frame count can only
// follow as argument 4 (Frames).
d3dx::Vector3 Vector(const Statement& s) { return d3dx::Vector3(s.Float(1), s.Float(2), s.Float(3)); }
int32_t Frames(const Statement& s) { return s.Int(4); }

// Turns a handler for a CObject into a plain function of the statement, the form the table's Add
// takes. The handler is a template argument, so nothing is stored per command.
template <void (*Apply)(CObject&, const Statement&)>
void OnCamera(const Statement& s) {
  // The camera pointer is read when the command runs, not when it is registered. Without a camera
  // the command does nothing.
  if (CCamera* camera = CameraOf(s)) Apply(*camera, s);
}

void SetPosition(CObject& o, const Statement& s) { o.MoveTo(Vector(s), Frames(s)); }
void SetPositionVector(CObject& o, const Statement& s) { o.SetVelocity(Vector(s), Frames(s)); }
// Clears the rotation at once (0 frames) and switches to direction mode, so the vector is taken as
// a direction. SetFrontByTarget hands its vector to the same SetTarget, and only the mode tells a
// direction from a point.
void SetFront(CObject& o, const Statement& s) {
  o.RotateTo(0.0f, 0.0f, 0.0f, 0);
  o.SetTargetMode(TARGET_DIRECTION);
  o.SetTarget(Vector(s), Frames(s));
}
// Unlike SetFront, this leaves the object's rotation as it is.
void SetFrontByTarget(CObject& o, const Statement& s) {
  o.SetTarget(Vector(s), Frames(s));
  o.SetTargetMode(TARGET_POINT);
}
void SetHead(CObject& o, const Statement& s) { o.SetUpVector(Vector(s), Frames(s)); }
void SetFrontMoveVector(CObject& o, const Statement& s) {
  // The object's method takes a pointer, so the vector needs a named local. It lives only until
  // this function returns.
  const d3dx::Vector3 v = Vector(s);
  o.SetFrontMoveVector(&v, Frames(s));
}

void SetAngleOfView(const Statement& s) {
  if (CCamera* camera = CameraOf(s)) camera->SetAngleOfView(s.Float(1));
}
void SetLibration(const Statement& s) {
  if (CCamera* camera = CameraOf(s)) camera->SetLibration(s.Float(1));
}
// Any nonzero argument starts the jiggle with fixed settings; 0 calls ResetTilt and nothing else.
void SetJiggleMode(const Statement& s) {
  CCamera* camera = CameraOf(s);
  if (!camera) return;
  if (s.Int(1) != 0) {
    camera->m_Jiggle.Start(8.0f, 0, true, 1);
  } else {
    camera->m_Jiggle.ResetTilt();
  }
}
void SetAutoHeadUpdate(const Statement& s) {
  if (CCamera* camera = CameraOf(s)) camera->SetAutoHeadUpdate(s.Int(1) != 0);
}
// Takes two exact, case-sensitive names: "Camera" syncs to the main camera and "NULL" ends the
// sync. Any other name leaves the present sync in place.
void SetSyncObject(const Statement& s) {
  CCamera* camera = CameraOf(s);
  if (!camera) return;
  const char* name = s.Text(1);
  if (std::strcmp(name, "Camera") == 0) {
    camera->SetSyncCamera(g_pMainCamera);
  } else if (std::strcmp(name, "NULL") == 0) {
    camera->SetSyncCamera(nullptr);
  }
}

// The light is a member of the renderer, so the renderer pointer is what has to be tested before
// the light is touched.
template <void (*Apply)(CObject&, const Statement&)>
void OnLight(const Statement& s) {
  if (g_pBitmapControler) Apply(g_pBitmapControler->m_Light, s);
}
void SetExtra(CObject& o, const Statement& s) { o.SetUpVector(Vector(s), Frames(s)); }
// The light's target is a direction here too: SetLightFrontByTarget subtracts the light's position
// before it calls SetTarget, so neither changes the target mode.
void SetLightFront(CObject& o, const Statement& s) { o.SetTarget(Vector(s), Frames(s)); }
// The light points at the world point: the direction from its place, at
// once.
void SetLightFrontByTarget(CObject& o, const Statement& s) { o.SetTarget(Vector(s) - o.m_Position, 0); }
// Kept by the light and loaded into its vertex shader constant.
void SetLightColor(const Statement& s) {
  if (g_pBitmapControler) g_pBitmapControler->m_Light.SetColor(s.Float(1), s.Float(2), s.Float(3), s.Float(4));
}

}  // namespace

// The three other camera names are keys to the same group, so a handler added once serves all
// four. They are told apart only when a command runs, in CameraOf.
void RegisterCameraCommands(CCommandTable& table) {
  CommandGroup& camera = table.AddGroup(4, "Camera");
  for (const char* other : {"FakeCamera", "Camera[1]", "Camera[BG]"}) table.AddGroupKey(4, other, camera);
  // "SetFrontByPosition" and "SetFrontByTarget" are two names for one handler.
  camera.Add("SetPosition", OnCamera<SetPosition>)
      .Add("SetPositionVector", OnCamera<SetPositionVector>)
      .Add("SetFront", OnCamera<SetFront>)
      .Add("SetFrontByPosition", OnCamera<SetFrontByTarget>)
      .Add("SetFrontByTarget", OnCamera<SetFrontByTarget>)
      .Add("SetHead", OnCamera<SetHead>)
      .Add("SetFrontMoveVector", OnCamera<SetFrontMoveVector>)
      .Add("SetAngleOfView", SetAngleOfView)
      .Add("SetLibration", SetLibration)
      .Add("SetJiggleMode", SetJiggleMode)
      .Add("SetAutoHeadUpdate", SetAutoHeadUpdate)
      .Add("SetSyncObject", SetSyncObject);

  // SetPosition is shared with the cameras, since it needs no more than a CObject.
  table.AddGroup(5, "Light")
      .Add("SetPosition", OnLight<SetPosition>)
      .Add("SetExtra", OnLight<SetExtra>)
      .Add("SetFront", OnLight<SetLightFront>)
      .Add("SetFrontByTarget", OnLight<SetLightFrontByTarget>)
      .Add("SetColor", SetLightColor);
}
