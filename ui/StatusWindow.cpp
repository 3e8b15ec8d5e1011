#include "ui/StatusWindow.h"

#include "core/CommandConstants.h"

CStatusWindow* g_pStatusWindow = nullptr;

// The page names "StatusWindow.Setup" looks up.
CStatusWindow::CStatusWindow() {
  DefineConstant("StatusWindow::MODE_CHARACTERPARAMETER", kModeCharacterParameter);
  DefineConstant("StatusWindow::MODE_SKILL", kModeSkill);
}
CStatusWindow::~CStatusWindow() = default;
