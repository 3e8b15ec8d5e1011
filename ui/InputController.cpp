#include "ui/InputController.h"

CInputController* g_pInputController = nullptr;

CInputController::CInputController() = default;
CInputController::~CInputController() = default;

bool CInputController::Initialize(platform::window::Window* mainWindow, bool mouse, bool keyboard,
                                  bool gameController) {
  m_Window = mainWindow;
  m_Mouse = mouse;
  m_Keyboard = keyboard;
  m_GameController = gameController;
  return true;
}

void CInputController::Update() {}
