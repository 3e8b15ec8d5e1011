// Command rows that place and aim the two scene cameras and the scene
// light. "Camera" is the main camera; "FakeCamera", "Camera[1]" and
// "Camera[BG]" name the background camera. Arguments: x, y, z reals and a
// frame count (0: at once).
#include <cstring>
#include <string_view>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"

namespace {

CCamera* CameraOf(const CommandStatement& s) {
  return s.Component(0) == "Camera" ? g_pMainCamera : g_pBackgroundCamera;
}

d3dx::Vector3 Vec(const CommandStatement& s, size_t first) {
  return d3dx::Vector3(s.Float(first), s.Float(first + 1), s.Float(first + 2));
}

template <void (*Run)(CCamera&, const CommandStatement&)>
void OnCamera(const CommandStatement& s) {
  if (CCamera* c = CameraOf(s)) Run(*c, s);
}

void SetPosition(CCamera& c, const CommandStatement& s) { c.MoveTo(Vec(s, 1), s.Int(4)); }
void SetPositionVector(CCamera& c, const CommandStatement& s) { c.SetVelocity(Vec(s, 1), s.Int(4)); }
void SetFront(CCamera& c, const CommandStatement& s) {
  c.RotateTo(0.0f, 0.0f, 0.0f, 0);
  c.SetTargetMode(TARGET_DIRECTION);
  c.SetTarget(Vec(s, 1), s.Int(4));
}
void SetFrontByTarget(CCamera& c, const CommandStatement& s) {
  c.SetTarget(Vec(s, 1), s.Int(4));
  c.SetTargetMode(TARGET_POINT);
}
void SetHead(CCamera& c, const CommandStatement& s) { c.SetUpVector(Vec(s, 1), s.Int(4)); }
void SetFrontMoveVector(CCamera& c, const CommandStatement& s) {
  const d3dx::Vector3 v = Vec(s, 1);
  c.SetFrontMoveVector(&v, s.Int(4));
}
void SetAngleOfView(CCamera& c, const CommandStatement& s) { c.SetAngleOfView(s.Float(1)); }
void SetLibration(CCamera& c, const CommandStatement& s) { c.SetLibration(s.Float(1)); }
void SetJiggleMode(CCamera& c, const CommandStatement& s) {
  if (s.Int(1) != 0)
    c.m_Jiggle.Start(8.0f, 0, true, 1);
  else
    c.m_Jiggle.ResetTilt();
}
void SetAutoHeadUpdate(CCamera& c, const CommandStatement& s) { c.SetAutoHeadUpdate(s.Int(1) != 0); }
void SetSyncObject(CCamera& c, const CommandStatement& s) {
  const char* name = s.Text(1);
  if (std::strcmp(name, "Camera") == 0)
    c.SetSyncCamera(g_pMainCamera);
  else if (std::strcmp(name, "NULL") == 0)
    c.SetSyncCamera(nullptr);
}

CObject* Light() { return g_pBitmapControler ? &g_pBitmapControler->m_Light : nullptr; }

void LightSetPosition(const CommandStatement& s) {
  if (CObject* l = Light()) l->MoveTo(Vec(s, 1), s.Int(4));
}
void LightSetExtra(const CommandStatement& s) {
  if (CObject* l = Light()) l->SetUpVector(Vec(s, 1), s.Int(4));
}
void LightSetFront(const CommandStatement& s) {
  if (CObject* l = Light()) l->SetTarget(Vec(s, 1), s.Int(4));
}
// The light points at a world point.
void LightSetFrontByTarget(const CommandStatement& s) {
  if (CObject* l = Light()) l->SetTarget(Vec(s, 1) - l->m_Position, 0);
}

}  // namespace

void RegisterCameraCommands(CCommandTable& table) {
  CommandGroup& camera = table.AddGroup(4, "Camera");
  camera.Add("SetPosition", OnCamera<SetPosition>)
      .Add("SetPositionVector", OnCamera<SetPositionVector>)
      .Add("SetFront", OnCamera<SetFront>)
      .Add("SetFrontByPosition", OnCamera<SetFrontByTarget>)
      .Add("SetFrontByTarget", OnCamera<SetFrontByTarget>)
      .Add("SetHead", OnCamera<SetHead>)
      .Add("SetFrontMoveVector", OnCamera<SetFrontMoveVector>)
      .Add("SetAngleOfView", OnCamera<SetAngleOfView>)
      .Add("SetLibration", OnCamera<SetLibration>)
      .Add("SetJiggleMode", OnCamera<SetJiggleMode>)
      .Add("SetAutoHeadUpdate", OnCamera<SetAutoHeadUpdate>)
      .Add("SetSyncObject", OnCamera<SetSyncObject>);
  for (const char* key : {"FakeCamera", "Camera[1]", "Camera[BG]"}) table.AddGroupKey(4, key, camera);

  table.AddGroup(5, "Light")
      .Add("SetPosition", LightSetPosition)
      .Add("SetExtra", LightSetExtra)
      .Add("SetFront", LightSetFront)
      .Add("SetFrontByTarget", LightSetFrontByTarget);
}
