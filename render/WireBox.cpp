/*
 * Draws a slowly turning sphere mesh around the viewer through a temporary camera, and lets two
 * commands show and hide it.
 */
#include "render/WireBox.h"

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "render/Camera.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

CWireBox* g_pWireBox = nullptr;

CWireBox::CWireBox() {
  if (g_pResourceController)
    m_pMesh = dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "sphere"));
  m_State = OBJECT_DEAD;
}

CWireBox::~CWireBox() = default;

void CWireBox::Draw() {
  CCamera* previous = CurrentCamera;
  if (!previous) return;
  // Works on a copy, so the current camera's own settings stay untouched.
  CCamera view;
  previous->CopySettings(&view);
  d3dx::Vector3 direction = view.m_Target;
  // A point target becomes a direction before the camera moves to the origin: target (5,0,0) seen
  // from (3,0,0) gives (2,0,0).
  if (view.m_TargetMode == TARGET_POINT) direction -= view.m_Position;
  view.SetTarget(direction, 0);
  view.MoveTo(0.0f, 0.0f, 0.0f, 0);
  view.SetAngleOfView(0.1f);
  view.UpdateView();
  const float a = static_cast<float>(m_Age);
  SetWorldTransformOffset(a * 0.0003f, a * 0.001f, 0.0f, 0.0f, 0.0f, 0.0f);
  if (m_pMesh) m_pMesh->Draw(1, 0.0f, 1.0f, nullptr, 4, 1, 0, 0.0f, 0.0f, 0.0, nullptr, 1, 0.0f, 3, 0, 1.0f);
  // Puts the current camera's view back for whatever is drawn next.
  previous->UpdateView();
}

void RegisterWireBoxCommands(CCommandTable& table) {
  table.AddGroup(3, "WireBox")
      .Add("Show",
           [](const CommandStatement&) {
             if (g_pWireBox) g_pWireBox->Revive();
           })
      .Add("Hide", [](const CommandStatement&) {
        if (g_pWireBox) g_pWireBox->Kill();
      });
}
