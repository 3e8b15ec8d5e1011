#include "ui/PanelInputHold.h"

#include <algorithm>

#include "ui/InputController.h"

CPanelInputHold::~CPanelInputHold() { Release(); }

void CPanelInputHold::Take(CObject* panel) {
  CInputController* input = g_pInputController;
  if (!input || !panel) return;
  bool opened = false;
  if ((m_Kinds & kModal) && !m_pStacked) {
    const auto& stack = input->m_ModalStack;
    if (std::find(stack.begin(), stack.end(), panel) == stack.end()) input->PushModal(panel);
    m_pStacked = panel;
    opened = true;
  }
  if ((m_Kinds & kNormalAxis) && !m_HoldsAxis) {
    input->BeginNormalAxisMode();
    m_HoldsAxis = true;
    opened = true;
  }
  // What is down as the panel opens was pressed for what was there before.
  if (opened) input->HoldOverPresses();
}

void CPanelInputHold::Release() {
  CInputController* input = g_pInputController;
  bool closed = false;
  if (m_pStacked) {
    if (input) input->RemoveModal(m_pStacked);
    m_pStacked = nullptr;
    closed = true;
  }
  if (m_HoldsAxis) {
    if (input) input->EndNormalAxisMode();
    m_HoldsAxis = false;
    closed = true;
  }
  // The press that closed the panel (or anything down as it closes) was
  // the panel's: what comes back gets it only once it is pressed anew.
  if (closed && input) input->HoldOverPresses();
}
