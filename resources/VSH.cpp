#include "resources/VSH.h"

int CVSH::Load() { return 0; }

void CVSH::Unload() {}
