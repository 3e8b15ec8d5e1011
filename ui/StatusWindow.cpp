#include "ui/StatusWindow.h"

CStatusWindow* g_pStatusWindow = nullptr;

CStatusWindow::CStatusWindow() = default;
CStatusWindow::~CStatusWindow() = default;
