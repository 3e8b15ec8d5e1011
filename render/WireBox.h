#pragma once
#include "core/Object.h"

class CCommandTable;
class CMesh;

// The wire box: the mesh "sphere" as a wireframe around the viewer, seen
// through a narrow private camera that looks where the current camera
// looks, turning slowly with its age. Created dead; updated in the scene
// step (its age runs while hidden too) and drawn first in the foreground.
class CWireBox : public CObject {
 public:
  CWireBox();
  ~CWireBox() override;

  void Draw() override;

  CMesh* m_pMesh = nullptr;  // "sphere", owned by the resource manager; null when absent
};

// "WireBox.Show" and "WireBox.Hide".
void RegisterWireBoxCommands(CCommandTable& table);

// The one instance, created and deleted by the engine object.
extern CWireBox* g_pWireBox;
