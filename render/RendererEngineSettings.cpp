/*
 * Defines the single settings record; it starts with the header's defaults.
 */
#include "render/RendererEngineSettings.h"

RendererEngineSettings g_RendererEngineSettings;
