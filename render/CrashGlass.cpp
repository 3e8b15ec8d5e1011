#include "render/CrashGlass.h"

CCrashGlass* g_pCrashGlass = nullptr;

CCrashGlass::CCrashGlass() = default;
CCrashGlass::~CCrashGlass() = default;
