#include "resources/PSH.h"

int CPSH::Load() { return 0; }

void CPSH::Unload() {}
