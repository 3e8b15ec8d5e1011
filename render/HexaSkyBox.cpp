/*
 * Fills in the corners of a hexagonal prism once, at construction, and lets two console commands
 * change its state and angle of view. Both commands do nothing while the global instance is null.
 */
#include "render/HexaSkyBox.h"

#include <cmath>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"

CHexaSkyBox* g_pHexaSkyBox = nullptr;

CHexaSkyBox::CHexaSkyBox() {
  m_State = OBJECT_DEAD;
  // Corner k and corner k + 6 share x and z, one above the other. For k = 1 the angle is a third
  // of pi, giving x = 25 and z about 43.3.
  for (int k = 0; k < 6; ++k) {
    const float angle = static_cast<float>(k) / 3.0f * d3dx::kPi;
    const float x = 50.0f * std::cos(angle), z = 50.0f * std::sin(angle);
    m_Points[k] = d3dx::Vector3(x, 50.0f, z);
    m_Points[k + 6] = d3dx::Vector3(x, -50.0f, z);
  }
}

CHexaSkyBox::~CHexaSkyBox() = default;

void RegisterHexaSkyBoxCommands(CCommandTable& table) {
  table.AddPath(8, "Static.HexaSkyBox.Show", [](const CommandStatement& s) {
    if (!g_pHexaSkyBox) return;
    if (s.Int(1) != 0) {
      g_pHexaSkyBox->Revive();
    } else {
      g_pHexaSkyBox->Kill();
    }
  });
  table.AddPath(8, "Static.HexaSkyBox.SetAngleOfView", [](const CommandStatement& s) {
    if (g_pHexaSkyBox) g_pHexaSkyBox->m_AngleOfView = s.Float(1);
  });
}
