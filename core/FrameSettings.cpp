/*
 * Defines the one shared settings object, starting with the struct's defaults.
 */
#include "core/FrameSettings.h"

FrameSettings g_FrameSettings;
