#pragma once
#include "platform/d3dx/Math.h"

class CObject;

// The ejected cartridge of one shot of a unit, placed at once at the
// position; null when none is made. CPlayer::Fire hands it to the engine's
// temporary objects. The cartridge itself (CEmptyCartridge) lives with the
// unit companions; this is the one place that makes it.
CObject* MakeEmptyCartridge(const d3dx::Vector3& position);
