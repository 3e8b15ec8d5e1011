#include "ui/PanelInputHold.h"

#include <algorithm>

#include "ui/InputController.h"

CPanelInputHold::~CPanelInputHold() { Release(); }

void CPanelInputHold::Take(CObject* panel) {
  CInputController* input = g_pInputController;
  if (!input || !panel) return;
  if ((m_Kinds & kModal) && !m_pStacked) {
    const auto& stack = input->m_ModalStack;
    if (std::find(stack.begin(), stack.end(), panel) == stack.end()) input->PushModal(panel);
    m_pStacked = panel;
  }
  if ((m_Kinds & kNormalAxis) && !m_HoldsAxis) {
    input->BeginNormalAxisMode();
    m_HoldsAxis = true;
  }
}

void CPanelInputHold::Release() {
  CInputController* input = g_pInputController;
  if (m_pStacked) {
    if (input) input->RemoveModal(m_pStacked);
    m_pStacked = nullptr;
  }
  if (m_HoldsAxis) {
    if (input) input->EndNormalAxisMode();
    m_HoldsAxis = false;
  }
}
