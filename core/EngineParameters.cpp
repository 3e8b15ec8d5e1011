#include "core/EngineParameters.h"

EngineParameters g_EngineParameters;
