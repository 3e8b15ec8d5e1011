#include "core/EngineSubsystemHooks.h"

EngineSubsystemHooks g_EngineSubsystemHooks;
