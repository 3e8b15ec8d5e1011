#pragma once
#include "platform/gfx/device.h"

// Whether every texel of every level of a texture has alpha 255 (or the
// format has no alpha): drawn with the sprite's alpha at 1, its alpha blend
// writes each pixel's colour as it is, as a draw without blending does. False
// for a render target (its texels change on the device), a format other than
// A8R8G8B8 and X8R8G8B8, and a texture whose levels cannot be read.
bool IsOpaqueTexture(gfx::Texture* texture);
