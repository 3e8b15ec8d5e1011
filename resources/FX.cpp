/*
 * Does no work itself: Load returns 0, Unload frees nothing.
 */
#include "resources/FX.h"

int CFX::Load() { return 0; }

void CFX::Unload() {}
