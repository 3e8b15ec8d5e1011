/*
 * Defines the single hook table; every hook in it starts null.
 */
#include "render/RendererHooks.h"

RendererHooks g_RendererHooks;
