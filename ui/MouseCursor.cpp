#include "ui/MouseCursor.h"

CMouseCursor* g_pMouseCursor = nullptr;

CMouseCursor::CMouseCursor() { Kill(); }
CMouseCursor::~CMouseCursor() = default;
