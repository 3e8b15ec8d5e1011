#include "resources/LandMap.h"

int CLandMap::Load() { return 0; }

void CLandMap::Unload() {}
