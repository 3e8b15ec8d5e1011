/*
 * Holds the one shared screen geometry, starting from the header's defaults.
 */
#include "core/ScreenMetrics.h"

ScreenMetrics g_ScreenMetrics;
