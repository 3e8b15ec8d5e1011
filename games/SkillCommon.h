#pragma once
#include "games/Player.h"

// The icon's remaining recharge becomes its full recharge time (nothing
// without an icon or its record).
void RestartRecharge(CPlayer* icon);
// A colour flash over the screen that fades out (the renderer's blur state
// 3); the colour is alpha, red, green, blue bytes.
void FlashScreen(int32_t frames, uint32_t argb);
