/*
 * Defines the single hook table; each hook starts out null.
 */
#include "core/EngineRendererHooks.h"

EngineRendererHooks g_EngineRendererHooks;
