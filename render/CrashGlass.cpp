/*
 * Calls Kill in the constructor, so the object starts out dead.
 */
#include "render/CrashGlass.h"

CCrashGlass* g_pCrashGlass = nullptr;

CCrashGlass::CCrashGlass() { Kill(); }
CCrashGlass::~CCrashGlass() = default;
