#pragma once
#include <cstdint>

#include "core/Object.h"

class CCommandTable;

// The six-sided sky box: created dead beside the sky box, it keeps a field
// of view, a flag and the corners of a hexagonal prism, but draws nothing.
// The level controller updates and "draws" it every frame.
class CHexaSkyBox : public CObject {
 public:
  CHexaSkyBox();
  ~CHexaSkyBox() override;

  void Render() override {}

  float m_AngleOfView = 0.5f;
  uint8_t m_Flag = 0;
  // Six corners a sixth of a turn apart at radius 50, on the planes y = 50
  // (the first six) and y = -50.
  d3dx::Vector3 m_Points[12];
};

// "Static.HexaSkyBox.Show" and "Static.HexaSkyBox.SetAngleOfView".
void RegisterHexaSkyBoxCommands(CCommandTable& table);

// The one instance, created and deleted by the engine object.
extern CHexaSkyBox* g_pHexaSkyBox;
