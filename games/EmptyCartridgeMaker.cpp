#include "games/EmptyCartridgeMaker.h"

#include "core/Object.h"

// No cartridge class yet: a shot ejects nothing until it lands here.
CObject* MakeEmptyCartridge(const d3dx::Vector3&) { return nullptr; }
