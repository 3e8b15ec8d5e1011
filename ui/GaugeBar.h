#pragma once
#include <cstdint>

class CBitmapControler;

// The engine's bar gauge, in virtual units mapped through the screen
// scaler: a translucent black background (0x77000000) over the rectangle,
// the bar from the left edge over `fraction` of the width (top left darker
// by 0.5, top right and bottom left the colour, bottom right white, all at
// `alpha`), and an opaque black outline. Default render states, no texture
// stage touched.
void DrawGaugeBar(CBitmapControler* renderer, int32_t x, int32_t y, int32_t width, int32_t height, float fraction,
                  float alpha, float red, float green, float blue);
