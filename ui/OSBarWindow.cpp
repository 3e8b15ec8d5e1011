#include "ui/OSBarWindow.h"

COSBarWindow* g_pOSBarWindow = nullptr;

COSBarWindow::COSBarWindow() = default;
COSBarWindow::~COSBarWindow() = default;
