/*
 * Answers with one scan of the texels under the alpha mask 0xFF000000.
 */
#include "render/OpaqueTexture.h"

#include "platform/gfx/TexelBits.h"

bool IsOpaqueTexture(gfx::Texture* texture) { return gfx::EveryTexelHas(texture, 0xFF000000u, 0); }
