// Command rows of the backgrounds: "BG" drives the background controller
// and its arm, "BGLoop" the scrolling background, and the "FakeBG" paths
// the land-map background. A mesh or land-map name that no resource has
// gives none.
#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "render/BG.h"
#include "render/BGController.h"
#include "render/BGLoop.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

namespace {

using Statement = CommandStatement;

// The dynamic_cast also gives null for a resource of another class. Callers differ on null:
// SetMesh empties the loop with it, while PushIntermediateMesh ignores it, so a mistyped name
// clears the background in one and changes nothing in the other.
CMesh* MeshNamed(const char* name) {
  return g_pResourceController ? dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, name))
                               : nullptr;
}

// Reads three arguments in a row; the handlers here count theirs from 1, so a vector at 1 fills 1
// to 3 and the next argument is 4.
d3dx::Vector3 Vec(const Statement& s, size_t first) {
  return d3dx::Vector3(s.Float(first), s.Float(first + 1), s.Float(first + 2));
}

bool Is(const Statement& s, size_t n, const char* word) { return std::strcmp(s.Text(n), word) == 0; }

// "BG".
void SetCameraMode(const Statement& s) {
  // An unknown keyword gives -1, which the test below drops, so the mode in force stays.
  const int32_t mode = CBGController::CameraModeOf(s.Text(1));
  if (g_pEngine && mode >= 0) g_pEngine->m_BGController.SetCameraMode(mode);
}
void SetCameraFront(const Statement& s) {
  if (g_pEngine) g_pEngine->m_BGController.m_Arm.SetTarget(Vec(s, 1), s.Int(4));
}
void SetCameraPosition(const Statement& s) {
  if (g_pEngine) g_pEngine->m_BGController.m_Arm.MoveTo(Vec(s, 1), s.Int(4));
}
// The loop reads both values afresh at each draw after the world, so a change needs no further
// call.
void SetBGFogRange(const Statement& s) {
  if (!g_pEngine) return;
  g_pEngine->m_BGController.m_FogNear = s.Float(1);
  g_pEngine->m_BGController.m_FogFar = s.Float(2);
}

// "BGLoop".
template <void (*Run)(CBGLoop&, const Statement&)>
void OnLoop(const Statement& s) {
  // The handler is a template argument, so each OnLoop<...> is a plain function that fits the
  // command table, and the null test for the loop stands in one place.
  if (g_pBGLoop) Run(*g_pBGLoop, s);
}
void LoopSetMesh(CBGLoop& l, const Statement& s) { l.SetMesh(MeshNamed(s.Text(1))); }
void LoopPush(CBGLoop& l, const Statement& s) { l.PushIntermediateMesh(MeshNamed(s.Text(1))); }
// Columns come before rows: first column, last column, first row, last row.
void LoopSetLimit(CBGLoop& l, const Statement& s) { l.SetLimit(s.Int(1), s.Int(2), s.Int(3), s.Int(4)); }
void LoopSetCellSize(CBGLoop& l, const Statement& s) { l.m_CellSize = Vec(s, 1); }
// The vector is added once per update, not per second: with cells 100 deep, a z of 0.5 brings in a
// new row every 200 updates.
void LoopSetScroll(CBGLoop& l, const Statement& s) { l.m_ScrollVelocity = Vec(s, 1); }
void LoopSetShader(CBGLoop& l, const Statement& s) { l.m_ShaderKind = Is(s, 1, "Noop") ? 14 : 7; }
void LoopSetZ(CBGLoop& l, const Statement& s) {
  // Any word but these two, even a mistyped one, gives 1, the value Reset sets.
  l.m_ZMode = Is(s, 1, "Disable") ? 0 : Is(s, 1, "ReadOnly") ? 2 : 1;
}
void LoopSetCull(CBGLoop& l, const Statement& s) { l.m_CullMode = s.Int(1) != 0 ? 1 : 0; }
// An unknown word gives 0, which is not the reset value 4, so it does change the blend.
void LoopSetBlend(CBGLoop& l, const Statement& s) { l.m_BlendKind = Is(s, 1, "Add") ? 1 : Is(s, 1, "None") ? 4 : 0; }
void LoopShow(CBGLoop& l, const Statement&) { l.Revive(); }
void LoopHide(CBGLoop& l, const Statement&) { l.Kill(); }

// "FakeBG".
void FakeLoad(const Statement& s) {
  if (g_pBG) g_pBG->SetMap(s.Text(1));
}
void FakeShow(const Statement&) {
  if (g_pBG) g_pBG->Revive();
}
void FakeHide(const Statement&) {
  if (g_pBG) g_pBG->Kill();
}
void FakeSetDrawMode(const Statement& s) {
  if (g_pBG) g_pBG->SetDrawMode(s.Int(1));
}
void FakeSetFogRange(const Statement& s) {
  if (g_pBG) g_pBG->SetFogRange(s.Float(1), s.Float(2));
}
void FakeSetMapChipSize(const Statement& s) {
  // This cell size is a single number, unlike the loop's vector.
  if (g_pBG) g_pBG->m_CellSize = s.Float(1);
}

}  // namespace

void RegisterBGCommands(CCommandTable& table) {
  CommandGroup& bg = table.AddGroup(3, "BG");
  bg.Add("SetCameraMode", SetCameraMode);
  bg.Add("SetCameraFront", SetCameraFront);
  bg.Add("SetCameraPosition", SetCameraPosition);
  bg.Add("SetFogRange", SetBGFogRange);

  CommandGroup& loop = table.AddGroup(3, "BGLoop");
  // "Load" and "SetMesh" share a handler, so on a loop that already has a mesh "Load" too only
  // sets what new rows will show.
  loop.Add("Load", OnLoop<LoopSetMesh>);
  loop.Add("SetMesh", OnLoop<LoopSetMesh>);
  loop.Add("PushIntermediateMesh", OnLoop<LoopPush>);
  loop.Add("SetLimit", OnLoop<LoopSetLimit>);
  // Another name for "SetCellSize": the step between cells and the distance at which the scroll
  // wraps are the same field.
  loop.Add("SetLoopStride", OnLoop<LoopSetCellSize>);
  loop.Add("SetCellSize", OnLoop<LoopSetCellSize>);
  loop.Add("SetScrollVector", OnLoop<LoopSetScroll>);
  loop.Add("SetShader", OnLoop<LoopSetShader>);
  loop.Add("SetZBufferMode", OnLoop<LoopSetZ>);
  loop.Add("SetCullMode", OnLoop<LoopSetCull>);
  loop.Add("SetBlendMode", OnLoop<LoopSetBlend>);
  loop.Add("Show", OnLoop<LoopShow>);
  loop.Add("Hide", OnLoop<LoopHide>);

  table.AddPath(6, "FakeBG.SetDrawMode", FakeSetDrawMode);
  table.AddPath(6, "FakeBG.SetFogRange", FakeSetFogRange);
  table.AddPath(6, "FakeBG.SetMapChipSize", FakeSetMapChipSize);
  table.AddPath(8, "FakeBG.Load", FakeLoad);
  table.AddPath(8, "FakeBG.Show", FakeShow);
  table.AddPath(8, "FakeBG.Hide", FakeHide);
}
