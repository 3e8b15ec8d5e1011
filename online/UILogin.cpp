#include "online/UILogin.h"

#include "core/EngineParameters.h"
#include "ui/InputController.h"

CUILogin* g_pUILogin = nullptr;

CUILogin::CUILogin() : m_HomeLevelName(g_EngineParameters.homeLevelName) {}

CUILogin::~CUILogin() {
  if (g_pInputController) g_pInputController->RemoveModal(this);
}

void CUILogin::Open() {
  Revive();
  if (g_pInputController) g_pInputController->PushModal(this);
}

void CUILogin::Close() {
  Kill();
  if (g_pInputController) g_pInputController->RemoveModal(this);
}

void CUILogin::PollRequest() {}
