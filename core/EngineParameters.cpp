#include "core/EngineParameters.h"

// Constructed before every other static object, so that the static engine
// object (whose fields refer to these settings) finds them ready.
__attribute__((init_priority(101))) EngineParameters g_EngineParameters;
